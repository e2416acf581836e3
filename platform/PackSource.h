// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PackLoader.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace platform {

// Reads a pack's menu bar: "menu TITLE" ... "end" blocks holding "item COMMAND TEXT" and
// "separator" lines. A tab in an item's text (written \t) starts its shortcut, as in the
// handheld's menus: "item 57601 &Open…\tCtrl+O". Lines that do not fit are skipped.
[[nodiscard]] std::vector<MenuDefinition> ParseMenuBar(const QByteArray& source);

}  // namespace platform
