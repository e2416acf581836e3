// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>

class QWidget;

namespace dialog_base {

// The row the user selected in the entry list and the entries behind it.
struct SelectedRow {
    // True while a row of the list is selected (highlighted).
    bool any = false;
    // The first entry, in store order, with the row's title; none when no entry has it.
    std::optional<std::size_t> entry;
    // The entry the row itself shows; none when the row shows none.
    std::optional<std::size_t> shown;
};

// The main window as the dialogs and the commands see it: what they may show and ask of the
// window while they run (the language chooser after a language change, the background
// choosers afterwards, the file and entry commands after each change of the entries), so that
// they need not know the main window's class.
class MainWindowLink {
  public:
    // The main window itself, as the owner of dialogs and message boxes.
    [[nodiscard]] virtual QWidget& Window() = 0;
    // Builds the menu bar again from the language pack in force.
    virtual void RebuildMenuBar() = 0;
    // Gives the main window its texts again from the language pack in force.
    virtual void ApplyTexts() = 0;
    // Rebuilds the entry types and the type box in the language in force.
    virtual void FillTypeBox() = 0;
    // Rebuilds every row of the entry list.
    virtual void FillEntryList() = 0;
    // Selects the remembered type again, then rebuilds the rows: the list shows the entries
    // again, no row selected.
    virtual void RefreshList() = 0;
    // Deletes every row of the list (the entries were emptied); the selection mark and the
    // item buttons stay as they are.
    virtual void DeleteAllRows() = 0;
    // The selected row and its entries.
    [[nodiscard]] virtual SelectedRow Selection() const = 0;
    // Repaints the whole window, background included.
    virtual void RepaintAll() = 0;
    // Asks whether to save unsaved changes of the current safe (the question names the safe
    // with namedText, or says noFileText when it has no file yet) and saves on Yes; false when
    // the caller must stop (Cancel, a cancelled save, a failed write).
    [[nodiscard]] virtual bool AskToSaveChanges(int noFileText, int namedText) = 0;

  protected:
    ~MainWindowLink() = default;
};

}  // namespace dialog_base
