// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pack_file/MenuSource.h"

#include <QImage>
#include <QString>

#include <optional>
#include <vector>

namespace platform {

// Loads a language pack file as data (texts, the menu bar definition and pictures); no code
// of a pack ever runs.
class PackLoader {
  public:
    virtual ~PackLoader() = default;
    // Loads the pack file, first giving up the one loaded before; false when it cannot be read.
    [[nodiscard]] virtual bool Load(const QString& path) = 0;
    // Gives up the loaded pack.
    virtual void Unload() = 0;
    // True while a pack is loaded.
    [[nodiscard]] virtual bool IsLoaded() const = 0;
    // The text of that number, or nothing when there is no pack or no such text.
    [[nodiscard]] virtual std::optional<QString> Text(int number) const = 0;
    // The menus of the menu bar, in order; empty when the pack has none.
    [[nodiscard]] virtual std::vector<pack_file::MenuDefinition> MenuBar() const = 0;
    // The picture of that number; a null image when it is missing.
    [[nodiscard]] virtual QImage Picture(int number) const = 0;
};

}  // namespace platform
