// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pack_file/MenuSource.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace pack_file {

// A language pack in a Qt binary resource file, registered as data under a root of its own
// (no code of a pack ever runs). It holds "strings.txt", "menu.txt" and pictures named
// "bitmapNNN.bmp".
class ResourcePack final {
  public:
    ResourcePack();
    ~ResourcePack();
    ResourcePack(const ResourcePack&) = delete;
    ResourcePack& operator=(const ResourcePack&) = delete;

    // Loads the pack file, first giving up the one loaded before; false when it cannot be read.
    [[nodiscard]] bool Load(const QString& path);
    // Gives up the loaded pack.
    void Unload();
    // True while a pack is loaded.
    [[nodiscard]] bool IsLoaded() const;
    // True when the loaded pack has a string table that is not empty.
    [[nodiscard]] bool HasStringTable() const { return hasStringTable_; }
    // The pack's texts by number.
    [[nodiscard]] const std::map<int, QString>& Texts() const { return texts_; }
    // The text of that number, or nothing when there is no pack or no such text.
    [[nodiscard]] std::optional<QString> Text(int number) const;
    // The menus of the menu bar, in order; empty when the pack has none.
    [[nodiscard]] const std::vector<MenuDefinition>& MenuBar() const { return menus_; }
    // Where the picture of that number is in the resource tree; empty while no pack is loaded.
    [[nodiscard]] QString PicturePath(int number) const;

  private:
    QString mapRoot_;         // where this pack appears in the resource tree
    QString registeredPath_;  // the file registered; empty while none is
    bool hasStringTable_ = false;
    std::map<int, QString> texts_;
    std::vector<MenuDefinition> menus_;
};

}  // namespace pack_file
