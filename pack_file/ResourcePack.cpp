// SPDX-License-Identifier: GPL-3.0-or-later
#include "pack_file/ResourcePack.h"

#include "pack_file/PackTable.h"

#include <QFile>
#include <QFileInfo>
#include <QResource>

#include <atomic>

namespace pack_file {
namespace {

// Registers a pack file with Qt's resource system and parses its strings and menus. Load reads
// both sources through paths below the object's own root and keeps the parsed results, while
// pictures are only named by path. registeredPath_ doubles as the loaded flag, and Unload needs it
// to undo the registration.
QByteArray ReadResource(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

}  // namespace

ResourcePack::ResourcePack() {
    // Several packs may be loaded at once (the language chooser probes files beside the pack
    // in use), so each gets a root of its own.
    static std::atomic<int> counter{0};
    mapRoot_ = QStringLiteral("/vltpack%1").arg(counter++);
}

ResourcePack::~ResourcePack() {
    Unload();
}

bool ResourcePack::Load(const QString& path) {
    Unload();
    // The absolute path is kept because unregistering needs the same file name and root as
    // registering, even if the working directory has changed since.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!QFileInfo(absolute).isFile() || !QResource::registerResource(absolute, mapRoot_)) {
        return false;
    }
    registeredPath_ = absolute;
    const QByteArray strings = ReadResource(QStringLiteral(":%1/strings.txt").arg(mapRoot_));
    // Judged by the bytes, not the entries: a table of nothing but comments still counts as
    // present.
    hasStringTable_ = !strings.isEmpty();
    texts_ = ParseStringTable(strings);
    menus_ = ParseMenuBar(ReadResource(QStringLiteral(":%1/menu.txt").arg(mapRoot_)));
    return true;
}

void ResourcePack::Unload() {
    if (!registeredPath_.isEmpty()) {
        QResource::unregisterResource(registeredPath_, mapRoot_);
        registeredPath_.clear();
    }
    hasStringTable_ = false;
    texts_.clear();
    menus_.clear();
}

bool ResourcePack::IsLoaded() const {
    return !registeredPath_.isEmpty();
}

std::optional<QString> ResourcePack::Text(int number) const {
    const auto found = texts_.find(number);
    if (found == texts_.end()) {
        return std::nullopt;
    }
    return found->second;
}

QString ResourcePack::PicturePath(int number) const {
    if (!IsLoaded()) {
        return {};
    }
    // Nothing is looked up here, so the path may name a picture the pack does not hold.
    return QStringLiteral(":%1/bitmap%2.bmp").arg(mapRoot_).arg(number);
}

}  // namespace pack_file
