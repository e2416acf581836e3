// SPDX-License-Identifier: GPL-3.0-or-later
// The file commands' writing of the safe: the offer of the strong form, the save with its wait
// for another writer's lock and its question about a weaker file on disk, and what a save tells
// afterwards.
#include "app/FileCommands.h"
#include "app/SafeFileNames.h"
#include "app/StoreRulesSetting.h"

#include "dialog_base/ProgramMessage.h"
#include "dialogs/password/CBusyDialog.h"
#include "dialogs/password/CFileChangedDialog.h"
#include "model/EntryStore.h"
#include "model/SafeDocument.h"
#include "packs/PackNames.h"
#include "platform/BusyWork.h"
#include "platform/MessageBoxes.h"
#include "settings/LanguagePack.h"
#include "settings_file/Settings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>

#include <atomic>
#include <filesystem>
#include <memory>

namespace app {
namespace {

using packs::Text;

// What a save's wait for another writer's lock and the busy notice tell each other.
struct LockWatch {
    // Both flags are atomic, so they can be set and read from different threads without a lock.
    std::atomic<bool> finished{false};   // the save's work has ended
    std::atomic<bool> cancelled{false};  // Cancel in the notice: stop waiting
};

// Runs a save's work to its end under the busy state.
bool RunToTheEnd(const std::function<void()>& work) {
    (void)platform::RunWhileBusy([&work] {
        work();
        return 0;
    });
    // True reports that the work was not abandoned; this runner has no Cancel of its own, unlike
    // the one used for opening.
    return true;
}
}  // namespace

// Runs before the save, so that a Yes already decides the form this very save writes.
void FileCommands::OfferStrongForm(const QString& path) {
    if (!document_.IsWeak()) {
        return;
    }
    // The user turned the strong form off for this safe, which settles the matter without a
    // question.
    if (safe_.weakChosen == 1) {
        RememberWeakFormSettled(path);
        return;
    }
    const QString canonical = SettingsPath(path);
    if (settings_file::ReadWeakFormSettled(context_.services.settings).contains(canonical)) {
        return;
    }
    // Remembered before the question is shown, so the offer is not repeated for this path,
    // whatever the answer and even if the save then fails.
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
    // With weakChosen at 1 each save comes through here, so the path is added only when absent and
    // the stored list does not grow.
    if (!settled.contains(canonical)) {
        settled << canonical;
        (void)settings_file::WriteWeakFormSettled(settings, settled);
    }
}

// Sets the path, offers the strong form and saves. When the file turns out to have changed on
// disk, the user picks a policy and the save is tried once more. The result goes back both as the
// return value and through the flags in safe_.
bool FileCommands::Write(const QString& path) {
    const std::filesystem::path file = FilePath(path);
    // Save takes no path of its own and writes to the document's, so the path must be set before
    // it.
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
        // Queued to the application object's thread, so onWaiting returns at once and the notice
        // is shown from that thread's event loop.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, watch] {
                // The save may have ended before the queued call gets its turn; then no notice
                // appears. ShowUntil giving false means Cancel, which makes keepWaiting answer
                // false and ends the wait.
                if (!watch->finished.load() &&
                    !dialogs_.busy.ShowUntil(Text::kWaitingForLock,
                                             [watch] { return watch->finished.load(); })) {
                    watch->cancelled.store(true);
                }
            },
            Qt::QueuedConnection);
    };
    options.runLong = [watch](const std::function<void()>& work) {
        // The same options serve a second save after the changed-file question. A finished flag
        // left at true by the first would keep that save's notice from showing.
        watch->finished.store(false);
        watch->cancelled.store(false);
        return RunToTheEnd([&work, &watch] {
            work();
            watch->finished.store(true);
        });
    };
    // The first attempt sets no policy for a changed file, so that the user is asked before
    // anything is merged or overwritten.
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
                // SaveAs returns nothing; its two flags, cleared at its start, give the result.
                return safe_.saveCancelled == 0 && safe_.saveFailed == 0;
            // Closing the dialog without a choice is a cancel: nothing more is written and the
            // changes stay marked.
            default:
                safe_.saveCancelled = 1;
                return false;
        }
        // The same options object goes in again, so leave given for a weaker file in the first
        // attempt still holds and is not asked for twice.
        result = SaveAskingWeaker(path, options);
    }
    if (result == model::SafeResult::kCancelled) {
        // No to the weaker file: nothing written, the changes stay marked.
        safe_.saveCancelled = 1;
        return false;
    }
    if (result == model::SafeResult::kSaved) {
        // The state is brought up to date before the messages and the hook, so whatever runs from
        // them finds the safe already saved.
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
    // AskToSaveChanges reads this flag and stops the New, Open or Exit that wanted the save.
    safe_.saveFailed = 1;
    const QString lock = QString::fromStdString(document_.LockPath().string());
    QString message = context_.pack.PackText(Text::kCannotSave);
    // Only the second save can bring this result here, since the first one's was answered by the
    // dialog above.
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
    // The question compares the file with the strongest form known for it. A document that would
    // save in a legacy form while the record holds kStrong is therefore described as kStrong.
    if (recorded && model::IsWeakerForm(ours, *recorded)) {
        ours = *recorded;
    }
    const settings::LanguagePack& pack = context_.pack;
    // When the form of the file on disk cannot be told, kJwnn stands in for it, in the wording
    // only.
    const QString question =
        pack.PackText(Text::kWeakerOnDiskQuestion,
                      {path, pack.PackText(FormText(found.value_or(model::SafeForm::kJwnn))),
                       pack.PackText(FormText(ours))});
    if (dialog_base::ShowProgramMessage(
            context_, &view_.Window(), question, platform::MessageIcon::kWarning,
            platform::MessageButtons::kYesNo, platform::kAnswerNo) != platform::kAnswerYes) {
        return model::SafeResult::kCancelled;
    }
    // Set in the caller's options, so the consent lasts for a further save that Write makes with
    // them.
    options.acceptWeakerForm = true;
    return document_.Save(options);
}

