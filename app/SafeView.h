// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>

class QWidget;

namespace app {

// The row the user selected in the entry list and the entry behind it.
struct SelectedRow {
    // True while a row of the list is selected (highlighted).
    bool any = false;
    // The first entry, in store order, with the row's title; none when no entry has it.
    std::optional<std::size_t> entry;
};

// The main window as the file and entry commands see it: what they may show and ask of the
// list, and nothing more, so that they need not know the window's class. The window shows the
// safe's name, changes and form again after every command by itself.
class SafeView {
  public:
    // The window, as the owner of dialogs and message boxes.
    [[nodiscard]] virtual QWidget& Window() = 0;
    // The entries changed: the list shows them again in the remembered type, no row selected.
    virtual void EntriesChanged() = 0;
    // The entries were emptied: the rows go; the selection mark and the item buttons stay.
    virtual void EntriesCleared() = 0;
    // The selected row and its entry.
    [[nodiscard]] virtual SelectedRow Selection() const = 0;

  protected:
    ~SafeView() = default;
};

}  // namespace app
