// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FileCommands.h"
#include "app/SafeFileNames.h"

#include "appearance/AppSettings.h"
#include "dialog_base/ProgramMessage.h"
#include "dialogs/password/CBusyDialog.h"
#include "dialogs/password/CConfirmationDialog.h"
#include "dialogs/password/CFileChoiceDialog.h"
#include "dialogs/password/CLoginDialog.h"
#include "dialogs/password/CWrongPasswordDialog.h"
#include "dialogs/password/CheckFilePassword.h"
#include "model/EntryStore.h"
#include "model/SafeDocument.h"
#include "model/StoreFile.h"
#include "packs/PackNames.h"
#include "platform/FileChooser.h"
#include "platform/MessageBoxes.h"
#include "safe/files/BackupEnvironment.h"
#include "safe/forms/StrongSafeFile.h"
#include "settings/LanguagePack.h"
#include "settings_file/Settings.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <memory>

namespace app {
namespace {

using packs::Text;

// Where the file chooser starts for a safe that has no file yet: the user's documents folder, as
// the safe's environment knows it.
QString DocumentsFolder(const model::SafeDocument& document) {
    return QString::fromStdU16String(document.environment().documentsFolder.u16string());
}

}  // namespace

// The document, the record, the safe and the view are held as references, and the copied Dialogs
// struct holds references too, so all of them must outlive this object.
FileCommands::FileCommands(const dialog_base::DialogContext& context, model::SafeDocument& document,
                           model::FormRecord& record, CurrentSafe& safe,
                           dialog_base::MainWindowLink& view, const Dialogs& dialogs)
    : context_(context),
      document_(document),
      record_(record),
      safe_(safe),
      view_(view),
      dialogs_(dialogs) {}

// Returns true when the asking command may go on: there was nothing to lose, the user gave the
// changes up, or the save went through. It takes two texts because an unnamed safe has no path to
// put into the question.
bool FileCommands::AskToSaveChanges(int noFileText, int namedText) {
    const appearance::AppSettings& settings = context_.settings;
    // An unnamed safe without entries has nothing to lose, even with modified at 1. A named safe
    // whose entries were all deleted still gets the question.
    if (safe_.modified == 0 ||
        (settings.GetNoFileMark() == 1 && document_.store().EntryCount() == 0)) {
        return true;
    }
    const QString question = settings.GetNoFileMark() == 1
                                 ? context_.pack.PackText(noFileText)
                                 : context_.pack.PackText(namedText, {settings.GetLastFilePath()});
    switch (dialog_base::AskProgramQuestion(context_, &view_.Window(), question)) {
        case platform::kAnswerYes:
            // Save returns nothing; its outcome is read from saveCancelled and saveFailed, which
            // it clears at its start, so the values tested below belong to this save.
            Save();
            // A save that was cancelled or failed leaves the changes unsaved: the command that
            // asked must not throw them away.
            return safe_.saveCancelled == 0 && safe_.saveFailed == 0;
        case platform::kAnswerNo:
            return true;
        // Neither Yes nor No: the command stops and the changes stay as they are.
        default:
            return false;
    }
}

void FileCommands::New() {
    if (!AskToSaveChanges(packs::Number(Text::kSaveNewSafeQuestion),
                          packs::Number(Text::kSaveNamedSafeQuestion))) {
        return;
    }
    ClearCurrentSafe();
    // ClearCurrentSafe leaves the changed mark alone, so it is taken off here.
    safe_.modified = 0;
}

void FileCommands::Open() {
    if (!AskToSaveChanges(packs::Number(Text::kSaveNewSafeBeforeOpen),
                          packs::Number(Text::kSaveNamedSafeBeforeOpen))) {
        return;
    }
    platform::FileRequest request;
    request.owner = &view_.Window();
    request.filter = context_.pack.PackText(Text::kSafeFileFilter);
    // Only a safe without a file gets a start folder; otherwise the request's own default stands.
    if (context_.settings.GetNoFileMark() == 1) {
        request.folder = DocumentsFolder(document_);
    }
    const std::optional<QString> chosen = context_.services.files.ChooseOpen(request);
    if (chosen) {
        const QString& path = *chosen;
        // The mark goes only once a file is chosen. A user who answers No to the save question and
        // then cancels the chooser keeps the old safe with its changes still marked.
        safe_.modified = 0;
        switch (LoadSafe(path)) {
            case Loaded::kFailed: {
                // The last file path still names the earlier safe. With this mark set, the next
                // Save goes through SaveAs instead of writing what the failed load left over that
                // file.
                context_.settings.SetNoFileMark(1);
                (void)dialog_base::ShowProgramMessage(
                    context_, &view_.Window(), context_.pack.PackText(Text::kCannotOpen, {path}),
                    platform::MessageIcon::kWarning);
                break;
            }
            case Loaded::kOpenWithoutPassword:
                (void)ShowFileChoice(packs::Number(Text::kOpenedWithoutPassword));
                context_.settings.SetLastFilePath(path);
                context_.settings.WriteSettings();
                Opened(path);
                break;
            case Loaded::kOpen:
                // The settings are stored before Opened runs the hook, so a hook that reads them
                // finds the new path.
                context_.settings.SetLastFilePath(path);
                context_.settings.WriteSettings();
                Opened(path);
                break;
            case Loaded::kRefused:
                // A refusal does not bring the previous safe back: the user goes on with an empty,
                // unnamed one.
                ClearCurrentSafe();
                break;
        }
    }
    view_.RefreshList();
}

// Reduces the many results of opening to the four the callers act on. It leaves the settings, the
// changed mark and the list to them. On kFailed it shows no message, because Open tells of the
// failure while the start-up opening offers a choice instead.
FileCommands::Loaded FileCommands::LoadSafe(const QString& path) {
    const std::filesystem::path file = FilePath(path);
    model::OpenOptions options;
    // The callback holds path by reference, so it must not be called after LoadSafe has returned.
    options.askSecret = [this, &path](const model::SecretRequest& request,
                                      safe::SecretText& secret) {
        return dialogs::password::AskSafePassword(dialogs_.login, dialogs_.wrongPassword, path,
                                                  request.afterWrong, secret);
    };
    options.record = &record_;
    // The key derivation of a strong file may be abandoned with Cancel.
    options.runLong = [this](const std::function<void()>& work) { return dialogs_.busy.Run(work); };
    model::SafeResult result = document_.Open(file, options);
    // The first attempt goes without consent, so a file weaker than recorded is reported and not
    // opened. Only a Yes repeats the same call with acceptWeakerForm set.
    if (result == model::SafeResult::kWeakerThanBefore) {
        if (!AcceptWeakerForm(path)) {
            return Loaded::kRefused;
        }
        options.acceptWeakerForm = true;
        result = document_.Open(file, options);
    }
    switch (result) {
        case model::SafeResult::kOpened:
            // These flags describe the file just read. weakChosen and lossesTold were answers
            // about the previous safe; left at 1, they would silence the offer of the strong form
            // and the note about losses for this one.
            safe_.strong = document_.readForm() == model::SafeForm::kStrong ? 1 : 0;
            safe_.weakChosen = 0;
            safe_.lossesTold = 0;
            // An empty password is still a success. It is told apart so that Open can show a
            // notice about it.
            return document_.password().empty() ? Loaded::kOpenWithoutPassword : Loaded::kOpen;
        case model::SafeResult::kCancelled:
        case model::SafeResult::kWrongPassword:
        case model::SafeResult::kWeakerThanBefore:
            return Loaded::kRefused;
        case model::SafeResult::kNewerVersion:
            // Told here, for the opening at start as for any other, instead of "cannot open".
            (void)dialog_base::ShowProgramMessage(
                context_, &view_.Window(),
                context_.pack.PackText(Text::kNewerVersion,
                                       {path, QString::number(document_.newerVersion())}),
                platform::MessageIcon::kWarning);
            return Loaded::kRefused;
        case model::SafeResult::kDamaged:
            // FormOfFile may give no form at all. An empty optional is unequal to kStrong, so a
            // file of unknown form is read again here as well.
            if (model::FormOfFile(file) != model::SafeForm::kStrong) {
                // The entries read before the damage are kept for the user to save elsewhere.
                safe::SecretText ignored;
                (void)model::LoadStore(document_.store(), file, ignored);
            }
            return Loaded::kFailed;
        default:
            return Loaded::kFailed;
    }
}

bool FileCommands::AcceptWeakerForm(const QString& path) {
    const std::filesystem::path file = FilePath(path);
    const std::optional<model::SafeForm> now = model::FormOfFile(file);
    const std::optional<model::SafeForm> before = record_.Strongest(model::CanonicalSafePath(file));
    // The question names both forms, so without either of them it cannot be asked; the answer is
    // then no, and LoadSafe refuses the file.
    if (!now || !before) {
        return false;
    }
    const settings::LanguagePack& pack = context_.pack;
    const QString question =
        pack.PackText(Text::kWeakerFormQuestion,
                      {path, pack.PackText(FormText(*now)), pack.PackText(FormText(*before))});
    // No is the preset button and only an explicit Yes counts, so closing the message any other
    // way refuses the file.
    return dialog_base::ShowProgramMessage(
               context_, &view_.Window(), question, platform::MessageIcon::kWarning,
               platform::MessageButtons::kYesNo, platform::kAnswerNo) == platform::kAnswerYes;
}

// Each path that returns false first sets saveCancelled, because Save and SaveAs simply return and
// AskToSaveChanges learns of the cancel from that flag alone.
bool FileCommands::AskForMissingPassword() {
    if (!document_.password().empty()) {
        return true;
    }
    switch (dialog_base::AskProgramQuestion(context_, &view_.Window(),
                                            context_.pack.PackText(Text::kSafeHasNoPassword))) {
        case platform::kAnswerYes:
            // A cancelled password dialog still saves, then without a password; the strong
            // form has no such thing, so there the save is cancelled.
            SetPassword();
            // SetPassword does not report whether a password was set, so the document is looked at
            // again.
            if (safe_.strong == 1 && document_.password().empty()) {
                safe_.saveCancelled = 1;
                return false;
            }
            return true;
        case platform::kAnswerNo:
            // No means saving without a password, which is open only to a safe with strong at 0.
            if (safe_.strong == 1) {
                safe_.saveCancelled = 1;
                return false;
            }
            return true;
        default:
            safe_.saveCancelled = 1;
            return false;
    }
}

void FileCommands::Save() {
    // Both flags start at 0, so that the outcome of an earlier save is not taken for this one's.
    safe_.saveCancelled = 0;
    safe_.saveFailed = 0;
    // This comes before the password question, since SaveAs asks it itself; the other order would
    // ask twice.
    if (context_.settings.GetNoFileMark() == 1) {
        SaveAs();
        return;
    }
    if (!AskForMissingPassword()) {
        return;
    }
    (void)Write(context_.settings.GetLastFilePath());
}

void FileCommands::SaveAs() {
    safe_.saveCancelled = 0;
    safe_.saveFailed = 0;
    // An empty name stands for a safe without a file and sends the chooser to the documents folder
    // below.
    const QString initialName =
        context_.settings.GetNoFileMark() == 1 ? QString() : context_.settings.GetLastFilePath();
    // The password is settled before the chooser opens, so a cancel there ends the command before
    // a file name is asked for.
    if (!AskForMissingPassword()) {
        return;
    }
    platform::FileRequest request;
    request.owner = &view_.Window();
    request.filter = context_.pack.PackText(Text::kSafeFileFilter);
    request.folder = initialName.isEmpty() ? DocumentsFolder(document_) : initialName;
    const std::optional<QString> chosen = context_.services.files.ChooseSave(request);
    if (!chosen) {
        // Dismissing the chooser counts as a cancelled save, so a New, Open or Exit that asked for
        // this save stops too.
        safe_.saveCancelled = 1;
        view_.RefreshList();
        return;
    }
    if (!Write(*chosen)) {
        return;
    }
    context_.settings.SetLastFilePath(*chosen);
    context_.settings.WriteSettings();
    view_.RefreshList();
}

// Only asks; the document is neither closed nor cleared here. False means that the user cancelled
// or that the save they wanted did not succeed.
bool FileCommands::Exit() {
    return AskToSaveChanges(packs::Number(Text::kSaveNewSafeQuestion),
                            packs::Number(Text::kSaveNamedSafeQuestion));
}

void FileCommands::SetPassword() {
    dialogs::password::CConfirmationDialog& dialog = dialogs_.confirmation;
    dialog.SetTitle(context_.pack.PackText(Text::kSetPasswordTitle));
    dialog.SetMessage(context_.pack.PackText(Text::kSetPasswordMessage));
    if (dialog.DoModal() != platform::kDialogOk) {
        return;
    }
    safe::SecretText newPassword = dialog.TakeNewPassword();
    // An empty new password removes the old one, which a strong safe does not allow. The refusal
    // comes before any change, so the old password and the changed mark stay as they were.
    if (safe_.strong == 1 && newPassword.empty()) {
        (void)dialog_base::ShowProgramMessage(context_, &view_.Window(),
                                              context_.pack.PackText(Text::kStrongNeedsPassword));
        return;
    }
    // The password changes in memory only; the file gets it with the next save, so the safe counts
    // as changed.
    safe_.modified = 1;
    document_.SetPassword(std::move(newPassword));
}

// Turning the protection on needs no question, turning it off does. Neither writes the file: the
// new form reaches the disk with the next save, which is why modified is set both ways.
void FileCommands::ToggleStrongProtection() {
    if (document_.KeepsLegacyForm()) {
        document_.MoveToLegacyForm(false);
        safe_.strong = 1;
        safe_.modified = 1;
        return;
    }
    if (dialog_base::ShowProgramMessage(
            context_, &view_.Window(), context_.pack.PackText(Text::kStrongOffQuestion),
            platform::MessageIcon::kWarning, platform::MessageButtons::kYesNo,
            platform::kAnswerNo) == platform::kAnswerYes) {
        document_.MoveToLegacyForm(true);
        safe_.strong = 0;
        // Tells OfferStrongForm that the weak form was chosen on purpose; without it the next save
        // could offer the strong form straight back.
        safe_.weakChosen = 1;
        safe_.modified = 1;
    }
}

// The one dialog serves several messages, so its title and text are set anew before each showing.
// What the result means is left to the caller.
int FileCommands::ShowFileChoice(int message) {
    dialogs::password::CFileChoiceDialog& dialog = dialogs_.fileChoice;
    dialog.SetTitle(context_.pack.PackText(Text::kSafeFileTitle));
    dialog.SetMessage(context_.pack.PackText(message));
    return dialog.DoModal();
}

FileCommands::Startup FileCommands::OpenStartupFile() {
    appearance::AppSettings& settings = context_.settings;
    const QString path = settings.GetLastFilePath();
    // Without a path there is nothing to load. Closing the choice ends the program, finding a file
    // runs the normal Open, and any other answer starts an empty safe.
    if (path.isEmpty()) {
        settings.SetNoFileMark(1);
        const int choice = ShowFileChoice(packs::Number(Text::kNoSafeOpened));
        if (choice == dialogs::password::CFileChoiceDialog::kClose) {
            return Startup::kClose;
        }
        if (choice == dialogs::password::CFileChoiceDialog::kFindFileManually) {
            Open();
        } else {
            ClearCurrentSafe();
        }
        return Startup::kRun;
    }
    // Goes to LoadSafe directly and not through Open, since the path is known and no chooser is
    // needed.
    switch (LoadSafe(path)) {
        case Loaded::kFailed: {
            const int choice = ShowFileChoice(packs::Number(Text::kNoSafeOpened));
            if (choice == dialogs::password::CFileChoiceDialog::kClose) {
                return Startup::kClose;
            }
            if (choice == dialogs::password::CFileChoiceDialog::kFindFileManually) {
                Open();
            }
            // Create New File keeps what the failed load left in the entries.
            break;
        }
        case Loaded::kOpen:
        // Unlike Open, the start-up opening shows no notice for a safe without a password.
        case Loaded::kOpenWithoutPassword:
            settings.SetLastFilePath(path);
            settings.WriteSettings();
            Opened(path);
            break;
        case Loaded::kRefused:
            // The last file path is not touched, and start-up looks only at that path, so the next
            // start tries this file again unless another path is stored meanwhile.
            ClearCurrentSafe();
            view_.RefreshList();
            break;
    }
    return Startup::kRun;
}

void FileCommands::SetHooks(Hooks hooks) {
    hooks_ = std::move(hooks);
}

void FileCommands::Opened(const QString& path) {
    // Calling an empty std::function throws, so a hook that was not set is skipped.
    if (hooks_.opened) {
        hooks_.opened(path);
    }
}

bool FileCommands::OpenUnnamed(const QString& path) {
    // Nothing is asked about unsaved changes here, so the caller must have settled them before,
    // for example with AskToSaveChanges.
    safe_.modified = 0;
    const Loaded loaded = LoadSafe(path);
    // Set whatever the outcome, so that Save asks for a name. The last file path is never set to
    // the copy, and the opened hook does not run for it.
    context_.settings.SetNoFileMark(1);
    if (loaded == Loaded::kOpen || loaded == Loaded::kOpenWithoutPassword) {
        // Saved, it becomes a file of the user's choosing, never the copy it came from.
        document_.SetPath({});
        // The content exists under no name of the user's yet, so leaving it must bring up the save
        // question.
        safe_.modified = 1;
        view_.RefreshList();
        return true;
    }
    // A refusal gets no message: the user either declined or was already told by LoadSafe.
    if (loaded == Loaded::kFailed) {
        (void)dialog_base::ShowProgramMessage(context_, &view_.Window(),
                                              context_.pack.PackText(Text::kCannotOpen, {path}),
                                              platform::MessageIcon::kWarning);
    }
    // Unlike Open, this drops even the entries that were read before damage was met.
    document_.Close();
    view_.RefreshList();
    return false;
}

void FileCommands::ClearCurrentSafe() {
    document_.Close();
    view_.DeleteAllRows();
    context_.settings.SetNoFileMark(1);
    // With strong at 0 a new safe may be saved without a password; after a successful save Write
    // sets the flag from the document's form.
    safe_.strong = 0;
    safe_.weakChosen = 0;
    safe_.lossesTold = 0;
}

}  // namespace app
