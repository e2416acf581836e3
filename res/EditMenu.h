// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Menu 141: the tap-and-hold menu of a plain one-line field, with the program's own texts.
namespace res::edit_menu {

// One item of the menu: the command it sends and its text.
struct MenuItem {
    int command;
    const char16_t* text;
};

// The commands of the menu's items.
enum Command : int {
    kCut = 32803,
    kCopy = 32804,
    kPaste = 32805,
    kDelete = 32806,
};

inline constexpr MenuItem kItems[] = {
    {kCut, u"Cut"},
    {kCopy, u"Copy"},
    {kPaste, u"Paste"},
    {kDelete, u"Delete"},
};

}  // namespace res::edit_menu
