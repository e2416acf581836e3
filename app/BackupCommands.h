// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/CurrentSafe.h"
#include "dialog_base/DialogContext.h"

#include <QString>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace model {
class EntryStore;
class FormRecord;
class SafeDocument;
}  // namespace model

namespace dialogs::password {
class CLoginDialog;
class CWrongPasswordDialog;
}  // namespace dialogs::password

namespace app {

class FileCommands;

// The commands on the copies of a safe: Restore from Backup, the merge offered for the
// conflict copies a file-sync engine leaves beside a safe, and the offer to delete the older,
// readable backup copies of a safe once it is saved strong.
class BackupCommands final {
  public:
    BackupCommands(const dialog_base::DialogContext& context, model::SafeDocument& document,
                   model::FormRecord& record, CurrentSafe& safe, dialog_base::MainWindowLink& view,
                   FileCommands& files, dialogs::password::CLoginDialog& login,
                   dialogs::password::CWrongPasswordDialog& wrongPassword);

    // packs::Command::kRestoreFromBackup: lists the backup copies of the current safe; the chosen
    // one opens as an unnamed safe after the save question, and saves in the strongest form its
    // safe had.
    void RestoreFromBackup();
    // After a safe file was opened: offers to merge each conflict copy beside it.
    void OfferConflictMerges(const QString& path);
    // After the safe was written to path: moves the conflict copies merged into it to the
    // backup folder, and on a strong save offers once to delete its copies in older forms.
    void AfterWrite(const QString& path);

  private:
    // Reads a conflict copy into theirs, trying the safe's password first, then its own login;
    // the copy's form ("VLTS", "JWCC", ...) or empty when it did not open.
    [[nodiscard]] std::string ReadConflictCopy(const std::filesystem::path& copy,
                                               model::EntryStore& theirs);
    // Offers the merge of one conflict copy.
    void OfferMerge(const std::filesystem::path& copy, const std::string& safePath);
    // Offers to delete the safe's copies in older forms.
    void OfferToDeleteWeakCopies(const std::string& safePath);
    // The form of the current safe as its magic would be written.
    [[nodiscard]] std::string CurrentForm() const;
    // A form's name for the user.
    [[nodiscard]] QString FormName(const std::string& form) const;

    const dialog_base::DialogContext context_;
    model::SafeDocument& document_;
    model::EntryStore& store_;
    model::FormRecord& record_;
    CurrentSafe& safe_;
    dialog_base::MainWindowLink& view_;
    FileCommands& files_;
    dialogs::password::CLoginDialog& login_;
    dialogs::password::CWrongPasswordDialog& wrongPassword_;
    std::vector<std::filesystem::path> mergedCopies_;  // merged, moved at the next save
    std::string mergedInto_;                           // the safe they were merged into
    std::set<std::string> askedAboutWeakCopies_;
};

}  // namespace app
