#pragma once

#include "app/CurrentSafe.h"
#include "dialog_base/DialogContext.h"

#include <QString>

#include <functional>

namespace model {
class EntryStore;
}

namespace app {

class CConfirmationDialog;
class CFileChoiceDialog;
class CLoginDialog;
class CMainDialog;
class CWrongPasswordDialog;

// The commands that create, open, save and close the current safe, set its password, and ask
// before changes would be lost; also the opening of the safe file at start-up.
class FileCommands final {
  public:
    // The main window's dialogs that the commands show.
    struct Dialogs {
        CConfirmationDialog& confirmation;
        CFileChoiceDialog& fileChoice;
        CLoginDialog& login;
        CWrongPasswordDialog& wrongPassword;
    };
    // What the start-up opening leaves the program to do.
    enum class Startup { Run, Close };

    FileCommands(const dialog_base::DialogContext& context, model::EntryStore& store,
                 CurrentSafe& safe, CMainDialog& window, const Dialogs& dialogs);

    // Command 57600: an empty, unnamed safe, after the save question.
    void New();
    // Command 57601: the safe file chosen in the file chooser, after the save question.
    void Open();
    // Command 57603: writes the safe to its file (asks for a name when it has none).
    void Save();
    // Command 32777: writes the safe under a name chosen in the file chooser.
    void SaveAs();
    // Command 32778: true when the program may end (the save question let it go on).
    [[nodiscard]] bool Exit();
    // Command 32812: sets, changes or removes the password of the current safe.
    void SetPassword();
    // Command 32813: turns the strong form on, or off after a question.
    void ToggleStrongProtection();
    // Asks to save unsaved changes; false when the command that asked must stop.
    [[nodiscard]] bool AskToSaveChanges(int noFileText, int namedText);
    // Opens the safe file of the last file path at start-up, or offers what to do instead.
    [[nodiscard]] Startup OpenStartupFile();
    // Empties the entries and the list and makes the current safe unnamed and without password;
    // the last file path stays.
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

    // Loads the safe file into the entries, asking for its password; on kOpen the current
    // password is the typed one.
    [[nodiscard]] Loaded LoadSafe(const QString& path);
    // The same for a file in the strong form, whose password is checked by deciphering it.
    [[nodiscard]] Loaded LoadStrongSafe(const QString& path);
    // Asks 34063 before saving a safe without password; false when the user cancelled.
    [[nodiscard]] bool AskForMissingPassword();
    // Writes the entries to path with the current password; false after telling the user.
    [[nodiscard]] bool Write(const QString& path);
    // Shows the file-choice dialog with title 34057 and the message; its result.
    int ShowFileChoice(int message);
    // Runs the hook for a safe file just opened.
    void Opened(const QString& path);

    const dialog_base::DialogContext context_;
    model::EntryStore& store_;
    CurrentSafe& safe_;
    CMainDialog& window_;
    Dialogs dialogs_;
    Hooks hooks_;
};

}  // namespace app
