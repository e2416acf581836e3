#include "app/FileCommands.h"

#include "app/CMainDialog.h"
#include "appearance/AppSettings.h"
#include "dialog_base/ProgramMessage.h"
#include "dialogs/password/CConfirmationDialog.h"
#include "dialogs/password/CFileChoiceDialog.h"
#include "dialogs/password/CLoginDialog.h"
#include "dialogs/password/CWrongPasswordDialog.h"
#include "dialogs/password/CheckFilePassword.h"
#include "model/EntryStore.h"
#include "model/TextForm.h"
#include "platform/BusyWork.h"
#include "platform/FileChooser.h"
#include "platform/MessageBoxes.h"
#include "safe/files/BackupEnvironment.h"
#include "safe/forms/StrongSafeFile.h"
#include "settings/LanguagePack.h"

#include <QFile>

#include <filesystem>

namespace app {
namespace {

constexpr int kTextNewSafeQuestion = 34054;
constexpr int kTextNamedSafeQuestion = 34055;
constexpr int kTextFileChoiceTitle = 34057;
constexpr int kTextNoPassword = 34058;
constexpr int kTextNoFile = 34059;
constexpr int kTextFilter = 34060;
constexpr int kTextOpenNewQuestion = 34061;
constexpr int kTextOpenNamedQuestion = 34062;
constexpr int kTextSetPasswordQuestion = 34063;
constexpr int kTextCannotSave = 34064;
constexpr int kTextPasswordTitle = 34118;
constexpr int kTextPasswordMessage = 34119;
constexpr int kTextCannotOpen = 34188;
constexpr int kTextStrongNeedsPassword = 34189;
constexpr int kTextStrongOffQuestion = 34190;

// Where the file chooser starts for a safe that has no file yet: the user's documents folder.
QString DocumentsFolder() {
    return QString::fromStdU16String(safe::DocumentsFolder().u16string());
}

std::filesystem::path FilePath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

}  // namespace

FileCommands::FileCommands(const dialog_base::DialogContext& context, model::EntryStore& store,
                           CurrentSafe& safe, CMainDialog& window, const Dialogs& dialogs)
    : context_(context), store_(store), safe_(safe), window_(window), dialogs_(dialogs) {}

bool FileCommands::AskToSaveChanges(int noFileText, int namedText) {
    const appearance::AppSettings& settings = context_.settings;
    if (safe_.modified == 0 || (settings.GetNoFileMark() == 1 && store_.EntryCount() == 0)) {
        return true;
    }
    const QString question = settings.GetNoFileMark() == 1
                                 ? context_.pack.PackText(noFileText)
                                 : context_.pack.PackText(namedText, {settings.GetLastFilePath()});
    switch (dialog_base::AskProgramQuestion(context_, &window_, question)) {
        case platform::kAnswerYes:
            Save();
            // A save that was cancelled or failed leaves the changes unsaved: the command that
            // asked must not throw them away.
            return safe_.saveCancelled == 0 && safe_.saveFailed == 0;
        case platform::kAnswerNo:
            return true;
        default:
            return false;
    }
}

void FileCommands::New() {
    if (!AskToSaveChanges(kTextNewSafeQuestion, kTextNamedSafeQuestion)) {
        return;
    }
    ClearCurrentSafe();
    safe_.modified = 0;
    safe_.strong = 0;
}

void FileCommands::Open() {
    if (!AskToSaveChanges(kTextOpenNewQuestion, kTextOpenNamedQuestion)) {
        return;
    }
    platform::FileRequest request;
    request.owner = &window_;
    request.filter = context_.pack.PackText(kTextFilter);
    if (context_.settings.GetNoFileMark() == 1) {
        request.folder = DocumentsFolder();
    }
    const std::optional<QString> chosen = context_.services.files.ChooseOpen(request);
    if (chosen) {
        const QString& path = *chosen;
        safe_.modified = 0;
        switch (LoadSafe(path)) {
            case Loaded::kFailed: {
                context_.settings.SetNoFileMark(1);
                (void)dialog_base::ShowProgramMessage(
                    context_, &window_, context_.pack.PackText(kTextCannotOpen, {path}),
                    platform::MessageIcon::Warning);
                break;
            }
            case Loaded::kOpenWithoutPassword:
                (void)ShowFileChoice(kTextNoPassword);
                context_.settings.SetLastFilePath(path);
                context_.settings.WriteSettings();
                break;
            case Loaded::kOpen:
                context_.settings.SetLastFilePath(path);
                context_.settings.WriteSettings();
                break;
            case Loaded::kRefused:
                safe_.password.clear();
                store_.Clear();
                context_.settings.SetNoFileMark(1);
                break;
        }
    }
    window_.RefreshList();
}

FileCommands::Loaded FileCommands::LoadSafe(const QString& path) {
    if (safe::IsStrongSafeFile(FilePath(path))) {
        return LoadStrongSafe(path);
    }
    safe::SecretText filePassword;
    if (model::LoadStore(store_, FilePath(path), filePassword) != 0) {
        return Loaded::kFailed;
    }
    safe_.strong = 0;
    if (filePassword.empty()) {
        safe_.password.clear();
        return Loaded::kOpenWithoutPassword;
    }
    std::optional<safe::SecretText> typed =
        CheckFilePassword(dialogs_.login, dialogs_.wrongPassword, path, filePassword);
    if (!typed) {
        return Loaded::kRefused;
    }
    safe_.password = std::move(*typed);
    return Loaded::kOpen;
}

FileCommands::Loaded FileCommands::LoadStrongSafe(const QString& path) {
    const std::filesystem::path file = FilePath(path);
    PasswordAnswer answer = AskForFilePassword(
        dialogs_.login, dialogs_.wrongPassword, path, [&](const safe::SecretText& typed) {
            const int result = platform::RunWhileBusy(
                [&] { return model::LoadStrongStore(store_, file, typed.view()); });
            if (result == safe::kStrongOk) {
                return PasswordCheck::kRight;
            }
            // A damaged file is never taken for a wrong password.
            return result == safe::kStrongWrongPassword ? PasswordCheck::kWrong
                                                        : PasswordCheck::kUnreadable;
        });
    switch (answer.check) {
        case PasswordCheck::kRight:
            safe_.password = std::move(answer.password);
            safe_.strong = 1;
            return Loaded::kOpen;
        case PasswordCheck::kUnreadable:
            return Loaded::kFailed;
        case PasswordCheck::kWrong:
            break;
    }
    return Loaded::kRefused;
}

bool FileCommands::AskForMissingPassword() {
    if (!safe_.password.empty()) {
        return true;
    }
    switch (dialog_base::AskProgramQuestion(context_, &window_,
                                            context_.pack.PackText(kTextSetPasswordQuestion))) {
        case platform::kAnswerYes:
            // A cancelled password dialog still saves, then without a password; the strong
            // form has no such thing, so there the save is cancelled.
            SetPassword();
            if (safe_.strong == 1 && safe_.password.empty()) {
                safe_.saveCancelled = 1;
                return false;
            }
            return true;
        case platform::kAnswerNo:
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

bool FileCommands::Write(const QString& path) {
    safe_.modified = 0;
    const std::filesystem::path file = FilePath(path);
    const int written = safe_.strong == 1 ? platform::RunWhileBusy([&] {
        return model::SaveStrongStore(store_, file, safe_.password.view());
    })
                                          : model::SaveStore(store_, file, safe_.password);
    if (written == 0) {
        return true;
    }
    // The changes are not on disk: they stay marked, so that nothing asks to throw them away.
    safe_.modified = 1;
    safe_.saveFailed = 1;
    (void)dialog_base::ShowProgramMessage(context_, &window_,
                                          context_.pack.PackText(kTextCannotSave));
    return false;
}

void FileCommands::Save() {
    safe_.saveCancelled = 0;
    safe_.saveFailed = 0;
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
    const QString initialName =
        context_.settings.GetNoFileMark() == 1 ? QString() : context_.settings.GetLastFilePath();
    if (!AskForMissingPassword()) {
        return;
    }
    platform::FileRequest request;
    request.owner = &window_;
    request.filter = context_.pack.PackText(kTextFilter);
    request.folder = initialName.isEmpty() ? DocumentsFolder() : initialName;
    const std::optional<QString> chosen = context_.services.files.ChooseSave(request);
    if (!chosen) {
        safe_.saveCancelled = 1;
        window_.RefreshList();
        return;
    }
    if (!Write(*chosen)) {
        return;
    }
    context_.settings.SetLastFilePath(*chosen);
    context_.settings.WriteSettings();
    window_.RefreshList();
}

bool FileCommands::Exit() {
    return AskToSaveChanges(kTextNewSafeQuestion, kTextNamedSafeQuestion);
}

void FileCommands::SetPassword() {
    CConfirmationDialog& dialog = dialogs_.confirmation;
    dialog.SetTitle(context_.pack.PackText(kTextPasswordTitle));
    dialog.SetMessage(context_.pack.PackText(kTextPasswordMessage));
    if (dialog.DoModal() != platform::kDialogOk) {
        return;
    }
    safe::SecretText newPassword = dialog.TakeNewPassword();
    if (safe_.strong == 1 && newPassword.empty()) {
        (void)dialog_base::ShowProgramMessage(context_, &window_,
                                              context_.pack.PackText(kTextStrongNeedsPassword));
        return;
    }
    safe_.modified = 1;
    safe_.password = std::move(newPassword);
}

void FileCommands::ToggleStrongProtection() {
    if (safe_.strong == 0) {
        safe_.strong = 1;
        safe_.modified = 1;
        return;
    }
    if (dialog_base::ShowProgramMessage(context_, &window_,
                                        context_.pack.PackText(kTextStrongOffQuestion),
                                        platform::MessageIcon::Warning,
                                        platform::MessageButtons::YesNo) == platform::kAnswerYes) {
        safe_.strong = 0;
        safe_.modified = 1;
    }
}

int FileCommands::ShowFileChoice(int message) {
    CFileChoiceDialog& dialog = dialogs_.fileChoice;
    dialog.SetTitle(context_.pack.PackText(kTextFileChoiceTitle));
    dialog.SetMessage(context_.pack.PackText(message));
    return dialog.DoModal();
}

FileCommands::Startup FileCommands::OpenStartupFile() {
    appearance::AppSettings& settings = context_.settings;
    const QString path = settings.GetLastFilePath();
    if (path.isEmpty()) {
        settings.SetNoFileMark(1);
        const int choice = ShowFileChoice(kTextNoFile);
        if (choice == CFileChoiceDialog::kClose) {
            return Startup::Close;
        }
        if (choice == CFileChoiceDialog::kFindFileManually) {
            Open();
        } else {
            ClearCurrentSafe();
        }
        return Startup::Run;
    }
    switch (LoadSafe(path)) {
        case Loaded::kFailed: {
            const int choice = ShowFileChoice(kTextNoFile);
            if (choice == CFileChoiceDialog::kClose) {
                return Startup::Close;
            }
            if (choice == CFileChoiceDialog::kFindFileManually) {
                Open();
            }
            // Create New File keeps what the failed load left in the entries.
            break;
        }
        case Loaded::kOpen:
        case Loaded::kOpenWithoutPassword:
            settings.SetLastFilePath(path);
            settings.WriteSettings();
            break;
        case Loaded::kRefused:
            store_.Clear();
            window_.FillEntryList();
            safe_.password.clear();
            break;
    }
    return Startup::Run;
}

void FileCommands::ClearCurrentSafe() {
    store_.Clear();
    window_.DeleteAllRows();
    context_.settings.SetNoFileMark(1);
    safe_.password.clear();
}

}  // namespace app
