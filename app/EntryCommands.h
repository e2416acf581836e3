// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialog_base/DialogContext.h"

#include <cstddef>

namespace entry_ui {
class CEntryDialog;
}
namespace model {
class EntryStore;
struct EntryRecord;
using Entry = EntryRecord;
}  // namespace model

namespace dialogs::password {
class CEnterPasswordDialog;
}

namespace app {

struct CurrentSafe;

// The commands of the buttons under the list: add, delete, edit and view an entry, each entry
// with a code of its own only after that code is typed.
class EntryCommands final {
  public:
    EntryCommands(const dialog_base::DialogContext& context, model::EntryStore& store,
                  CurrentSafe& safe, dialog_base::MainWindowLink& view,
                  dialogs::password::CEnterPasswordDialog& codeDialog,
                  entry_ui::CEntryDialog& entryDialog);

    // res::main_dialog::kAdd: an entry of a chosen type, added when its dialog ends with OK.
    void Add();
    // res::main_dialog::kDelete: deletes the selected entry after the question.
    void Delete();
    // res::main_dialog::kEdit: edits the selected entry.
    void Edit();
    // res::main_dialog::kView: shows the selected entry without changing it.
    void View();
    // True when the entry has no code of its own or the user typed it.
    [[nodiscard]] bool CheckEntryPassword(const model::Entry& entry);

  private:
    // The entry behind the selected row once its code was given; marks the safe modified
    // first when asked to. Nothing when no row is selected, no entry has the row's title, or
    // the code was not given.
    [[nodiscard]] model::Entry* SelectedEntry(bool marksModified, std::size_t* index = nullptr);
    // Shows the entry dialog on a stored entry.
    void ShowEntry(bool editable);

    const dialog_base::DialogContext context_;
    model::EntryStore& store_;
    CurrentSafe& safe_;
    dialog_base::MainWindowLink& view_;
    dialogs::password::CEnterPasswordDialog& codeDialog_;
    entry_ui::CEntryDialog& entryDialog_;
};

}  // namespace app
