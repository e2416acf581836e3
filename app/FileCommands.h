// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/CurrentSafe.h"
#include "dialog_base/DialogContext.h"
#include "dialog_base/MainWindowLink.h"

#include <QString>

#include <functional>

namespace model {
class FormRecord;
class SafeDocument;
enum class SafeResult;
struct SaveOptions;
}  // namespace model

namespace dialogs::password {
class CBusyDialog;
class CConfirmationDialog;
class CFileChangedDialog;
class CFileChoiceDialog;
class CLoginDialog;
class CWrongPasswordDialog;
}  // namespace dialogs::password

namespace app {

// The commands that create, open, save and close the current safe, set its password, and ask
// before changes would be lost; also the opening of the safe file at start-up.
class FileCommands final {
  public:
    // The main window's dialogs that the commands show.
    struct Dialogs {
        dialogs::password::CConfirmationDialog& confirmation;
        dialogs::password::CFileChoiceDialog& fileChoice;
        dialogs::password::CLoginDialog& login;
        dialogs::password::CWrongPasswordDialog& wrongPassword;
        dialogs::password::CFileChangedDialog& fileChanged;
        dialogs::password::CBusyDialog& busy;
    };
    // What the start-up opening leaves the program to do.
    enum class Startup { kRun, kClose };

    // The commands on the document, with the record of the forms each safe had.
    FileCommands(const dialog_base::DialogContext& context, model::SafeDocument& document,
                 model::FormRecord& record, CurrentSafe& safe, dialog_base::MainWindowLink& view,
                 const Dialogs& dialogs);

    // packs::Command::kNewSafe: an empty, unnamed safe, after the save question.
    void New();
    // packs::Command::kOpen: the safe file chosen in the file chooser, after the save question.
    void Open();
    // packs::Command::kSave: writes the safe to its file (asks for a name when it has none).
    void Save();
    // packs::Command::kSaveAs: writes the safe under a name chosen in the file chooser.
    void SaveAs();
    // packs::Command::kExit: true when the program may end (the save question let it go on).
    [[nodiscard]] bool Exit();
    // packs::Command::kSetPassword: sets, changes or removes the password of the current safe.
    void SetPassword();
    // packs::Command::kStrongProtection: turns the strong form on, or off after a question.
    void ToggleStrongProtection();
    // Asks to save unsaved changes; false when the command that asked must stop.
    [[nodiscard]] bool AskToSaveChanges(int noFileText, int namedText);
    // Opens the safe file of the last file path at start-up, or offers what to do instead.
    [[nodiscard]] Startup OpenStartupFile();
    // Empties the entries and the list and makes the current safe new: unnamed, without
    // password, strong once it gets one; the last file path stays.
    void ClearCurrentSafe();
    // What other commands do after a safe file was opened, and after the safe was written.
    struct Hooks {
        std::function<void(const QString& path)> opened;
        std::function<void(const QString& path)> written;
    };
    // Sets the hooks.
    void SetHooks(Hooks hooks);
    // Opens the file (a backup copy) as an unnamed, changed safe, asking for its password as
    // any opening does; false, with the entries emptied, when it did not open.
    [[nodiscard]] bool OpenUnnamed(const QString& path);

  private:
    // What opening a safe file came to.
    enum class Loaded { kOpen, kOpenWithoutPassword, kRefused, kFailed };

    // Opens the safe file, asking for its password, and for leave when its form is weaker
    // than recorded.
    [[nodiscard]] Loaded LoadSafe(const QString& path);
    // Asks whether to open a file in a weaker form than it had before; true on Yes.
    [[nodiscard]] bool AcceptWeakerForm(const QString& path);
    // Asks packs::Text::kSafeHasNoPassword before saving a safe without password; false when the
    // user cancelled.
    [[nodiscard]] bool AskForMissingPassword();
    // Offers once per safe file to move a safe in a weak form to the strong form.
    void OfferStrongForm(const QString& path);
    // Remembers that the weak form of the safe file was settled, so that nothing asks again.
    void RememberWeakFormSettled(const QString& path);
    // Writes the entries to path, asking what to do when the file changed on disk; false
    // after telling the user, or when the user cancelled.
    [[nodiscard]] bool Write(const QString& path);
    // Saves; when the file on disk was replaced by one in a weaker form, asks first (No by
    // default) and saves with consent on Yes. kCancelled on No, nothing written.
    [[nodiscard]] model::SafeResult SaveAskingWeaker(const QString& path,
                                                     model::SaveOptions& options);
    // Tells how a merge with the file's other changes went.
    void TellMerge();
    // Tells once per safe what a save in a legacy form left out, when it left out anything.
    void TellLegacyLosses();
    // Shows the file-choice dialog with title packs::Text::kSafeFileTitle and the message; its
    // result.
    int ShowFileChoice(int message);
    // Runs the hook for a safe file just opened.
    void Opened(const QString& path);

    const dialog_base::DialogContext context_;
    model::SafeDocument& document_;
    model::FormRecord& record_;
    CurrentSafe& safe_;
    dialog_base::MainWindowLink& view_;
    Dialogs dialogs_;
    Hooks hooks_;
};

}  // namespace app
