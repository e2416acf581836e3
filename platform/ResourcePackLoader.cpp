// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ResourcePackLoader.h"

#include "platform/PackSource.h"

#include "pack_table/PackTable.h"

#include <QFile>
#include <QFileInfo>
#include <QResource>

#include <atomic>

namespace platform {
namespace {

// Mounts a language pack file in Qt's resource tree under a root private to each loader, parses
// its strings and menu once in Load, and answers later text and menu queries from those copies.
// Pictures are not cached: each request decodes the image from the mounted file, so it works only
// while registeredPath_ is set. Load and the destructor both go through Unload, which drops the
// mount and the parsed data together.
QByteArray ReadResource(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

}  // namespace

ResourcePackLoader::ResourcePackLoader() {
    // Several loaders may hold packs at once (the language chooser probes files), so each
    // gets a root of its own.
    static std::atomic<int> counter{0};
    mapRoot_ = QStringLiteral("/vltpack%1").arg(counter++);
}

ResourcePackLoader::~ResourcePackLoader() {
    Unload();
}

bool ResourcePackLoader::Load(const QString& path) {
    Unload();
    // Unregistering needs the same path and root as registering, and an absolute path still
    // matches if the working directory changes in between.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!QFileInfo(absolute).isFile() || !QResource::registerResource(absolute, mapRoot_)) {
        return false;
    }
    registeredPath_ = absolute;
    // A missing entry reads as empty bytes; it does not make Load fail.
    texts_ =
        pack_table::ParseStringTable(ReadResource(QStringLiteral(":%1/strings.txt").arg(mapRoot_)));
    menus_ = ParseMenuBar(ReadResource(QStringLiteral(":%1/menu.txt").arg(mapRoot_)));
    return true;
}

void ResourcePackLoader::Unload() {
    if (!registeredPath_.isEmpty()) {
        QResource::unregisterResource(registeredPath_, mapRoot_);
        registeredPath_.clear();
    }
    texts_.clear();
    menus_.clear();
}

bool ResourcePackLoader::IsLoaded() const {
    return !registeredPath_.isEmpty();
}

std::optional<QString> ResourcePackLoader::Text(int number) const {
    const auto found = texts_.find(number);
    if (found == texts_.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::vector<MenuDefinition> ResourcePackLoader::MenuBar() const {
    return menus_;
}

QImage ResourcePackLoader::Picture(int number) const {
    if (!IsLoaded()) {
        return {};
    }
    return QImage(QStringLiteral(":%1/bitmap%2.bmp").arg(mapRoot_).arg(number));
}

}  // namespace platform
