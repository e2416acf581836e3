// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FileCommands.h"
#include "app/StoreRulesSetting.h"

#include "appearance/AppSettings.h"
#include "dialog_base/ProgramMessage.h"
#include "dialogs/password/CBusyDialog.h"
#include "dialogs/password/CConfirmationDialog.h"
#include "dialogs/password/CFileChangedDialog.h"
#include "dialogs/password/CFileChoiceDialog.h"
#include "dialogs/password/CLoginDialog.h"
#include "dialogs/password/CWrongPasswordDialog.h"
#include "dialogs/password/CheckFilePassword.h"
#include "model/EntryStore.h"
#include "model/SafeDocument.h"
#include "model/StoreFile.h"
#include "packs/PackNames.h"
#include "platform/BusyWork.h"
#include "platform/FileChooser.h"
#include "platform/MessageBoxes.h"
#include "safe/files/BackupEnvironment.h"
#include "safe/forms/StrongSafeFile.h"
#include "settings/LanguagePack.h"
#include "settings_file/Settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

#include <atomic>
#include <filesystem>
#include <memory>

namespace app {
namespace {

using packs::Text;

// The settings value that lists the safe files whose weak form the user settled.

// Where the file chooser starts for a safe that has no file yet: the user's documents folder, as
// the safe's environment knows it.
QString DocumentsFolder(const model::SafeDocument& document) {
    return QString::fromStdU16String(document.environment().documentsFolder.u16string());
}

std::filesystem::path FilePath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// The safe file as the settings know it: its canonical path.
QString SettingsPath(const QString& path) {
    return QFile::decodeName(
        QByteArray::fromStdString(model::CanonicalSafePath(FilePath(path)).native()));
}

// A form's name in the messages.
Text FormText(model::SafeForm form) {
    switch (form) {
        case model::SafeForm::kStrong:
            return Text::kFormStrong;
        case model::SafeForm::kJwcc:
            return Text::kFormJwcc;
        case model::SafeForm::kJwnc:
            return Text::kFormJwnc;
        case model::SafeForm::kJwnn:
            break;
    }
    return Text::kFormJwnn;
}

// What a save's wait for another writer's lock and the busy notice tell each other.
struct LockWatch {
    std::atomic<bool> finished{false};   // the save's work has ended
    std::atomic<bool> cancelled{false};  // Cancel in the notice: stop waiting
};

// Runs a save's work to its end under the busy state.
bool RunToTheEnd(const std::function<void()>& work) {
    (void)platform::RunWhileBusy([&work] {
        work();
        return 0;
    });
    return true;
}

}  // namespace

FileCommands::FileCommands(const dialog_base::DialogContext& context, model::SafeDocument& document,
                           model::FormRecord& record, CurrentSafe& safe,
                           dialog_base::MainWindowLink& view, const Dialogs& dialogs)
    : context_(context),
      document_(document),
      record_(record),
      safe_(safe),
      view_(view),
      dialogs_(dialogs) {}

bool FileCommands::AskToSaveChanges(int noFileText, int namedText) {
    const appearance::AppSettings& settings = context_.settings;
    if (safe_.modified == 0 ||
        (settings.GetNoFileMark() == 1 && document_.store().EntryCount() == 0)) {
        return true;
    }
    const QString question = settings.GetNoFileMark() == 1
                                 ? context_.pack.PackText(noFileText)
                                 : context_.pack.PackText(namedText, {settings.GetLastFilePath()});
    switch (dialog_base::AskProgramQuestion(context_, &view_.Window(), question)) {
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
    if (!AskToSaveChanges(packs::Number(Text::kSaveNewSafeQuestion),
                          packs::Number(Text::kSaveNamedSafeQuestion))) {
        return;
    }
    ClearCurrentSafe();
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
    if (context_.settings.GetNoFileMark() == 1) {
        request.folder = DocumentsFolder(document_);
    }
    const std::optional<QString> chosen = context_.services.files.ChooseOpen(request);
    if (chosen) {
        const QString& path = *chosen;
        safe_.modified = 0;
        switch (LoadSafe(path)) {
            case Loaded::kFailed: {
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
                context_.settings.SetLastFilePath(path);
                context_.settings.WriteSettings();
                Opened(path);
                break;
            case Loaded::kRefused:
                ClearCurrentSafe();
                break;
        }
    }
    view_.RefreshList();
}

FileCommands::Loaded FileCommands::LoadSafe(const QString& path) {
    const std::filesystem::path file = FilePath(path);
    model::OpenOptions options;
    options.askSecret = [this, &path](const model::SecretRequest& request,
                                      safe::SecretText& secret) {
        return dialogs::password::AskSafePassword(dialogs_.login, dialogs_.wrongPassword, path,
                                                  request.afterWrong, secret);
    };
    options.record = &record_;
    // The key derivation of a strong file may be abandoned with Cancel.
    options.runLong = [this](const std::function<void()>& work) { return dialogs_.busy.Run(work); };
    model::SafeResult result = document_.Open(file, options);
    if (result == model::SafeResult::kWeakerThanBefore) {
        if (!AcceptWeakerForm(path)) {
            return Loaded::kRefused;
        }
        options.acceptWeakerForm = true;
        result = document_.Open(file, options);
    }
    switch (result) {
        case model::SafeResult::kOpened:
            safe_.strong = document_.readForm() == model::SafeForm::kStrong ? 1 : 0;
            safe_.weakChosen = 0;
            safe_.lossesTold = 0;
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
    if (!now || !before) {
        return false;
    }
    const settings::LanguagePack& pack = context_.pack;
    const QString question =
        pack.PackText(Text::kWeakerFormQuestion,
                      {path, pack.PackText(FormText(*now)), pack.PackText(FormText(*before))});
    return dialog_base::ShowProgramMessage(
               context_, &view_.Window(), question, platform::MessageIcon::kWarning,
               platform::MessageButtons::kYesNo, platform::kAnswerNo) == platform::kAnswerYes;
}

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
            if (safe_.strong == 1 && document_.password().empty()) {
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

void FileCommands::OfferStrongForm(const QString& path) {
    if (!document_.IsWeak()) {
        return;
    }
    if (safe_.weakChosen == 1) {
        RememberWeakFormSettled(path);
        return;
    }
    const QString canonical = SettingsPath(path);
    if (settings_file::ReadWeakFormSettled(context_.services.settings).contains(canonical)) {
        return;
    }
    RememberWeakFormSettled(path);
    if (dialog_base::AskProgramQuestion(
            context_, &view_.Window(),
            context_.pack.PackText(Text::kStrongOffer, {QFileInfo(path).fileName()}),
            platform::MessageButtons::kYesNo, platform::kAnswerYes) == platform::kAnswerYes) {
        document_.MoveToLegacyForm(false);
        safe_.strong = 1;
    }
}

void FileCommands::RememberWeakFormSettled(const QString& path) {
    const QString canonical = SettingsPath(path);
    settings_file::SettingsStore& settings = context_.services.settings;
    QStringList settled = settings_file::ReadWeakFormSettled(settings);
    if (!settled.contains(canonical)) {
        settled << canonical;
        (void)settings_file::WriteWeakFormSettled(settings, settled);
    }
}

bool FileCommands::Write(const QString& path) {
    const std::filesystem::path file = FilePath(path);
    if (document_.path() != file) {
        document_.SetPath(file);
    }
    OfferStrongForm(path);
    model::SaveOptions options;
    options.record = &record_;
    options.rules = StoreRulesOf(context_.services.settings);
    // Another writer's lock is waited for under the busy notice (from the wait's first second),
    // whose Cancel ends the wait; once the lock is taken the save runs to its end.
    const auto watch = std::make_shared<LockWatch>();
    options.lockWait.keepWaiting = [watch] { return !watch->cancelled.load(); };
    options.lockWait.onWaiting = [this, watch] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, watch] {
                if (!watch->finished.load() &&
                    !dialogs_.busy.ShowUntil(Text::kWaitingForLock,
                                             [watch] { return watch->finished.load(); })) {
                    watch->cancelled.store(true);
                }
            },
            Qt::QueuedConnection);
    };
    options.runLong = [watch](const std::function<void()>& work) {
        watch->finished.store(false);
        watch->cancelled.store(false);
        return RunToTheEnd([&work, &watch] {
            work();
            watch->finished.store(true);
        });
    };
    model::SafeResult result = SaveAskingWeaker(path, options);
    if (result == model::SafeResult::kChangedOnDisk) {
        dialogs::password::CFileChangedDialog& dialog = dialogs_.fileChanged;
        dialog.SetMessage(
            context_.pack.PackText(Text::kChangedOnDiskQuestion, {QFileInfo(path).fileName()}));
        switch (dialog.DoModal()) {
            case dialogs::password::CFileChangedDialog::kMerge:
                options.onChange = model::ChangePolicy::kMerge;
                break;
            case dialogs::password::CFileChangedDialog::kOverwrite:
                options.onChange = model::ChangePolicy::kOverwrite;
                break;
            case dialogs::password::CFileChangedDialog::kSaveAs:
                SaveAs();
                return safe_.saveCancelled == 0 && safe_.saveFailed == 0;
            default:
                safe_.saveCancelled = 1;
                return false;
        }
        result = SaveAskingWeaker(path, options);
    }
    if (result == model::SafeResult::kCancelled) {
        // No to the weaker file: nothing written, the changes stay marked.
        safe_.saveCancelled = 1;
        return false;
    }
    if (result == model::SafeResult::kSaved) {
        safe_.modified = 0;
        safe_.strong = document_.readForm() == model::SafeForm::kStrong ? 1 : 0;
        TellMerge();
        TellLegacyLosses();
        if (hooks_.written) {
            hooks_.written(path);
        }
        return true;
    }
    // The changes are not on disk: they stay marked, so that nothing asks to throw them away.
    safe_.modified = 1;
    safe_.saveFailed = 1;
    const QString lock = QString::fromStdString(document_.LockPath().string());
    QString message = context_.pack.PackText(Text::kCannotSave);
    if (result == model::SafeResult::kChangedOnDisk) {
        message = context_.pack.PackText(Text::kCannotMerge, {path});
    } else if (result == model::SafeResult::kLockBusy) {
        message = context_.pack.PackText(Text::kLockBusy, {lock});
    } else if (result == model::SafeResult::kLockForeign) {
        message = context_.pack.PackText(Text::kLockForeign, {lock});
    }
    (void)dialog_base::ShowProgramMessage(context_, &view_.Window(), message);
    return false;
}

model::SafeResult FileCommands::SaveAskingWeaker(const QString& path, model::SaveOptions& options) {
    const model::SafeResult result = document_.Save(options);
    if (result != model::SafeResult::kWeakerThanBefore) {
        return result;
    }
    const std::filesystem::path file = FilePath(path);
    const std::optional<model::SafeForm> found = model::FormOfFile(file);
    model::SafeForm ours = document_.FormToSave();
    const std::optional<model::SafeForm> recorded =
        record_.Strongest(model::CanonicalSafePath(file));
    if (recorded && model::IsWeakerForm(ours, *recorded)) {
        ours = *recorded;
    }
    const settings::LanguagePack& pack = context_.pack;
    const QString question =
        pack.PackText(Text::kWeakerOnDiskQuestion,
                      {path, pack.PackText(FormText(found.value_or(model::SafeForm::kJwnn))),
                       pack.PackText(FormText(ours))});
    if (dialog_base::ShowProgramMessage(
            context_, &view_.Window(), question, platform::MessageIcon::kWarning,
            platform::MessageButtons::kYesNo, platform::kAnswerNo) != platform::kAnswerYes) {
        return model::SafeResult::kCancelled;
    }
    options.acceptWeakerForm = true;
    return document_.Save(options);
}

void FileCommands::TellMerge() {
    const model::MergeSummary& merge = document_.lastMerge();
    if (!merge.merged) {
        return;
    }
    view_.RefreshList();
    const QString message =
        merge.conflictPairs == 0
            ? context_.pack.PackText(Text::kMerged)
            : context_.pack.PackText(Text::kMergedPairs, {QString::number(merge.conflictPairs)});
    (void)dialog_base::ShowProgramMessage(context_, &view_.Window(), message,
                                          platform::MessageIcon::kInformation);
}

void FileCommands::TellLegacyLosses() {
    if (safe_.lossesTold == 1 || document_.FormToSave() == model::SafeForm::kStrong) {
        return;
    }
    // What is still in memory after the save is what the file did not take.
    const model::LegacyLosses losses = model::CountLegacyLosses(document_.store());
    if (losses.None()) {
        return;
    }
    safe_.lossesTold = 1;
    const QString message = context_.pack.PackText(
        Text::kLegacyLosses, {QString::number(losses.notes), QString::number(losses.extraFields),
                              QString::number(losses.versions), QString::number(losses.deletions)});
    (void)dialog_base::ShowProgramMessage(context_, &view_.Window(), message,
                                          platform::MessageIcon::kInformation);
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
    request.owner = &view_.Window();
    request.filter = context_.pack.PackText(Text::kSafeFileFilter);
    request.folder = initialName.isEmpty() ? DocumentsFolder(document_) : initialName;
    const std::optional<QString> chosen = context_.services.files.ChooseSave(request);
    if (!chosen) {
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
    if (safe_.strong == 1 && newPassword.empty()) {
        (void)dialog_base::ShowProgramMessage(context_, &view_.Window(),
                                              context_.pack.PackText(Text::kStrongNeedsPassword));
        return;
    }
    safe_.modified = 1;
    document_.SetPassword(std::move(newPassword));
}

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
        safe_.weakChosen = 1;
        safe_.modified = 1;
    }
}

int FileCommands::ShowFileChoice(int message) {
    dialogs::password::CFileChoiceDialog& dialog = dialogs_.fileChoice;
    dialog.SetTitle(context_.pack.PackText(Text::kSafeFileTitle));
    dialog.SetMessage(context_.pack.PackText(message));
    return dialog.DoModal();
}

FileCommands::Startup FileCommands::OpenStartupFile() {
    appearance::AppSettings& settings = context_.settings;
    const QString path = settings.GetLastFilePath();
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
        case Loaded::kOpenWithoutPassword:
            settings.SetLastFilePath(path);
            settings.WriteSettings();
            Opened(path);
            break;
        case Loaded::kRefused:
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
    if (hooks_.opened) {
        hooks_.opened(path);
    }
}

bool FileCommands::OpenUnnamed(const QString& path) {
    safe_.modified = 0;
    const Loaded loaded = LoadSafe(path);
    context_.settings.SetNoFileMark(1);
    if (loaded == Loaded::kOpen || loaded == Loaded::kOpenWithoutPassword) {
        // Saved, it becomes a file of the user's choosing, never the copy it came from.
        document_.SetPath({});
        safe_.modified = 1;
        view_.RefreshList();
        return true;
    }
    if (loaded == Loaded::kFailed) {
        (void)dialog_base::ShowProgramMessage(context_, &view_.Window(),
                                              context_.pack.PackText(Text::kCannotOpen, {path}),
                                              platform::MessageIcon::kWarning);
    }
    document_.Close();
    view_.RefreshList();
    return false;
}

void FileCommands::ClearCurrentSafe() {
    document_.Close();
    view_.DeleteAllRows();
    context_.settings.SetNoFileMark(1);
    safe_.strong = 0;
    safe_.weakChosen = 0;
    safe_.lossesTold = 0;
}

}  // namespace app
