// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/BackupCommands.h"

#include "app/CRestoreBackupDialog.h"
#include "app/FileCommands.h"
#include "appearance/AppSettings.h"
#include "dialog_base/MainWindowLink.h"
#include "dialog_base/ProgramMessage.h"
#include "dialogs/password/CheckFilePassword.h"
#include "model/EntryStore.h"
#include "model/SafeDocument.h"
#include "model/SafeForm.h"
#include "model/SafeMerge.h"
#include "packs/PackNames.h"
#include "platform/BusyWork.h"
#include "platform/MessageBoxes.h"
#include "safe/files/BackupCopies.h"
#include "safe/files/ConflictCopies.h"
#include "safe/files/SafeStream.h"
#include "settings/LanguagePack.h"

#include <QFile>

#include <algorithm>
#include <optional>

namespace app {
namespace {

using packs::Text;

// Goes through Qt's file name encoding, so the path holds the bytes the file system knows;
// DisplayPath is the way back, and both must use the same encoding.
std::filesystem::path FilePath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString DisplayPath(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

// How strong the form of a magic protects, as model::FormStrength says; an unknown form 0.
int Strength(const std::string& magic) {
    // A magic that names no known form ranks 0, so in OfferMerge it counts as weaker than a form
    // whose strength is above 0.
    const std::optional<model::SafeForm> form = model::FormOfMagic(magic);
    return form ? model::FormStrength(*form) : 0;
}

}  // namespace

// context_ is this object's own copy; the other arguments are kept as references and must outlive
// it. store_ is bound once, to the store that document holds now.
BackupCommands::BackupCommands(const dialog_base::DialogContext& context,
                               model::SafeDocument& document, model::FormRecord& record,
                               CurrentSafe& safe, dialog_base::MainWindowLink& view,
                               FileCommands& files, dialogs::password::CLoginDialog& login,
                               dialogs::password::CWrongPasswordDialog& wrongPassword)
    : context_(context),
      document_(document),
      store_(document.store()),
      record_(record),
      safe_(safe),
      view_(view),
      files_(files),
      login_(login),
      wrongPassword_(wrongPassword) {}

QString BackupCommands::FormName(const std::string& form) const {
    return context_.pack.PackText(FormTextNumber(form));
}

// Takes the form the next save would write, not the one the file was read in, so OfferMerge
// compares a copy with what the safe is about to become.
std::string BackupCommands::CurrentForm() const {
    return std::string(model::FormMagic(document_.FormToSave()));
}

void BackupCommands::RestoreFromBackup() {
    const appearance::AppSettings& settings = context_.settings;
    // A safe without a file gets an empty path, even when the settings still hold the path of an
    // earlier one. The path is taken before OpenUnnamed, so the strength check at the end still
    // concerns the safe that was current when the command began.
    const bool named = settings.GetNoFileMark() != 1 && !settings.GetLastFilePath().isEmpty();
    const std::string safePath =
        named ? safe::CanonicalSafePath(FilePath(settings.GetLastFilePath())) : std::string();
    std::vector<safe::IndexProblem> problems;
    const std::vector<safe::BackupCopy> copies = safe::CopiesOfSafe(
        safe::ListBackupCopies(document_.environment().BackupFolder(), problems), safePath);
    if (!problems.empty()) {
        // The copies stay listed; only what a damaged line would have said is missing.
        (void)dialog_base::ShowProgramMessage(
            context_, &view_.Window(),
            context_.pack.PackText(Text::kBackupIndexDamaged, {QString::number(problems.size())}),
            platform::MessageIcon::kWarning);
    }
    CRestoreBackupDialog dialog(context_, &view_.Window());
    dialog.SetCopies(copies);
    if (dialog.DoModal() != platform::kDialogOk) {
        return;
    }
    const safe::BackupCopy chosen = dialog.chosen();
    // Asked after the choice, so a cancelled dialog raises no save question, and before
    // OpenUnnamed, while the changes are still in the open safe.
    if (!files_.AskToSaveChanges(packs::Number(Text::kSaveNewSafeBeforeOpen),
                                 packs::Number(Text::kSaveNamedSafeBeforeOpen))) {
        return;
    }
    if (!files_.OpenUnnamed(DisplayPath(document_.environment().BackupFolder() / chosen.name))) {
        return;
    }
    // A restore never downgrades: the copy saves in the strongest form its safe is known in,
    // by the record of forms, the file itself or any of its copies.
    const bool strongBefore =
        record_.Strongest(std::filesystem::path(safePath)) == model::SafeForm::kStrong ||
        model::FormOfFile(std::filesystem::path(safePath)) == model::SafeForm::kStrong ||
        std::any_of(copies.begin(), copies.end(), &safe::IsStrongCopy);
    // One strong copy in the list is enough: if an old weak copy is chosen and a newer one is
    // strong, the restored safe still saves strong.
    if (strongBefore) {
        document_.MoveToLegacyForm(false);
        // AfterWrite tests this flag to decide whether to offer the deletion of weak copies.
        safe_.strong = 1;
    }
    view_.RefreshList();
}

// Opens the copy in a document of its own, so the current safe and its password stay as they are.
// Nothing is added to theirs unless the copy opens; an empty result tells OfferMerge that it did
// not.
std::string BackupCommands::ReadConflictCopy(const std::filesystem::path& copy,
                                             model::EntryStore& theirs) {
    const QString name = DisplayPath(copy.filename());
    model::SafeDocument other(document_.environment());
    other.store().SetOutOfMemoryHandler(store_.outOfMemoryHandler());
    other.store().BuildDefaultTypes(
        [this](int number) { return context_.pack.PackTextU16(number); });
    // With no password to try, the first request goes straight to the user.
    bool triedOurs = document_.password().empty();
    bool lastWasOurs = false;  // the last try was the safe's own password, not the user's
    model::OpenOptions options;
    // The callback holds references to the locals here, so options must not outlive this call.
    options.askSecret = [&](const model::SecretRequest& request, safe::SecretText& secret) {
        if (!triedOurs) {
            // The copy of another machine mostly has the same password.
            triedOurs = true;
            lastWasOurs = true;
            secret = document_.password();
            return true;
        }
        // Hides the failure of a password the user did not type. When the safe's own password
        // fails, the first login appears without a wrong-password notice; when the user's answer
        // then fails, lastWasOurs is false and the notice is due.
        const bool afterWrong = request.afterWrong && !lastWasOurs;
        lastWasOurs = false;
        return dialogs::password::AskSafePassword(login_, wrongPassword_, name, afterWrong, secret);
    };
    options.runLong = [](const std::function<void()>& work) {
        (void)platform::RunWhileBusy([&] {
            work();
            return 0;
        });
        return true;
    };
    if (other.Open(copy, options) != model::SafeResult::kOpened) {
        return {};
    }
    // The entries move over to the caller's store because other ends with this call.
    for (const model::Entry& entry : other.store().entries()) {
        theirs.Append(entry);
    }
    return std::string(model::FormMagic(*other.readForm()));
}

void BackupCommands::OfferConflictMerges(const QString& path) {
    const std::string safePath = safe::CanonicalSafePath(FilePath(path));
    // Each merge reads the store afresh, so entries taken from one copy already count as present
    // when the next copy is compared.
    for (const safe::ConflictCopy& copy : safe::FindConflictCopies(FilePath(path))) {
        OfferMerge(copy.path, safePath);
    }
}

void BackupCommands::OfferMerge(const std::filesystem::path& copy, const std::string& safePath) {
    model::EntryStore theirs;
    theirs.SetOutOfMemoryHandler(store_.outOfMemoryHandler());
    theirs.BuildDefaultTypes([this](int number) { return context_.pack.PackTextU16(number); });
    const std::string form = ReadConflictCopy(copy, theirs);
    if (form.empty()) {
        (void)dialog_base::ShowProgramMessage(
            context_, &view_.Window(),
            context_.pack.PackText(Text::kConflictCopyUnreadable, {DisplayPath(copy)}),
            platform::MessageIcon::kWarning);
        return;
    }
    model::MergedEntries merged = model::MergeEntriesTwoWay(store_.entries(), theirs.entries());
    const std::size_t before = store_.EntryCount();
    // Relies on the merged list beginning with all the safe's own entries, in order. With 10
    // entries here and 13 merged, taken is 3, and the loop below appends indices 10 to 12.
    const std::size_t taken = merged.entries.size() - before;
    const std::string ours = CurrentForm();
    const bool weaker = Strength(form) < Strength(ours);
    const QString question =
        (weaker ? context_.pack.PackText(Text::kWeakerCopyWarning, {FormName(form), FormName(ours)})
                : QString()) +
        context_.pack.PackText(Text::kConflictCopyQuestion,
                               {DisplayPath(copy), FormName(form), QString::number(taken)});
    // A weaker copy turns the question into a warning with No as the preset answer. Any answer but
    // Yes leaves both the safe and the copy untouched.
    if (dialog_base::ShowProgramMessage(
            context_, &view_.Window(), question,
            weaker ? platform::MessageIcon::kWarning : platform::MessageIcon::kQuestion,
            platform::MessageButtons::kYesNo,
            weaker ? platform::kAnswerNo : platform::kAnswerYes) != platform::kAnswerYes) {
        return;
    }
    if (taken == 0) {
        // The safe holds all the copy has: nothing waits for a save.
        (void)safe::SafeStream::MoveToBackupFolder(copy, std::filesystem::path(safePath),
                                                   document_.environment());
        return;
    }
    for (std::size_t i = before; i < merged.entries.size(); ++i) {
        store_.Append(std::move(merged.entries[i]));
    }
    safe_.modified = 1;
    // The copy stays where it is until AfterWrite, because up to then the entries taken from it
    // are in the safe's memory but not in its file.
    mergedCopies_.push_back(copy);
    mergedInto_ = safePath;
    view_.RefreshList();
}

void BackupCommands::AfterWrite(const QString& path) {
    const std::string safePath = safe::CanonicalSafePath(FilePath(path));
    // Both sides are canonical paths, so two spellings of one file match. A save to a different
    // path moves nothing and keeps the list waiting.
    if (!mergedCopies_.empty() && mergedInto_ == safePath) {
        for (const std::filesystem::path& copy : mergedCopies_) {
            (void)safe::SafeStream::MoveToBackupFolder(copy, FilePath(path),
                                                       document_.environment());
        }
        mergedCopies_.clear();
    }
    if (safe_.strong == 1) {
        OfferToDeleteWeakCopies(safePath);
    }
}

void BackupCommands::OfferToDeleteWeakCopies(const std::string& safePath) {
    if (askedAboutWeakCopies_.count(safePath) != 0) {
        return;
    }
    const std::vector<safe::BackupCopy> weak =
        safe::WeakCopiesOf(document_.environment().BackupFolder(), safePath);
    if (weak.empty()) {
        return;
    }
    // Marked before the question, so No counts as an answer too and the safe is not asked about
    // again while this object lives. A safe without weak copies returns earlier, unmarked, and can
    // still be asked about at a later save.
    askedAboutWeakCopies_.insert(safePath);
    if (dialog_base::AskProgramQuestion(
            context_, &view_.Window(),
            context_.pack.PackText(Text::kDeleteWeakCopiesQuestion, {QString::number(weak.size())}),
            platform::MessageButtons::kYesNo, platform::kAnswerNo) == platform::kAnswerYes) {
        (void)safe::PruneWeakCopies(document_.environment().BackupFolder(), safePath);
    }
}

}  // namespace app
