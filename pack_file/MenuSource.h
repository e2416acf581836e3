// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace pack_file {

// One item of a menu of the menu bar: a command with its text (a checkable one too) and its
// shortcut, or a separator.
struct MenuItem {
    int command = 0;
    QString text;
    bool separator = false;
    bool checkable = false;  // shows a check mark that the program sets
    QString shortcut;        // the keys in Qt's portable form ("Ctrl+Shift+S"); empty: none
};

// One menu of the menu bar.
struct MenuDefinition {
    QString title;
    std::vector<MenuItem> items;
};

// Reads a pack's menu bar: "menu TITLE" ... "end" blocks holding "item COMMAND TEXT" and
// "separator" lines. A tab in an item's text (written \t) starts its shortcut:
// "item 57601 &Open…\tCtrl+O". Lines that do not fit are skipped.
[[nodiscard]] std::vector<MenuDefinition> ParseMenuBar(const QByteArray& source);

}  // namespace pack_file
