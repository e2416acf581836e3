// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ResourcePackLoader.h"

namespace platform {

// Forwards every call to the one pack it owns and adds just one step of its own, turning a
// picture's path into an image.
bool ResourcePackLoader::Load(const QString& path) {
    return pack_.Load(path);
}

void ResourcePackLoader::Unload() {
    pack_.Unload();
}

bool ResourcePackLoader::IsLoaded() const {
    return pack_.IsLoaded();
}

std::optional<QString> ResourcePackLoader::Text(int number) const {
    return pack_.Text(number);
}

std::vector<pack_file::MenuDefinition> ResourcePackLoader::MenuBar() const {
    return pack_.MenuBar();
}

QImage ResourcePackLoader::Picture(int number) const {
    const QString path = pack_.PicturePath(number);
    // An empty path and a file that QImage cannot read both give a null image.
    return path.isEmpty() ? QImage() : QImage(path);
}

}  // namespace platform
