// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/EntryCommands.h"

#include <optional>

#include "app/CurrentSafe.h"
#include "app/StoreRulesSetting.h"
#include "dialog_base/MainWindowLink.h"
#include "dialog_base/ProgramMessage.h"
#include "dialogs/password/CEnterPasswordDialog.h"
#include "entry_ui/CEntryDialog.h"
#include "entry_ui/CTypeChoiceDialog.h"
#include "model/EntryStore.h"
#include "packs/PackNames.h"
#include "platform/Text.h"
#include "settings/LanguagePack.h"

namespace app {
namespace {

using packs::Text;

}  // namespace

// Both dialogs are shared between commands and keep their state from one run to the next, so each
// command sets what it depends on before DoModal.
EntryCommands::EntryCommands(const dialog_base::DialogContext& context, model::EntryStore& store,
                             CurrentSafe& safe, dialog_base::MainWindowLink& view,
                             dialogs::password::CEnterPasswordDialog& codeDialog,
                             entry_ui::CEntryDialog& entryDialog)
    : context_(context),
      store_(store),
      safe_(safe),
      view_(view),
      codeDialog_(codeDialog),
      entryDialog_(entryDialog) {}

// Gives one attempt per call. Cancel returns false silently, a wrong code returns false after a
// message, and the user has to start the command again.
bool EntryCommands::CheckEntryPassword(const model::Entry& entry) {
    if (entry.code().empty()) {
        return true;
    }
    // An entry without values has no title, and front() on an empty vector is undefined.
    const QString title =
        entry.values.empty() ? QString() : platform::ToQString(entry.values.front());
    codeDialog_.SetTitle(context_.pack.PackText(Text::kPassword));
    // The title follows the text directly, without a separator.
    codeDialog_.SetMessage(context_.pack.PackText(Text::kEntryPasswordMessage) + title);
    codeDialog_.SetMasked(true);
    // Clears what an earlier prompt may have left in the shared dialog.
    codeDialog_.SetValue({});
    if (codeDialog_.DoModal() != platform::kDialogOk) {
        return false;
    }
    const safe::SecretText typed = codeDialog_.TakeValue();
    if (typed == entry.code()) {
        return true;
    }
    (void)dialog_base::ShowProgramMessage(context_, &view_.Window(),
                                          context_.pack.PackText(Text::kWrongPassword));
    return false;
}

void EntryCommands::Add() {
    entry_ui::CTypeChoiceDialog typeChoice(context_, store_, &view_.Window());
    if (typeChoice.DoModal() != platform::kDialogOk) {
        return;
    }
    // From here the safe counts as modified, even when the entry dialog is then cancelled.
    safe_.modified = 1;
    model::Entry entry = store_.MakeEntry(static_cast<std::size_t>(typeChoice.chosenTypeIndex()));
    entryDialog_.SetIsNew(true);
    entryDialog_.SetIsEditable(true);
    // The dialog edits this local entry in place, so it must stay alive through DoModal and is
    // moved into the store only afterwards.
    entryDialog_.SetEntry(entry);
    if (entryDialog_.DoModal() == platform::kDialogOk) {
        store_.AppendNew(std::move(entry), StoreRulesOf(context_.services.settings));
    }
    // ShowEntry does not set this flag itself, so leaving it on would make the next Edit or View
    // run as for a new entry.
    entryDialog_.SetIsNew(false);
    view_.RefreshList();
}

// A selected row and a found entry are checked separately: without a row nothing happens at all,
// while a row without an entry may already have marked the safe.
model::Entry* EntryCommands::SelectedEntry(bool marksModified, std::size_t* index) {
    const dialog_base::SelectedRow selected = view_.Selection();
    if (!selected.any) {
        return nullptr;
    }
    if (marksModified) {
        // Marked before the code is asked and before the dialog, also when the user cancels.
        safe_.modified = 1;
    }
    if (!selected.entry) {
        return nullptr;
    }
    model::Entry& entry = store_.EntryAt(*selected.entry);
    if (!CheckEntryPassword(entry)) {
        view_.RefreshList();
        return nullptr;
    }
    // The place is handed out beside the pointer because callers run dialogs next, after which the
    // pointer may no longer be good.
    if (index != nullptr) {
        *index = *selected.entry;
    }
    return &entry;
}

// Works by index, not by the returned pointer, which only tells whether to go on. The safe stays
// marked as modified when the answer is No.
void EntryCommands::Delete() {
    std::size_t index = 0;
    if (SelectedEntry(true, &index) == nullptr) {
        return;
    }
    // No by default: nothing undoes a deletion.
    if (dialog_base::AskProgramQuestion(
            context_, &view_.Window(), context_.pack.PackText(Text::kDeleteEntryQuestion),
            platform::MessageButtons::kYesNo, platform::kAnswerNo) == platform::kAnswerYes) {
        store_.RemoveRecorded(index, StoreRulesOf(context_.services.settings));
    }
    view_.RefreshList();
}

// The flag decides three things together: whether the safe is marked modified, whether a copy is
// taken for the history, and whether the dialog accepts changes.
void EntryCommands::ShowEntry(bool editable) {
    std::size_t index = 0;
    model::Entry* entry = SelectedEntry(editable, &index);
    if (entry == nullptr) {
        return;
    }
    // What the entry held before, to become its previous version when the dialog changed it.
    std::optional<model::Entry> before;
    // Copied before the dialog runs, since afterwards the entry itself holds the new values.
    if (editable) {
        before = *entry;
    }
    entryDialog_.SetIsEditable(editable);
    entryDialog_.SetEntry(*entry);
    // The dialog writes its changes into the entry itself, and Cancel takes them back; a lock
    // cancels it and takes the entries away.
    const bool applied = entryDialog_.DoModal() == platform::kDialogOk;
    // View leaves the copy empty and so records nothing. The count is checked before EntryAt: with
    // index 4 and a store emptied by a lock, 4 < 0 fails and no entry is read. The id then makes
    // sure the same entry still stands at that place.
    if (before && applied && index < store_.EntryCount() &&
        store_.EntryAt(index).id == before->id) {
        store_.RecordEdit(index, *before, StoreRulesOf(context_.services.settings));
    }
    view_.RefreshList();
}

void EntryCommands::Edit() {
    ShowEntry(true);
}

void EntryCommands::View() {
    ShowEntry(false);
}

}  // namespace app