void FileCommands::TellMerge() {
    const model::MergeSummary& merge = document_.lastMerge();
    if (!merge.merged) {
        return;
    }
    // A merge can change the entries, so the list is refreshed before the message covers it. With
    // conflictPairs at 0 the plain text is used; with 2, the other text is given "2".
    view_.RefreshList();
    const QString message =
        merge.conflictPairs == 0
            ? context_.pack.PackText(Text::kMerged)
            : context_.pack.PackText(Text::kMergedPairs, {QString::number(merge.conflictPairs)});
    (void)dialog_base::ShowProgramMessage(context_, &view_.Window(), message,
                                          platform::MessageIcon::kInformation);
}

void FileCommands::TellLegacyLosses() {
    // LoadSafe and ClearCurrentSafe put lossesTold back to 0, which makes this once per safe and
    // not once per run.
    if (safe_.lossesTold == 1 || document_.FormToSave() == model::SafeForm::kStrong) {
        return;
    }
    // What is still in memory after the save is what the file did not take.
    const model::LegacyLosses losses = model::CountLegacyLosses(document_.store());
    if (losses.None()) {
        return;
    }
    // Set only when there is something to tell. A first save without losses stays silent and
    // leaves 0; if a note is then added, the next save tells of it, and later ones are silent.
    safe_.lossesTold = 1;
    const QString message = context_.pack.PackText(
        Text::kLegacyLosses, {QString::number(losses.notes), QString::number(losses.extraFields),
                              QString::number(losses.versions), QString::number(losses.deletions)});
    (void)dialog_base::ShowProgramMessage(context_, &view_.Window(), message,
                                          platform::MessageIcon::kInformation);
}
}  // namespace app
