// SPDX-License-Identifier: GPL-3.0-or-later
#include "appearance/AppSettings.h"
#include "model/StoreFile.h"
#include "packs/PackNames.h"
#include "platform/ReportList.h"
#include "res/LoginDialogTemplate.h"
#include "safe/files/BackupCopies.h"
#include "safe/files/SafeStream.h"
#include "safe/forms/StrongSafeFile.h"
#include "tests/app/MainWindowFixture.h"

#include <QFile>

#include <algorithm>
#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing_support::AnswerLogin;
using testing_support::Press;
using testing_support::RunMenuCommand;
using testing_support::TapRow;

// Runs the restore command and the merge of a conflict copy through the main window, with the
// user's answers scripted in advance. A test writes its safes, remembers one path and queues the
// logins; Run then opens the window on that safe and calls the test's checks. What a dialog or
// message will be answered must be queued before the step that shows it, because that step does
// not return until the dialog is done. The checks compare three shared things: the entries in the
// fixture's store, the flags of the current safe and the copies in the backup folder.
constexpr int kRestoreTemplate = 175;
constexpr int kCopyList = 1751;
// Hidden while copies are listed, and shown in place of the list when there are none.
constexpr int kNoCopies = 1752;
// The marker stands between the stem and the extension of mine.vlt, and the file lies in the same
// folder. Opening mine.vlt is enough for the program to find it.
const QString kConflictName = QStringLiteral("mine.sync-conflict-20231221-133005-ABCDE27.vlt");

// Goes through Qt's own file name encoding, so the bytes are those QFile uses for the same name,
// also with letters outside ASCII.
std::filesystem::path FilePath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// Adds what the fixture needs to look behind the window: the backup index, and strong safes
// written without the program's save command. The helpers use the document's own environment, so
// they see the same backup folder as the window.
class BackupCommands : public testing_support::MainWindowTest {
  protected:
    // The backup folder of the test's document.
    [[nodiscard]] std::filesystem::path BackupFolder() const {
        return document.environment().BackupFolder();
    }
    // The copies of a safe as the backup folder's index knows them.
    [[nodiscard]] std::vector<safe::BackupCopy> CopiesOf(const QString& path) const {
        // Damaged index lines are collected here and dropped; the test on damage checks them
        // through the message the user gets.
        std::vector<safe::IndexProblem> problems;
        return safe::CopiesOfSafe(safe::ListBackupCopies(BackupFolder(), problems),
                                  safe::CanonicalSafePath(FilePath(path)));
    }

    // Writes a strong safe of Login entries with these titles.
    QString WriteStrongSafe(const QString& name, const std::vector<std::u16string>& titles,
                            const std::u16string& password) {
        // The types must be built before an entry can be made, since MakeEntry picks its type by
        // index.
        model::EntryStore written;
        written.BuildDefaultTypes([this](int number) { return pack.PackTextU16(number); });
        for (const std::u16string& title : titles) {
            written.Append(written.MakeEntry(0));
            // Value 0 of an entry is its title, which Titles reads back from the same place.
            written.EntryAt(written.EntryCount() - 1).values.Set(0, title);
        }
        const QString path = test.folder() + u'/' + name;
        // Saving over an existing file with this environment leaves a copy of the old file in the
        // backup folder, which the restore tests count on. The check is an EXPECT because an
        // ASSERT cannot stand in a function that returns a value.
        EXPECT_EQ(model::SaveStrongStore(written, FilePath(path), password, document.environment()),
                  0);
        return path;
    }
    // Reads the store the window works on, in the store's own order, not the rows as the list
    // shows them.
    QStringList Titles() const {
        QStringList titles;
        for (const model::Entry& entry : store.entries()) {
            titles << QString::fromStdU16String(std::u16string(entry.values.at(0)));
        }
        return titles;
    }
};

// A copy of another safe is put in the same folder, so exactly two rows show that the list is
// filtered by safe and not just filled with what the folder holds.
TEST_F(BackupCommands, RestoreListsTheSafesCopiesNewestFirstAndOpensTheChosenOneUnnamed) {
    // Saving over the old safe leaves its copy; opening the new one another.
    const QString path = WriteSafe(QStringLiteral("mine.vlt"), {{0, {u"old"}, u""}}, u"pw");
    WriteSafe(QStringLiteral("other.vlt"), {{0, {u"other"}, u""}}, u"pw");
    // Success is 1 here, while the strong save and load report it as 0. Without this copy the
    // filter would go untested.
    ASSERT_EQ(safe::SafeStream::MakeBackupCopy(
                  FilePath(test.folder() + QStringLiteral("/other.vlt")), document.environment()),
              1);
    WriteSafe(QStringLiteral("mine.vlt"), {{0, {u"new"}, u""}}, u"pw");
    RememberFile(path);
    AnswerLogin(test.ui, QStringLiteral("pw"));
    // With an empty path the window opens the remembered file, which takes the login queued above.
    Run(QString(), [&](app::CMainDialog& main) {
        EXPECT_EQ(Titles(), QStringList{QStringLiteral("new")});
        const std::vector<safe::BackupCopy> copies = CopiesOf(path);
        // Index 0 is the copy made by opening, with "new" in it; index 1 is the one left by the
        // save, with "old".
        ASSERT_EQ(copies.size(), 2U) << "the save's copy and the opening's";
        test.ui.OnDialog(kRestoreTemplate, [&](platform::Dialog& d) {
            EXPECT_EQ(d.windowTitle(), Text(packs::Text::kRestoreTitle));
            auto* list = d.ControlAs<platform::ReportList>(kCopyList);
            ASSERT_EQ(list->RowCount(), 2);
            // The time is one string cut in two for the columns: characters 0 to 9 are the day,
            // character 10 is a separator and is dropped, and the rest from 11 on is the time of
            // day.
            const QString time = QString::fromStdString(copies[1].time);
            EXPECT_EQ(list->Cell(1, 0), time.left(10));
            EXPECT_EQ(list->Cell(1, 1), time.mid(11));
            EXPECT_EQ(list->Cell(1, 2), Text(packs::Text::kCopyFormOlder));
            EXPECT_FALSE(d.Control(kNoCopies)->isVisible());
            // Row 0 holds what is already open, so only row 1 can show that the entries were
            // replaced.
            TapRow(d, kCopyList, 1);
            Press(d, 1);
        });
        // The copy is opened with a login of its own, although the open safe has the same
        // password.
        AnswerLogin(test.ui, QStringLiteral("pw"));
        RunMenuCommand(main, packs::Command::kRestoreFromBackup);
        EXPECT_EQ(Titles(), QStringList{QStringLiteral("old")});
        EXPECT_EQ(appSettings.GetNoFileMark(), 1) << "a restored safe is unnamed";
        EXPECT_EQ(main.currentSafe().modified, 1);
        // Neither the open safe nor the chosen copy is strong, so the form stays as it is. The
        // next two tests cover the cases where it does not.
        EXPECT_EQ(main.currentSafe().strong, 0);
        // The chosen copy was not copied again by its opening.
        EXPECT_EQ(CopiesOf(path).size(), 2U);
    });
}

// The entries come from the chosen copy, but the form does not: an older copy restored over a
// strong safe must still be saved strong.
TEST_F(BackupCommands, ARestoredOlderCopyOfAStrongSafeSavesStrong) {
    const QString path = WriteSafe(QStringLiteral("mine.vlt"), {{0, {u"old"}, u""}}, u"pw");
    // Replaces the older file, which becomes the older copy in row 1; opening the strong file then
    // adds the strong copy in row 0.
    WriteStrongSafe(QStringLiteral("mine.vlt"), {u"new"}, u"pw");
    RememberFile(path);
    AnswerLogin(test.ui, QStringLiteral("pw"));
    Run(QString(), [&](app::CMainDialog& main) {
        ASSERT_EQ(main.currentSafe().strong, 1);
        test.ui.OnDialog(kRestoreTemplate, [&](platform::Dialog& d) {
            auto* list = d.ControlAs<platform::ReportList>(kCopyList);
            ASSERT_EQ(list->RowCount(), 2);
            EXPECT_EQ(list->Cell(0, 2), Text(packs::Text::kCopyFormStrong));
            EXPECT_EQ(list->Cell(1, 2), Text(packs::Text::kCopyFormOlder));
            TapRow(d, kCopyList, 1);
            Press(d, 1);
        });
        AnswerLogin(test.ui, QStringLiteral("pw"));
        RunMenuCommand(main, packs::Command::kRestoreFromBackup);
        EXPECT_EQ(Titles(), QStringList{QStringLiteral("old")});
        EXPECT_EQ(main.currentSafe().strong, 1) << "a restore never downgrades";
    });
}

// Here the open safe and both copies are of the older form, so the form record is the one place
// that says strong.
TEST_F(BackupCommands, ARestoreFollowsTheRecordedStrongestFormWhenNoCopyIsStrong) {
    const QString path = WriteSafe(QStringLiteral("mine.vlt"), {{0, {u"old"}, u""}}, u"pw");
    WriteSafe(QStringLiteral("mine.vlt"), {{0, {u"new"}, u""}}, u"pw");
    RememberFile(path);
    AnswerLogin(test.ui, QStringLiteral("pw"));
    Run(QString(), [&](app::CMainDialog& main) {
        // Starting from 0 shows that the 1 at the end comes from the restore.
        ASSERT_EQ(main.currentSafe().strong, 0);
        // Meanwhile the safe was saved strong elsewhere, and its file is gone.
        formRecord.Set(model::CanonicalSafePath(FilePath(path)), model::SafeForm::kStrong);
        // With the file gone, its form on disk cannot decide the outcome either.
        ASSERT_TRUE(QFile::remove(path));
        test.ui.OnDialog(kRestoreTemplate, [&](platform::Dialog& d) {
            TapRow(d, kCopyList, 1);
            Press(d, 1);
        });
        AnswerLogin(test.ui, QStringLiteral("pw"));
        RunMenuCommand(main, packs::Command::kRestoreFromBackup);
        EXPECT_EQ(Titles(), QStringList{QStringLiteral("old")});
        EXPECT_EQ(main.currentSafe().strong, 1);
    });
}

TEST_F(BackupCommands, DamagedIndexLinesAreNamedAndTheCopiesStillListed) {
    const QString path = WriteSafe(QStringLiteral("mine.vlt"), {{0, {u"old"}, u""}}, u"pw");
    WriteSafe(QStringLiteral("mine.vlt"), {{0, {u"new"}, u""}}, u"pw");
    RememberFile(path);
    AnswerLogin(test.ui, QStringLiteral("pw"));
    Run(QString(), [&](app::CMainDialog& main) {
        QFile index(QFile::decodeName(
            QByteArray::fromStdString(safe::BackupIndexPath(BackupFolder()).string())));
        // Appending keeps the lines of the two real copies, which must still be listed.
        ASSERT_TRUE(index.open(QIODevice::Append));
        // Two bad lines of different kinds: one starts like a record, the other has no tab at all.
        // The message must count both, hence the "2" below.
        index.write("copy\tbroken\nnot a line at all\n");
        // Closing writes out QFile's buffer; the command reads the index from disk.
        index.close();
        test.ui.OnMessage(platform::kAnswerOk, [&](const platform::MessageRequest& request) {
            EXPECT_EQ(request.text,
                      pack.PackText(packs::Text::kBackupIndexDamaged, {QStringLiteral("2")}));
        });
        test.ui.OnDialog(kRestoreTemplate, [&](platform::Dialog& d) {
            EXPECT_EQ(d.ControlAs<platform::ReportList>(kCopyList)->RowCount(), 2);
            // Button 2 leaves the dialog without a restore, so "new" stays loaded.
            Press(d, 2);
        });
        RunMenuCommand(main, packs::Command::kRestoreFromBackup);
        EXPECT_EQ(Titles(), QStringList{QStringLiteral("new")});
    });
}

TEST_F(BackupCommands, WithoutCopiesTheDialogSaysSoAndOpenDoesNothing) {
    RunEmpty([&](app::CMainDialog& main) {
        test.ui.OnDialog(kRestoreTemplate, [&](platform::Dialog& d) {
            EXPECT_TRUE(d.Control(kNoCopies)->isVisible());
            EXPECT_FALSE(d.Control(kCopyList)->isVisible());
            // With no row to choose, button 1 must leave the dialog open, so button 2 is needed to
            // end it.
            Press(d, 1);
            EXPECT_TRUE(d.isVisible()) << "Open chooses nothing";
            Press(d, 2);
        });
        RunMenuCommand(main, packs::Command::kRestoreFromBackup);
        // Shows that the dialog did appear. If it had not, the checks in its handler would have
        // been skipped without a failure.
        EXPECT_EQ(test.ui.Remaining(), 0U);
    });
}

TEST_F(BackupCommands, AnUnnamedSafeListsNoCopyThatLacksAnIndexLine) {
    // A copy of an unknown safe, as an older version left it: no line names its safe, so its
    // path is as empty as an unnamed safe's, and still it is no copy of this one.
    std::filesystem::create_directories(BackupFolder());
    {
        QFile copy(QFile::decodeName(
            QByteArray::fromStdString((BackupFolder() / "21122003-013005.vlt").string())));
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write("JWNN");
    }
    std::vector<safe::IndexProblem> problems;
    // The listing does find the file, so the empty list in the dialog comes from the match by safe
    // and not from a missing copy.
    ASSERT_EQ(safe::ListBackupCopies(BackupFolder(), problems).size(), 1U);
    RunEmpty([&](app::CMainDialog& main) {
        test.ui.OnDialog(kRestoreTemplate, [&](platform::Dialog& d) {
            EXPECT_TRUE(d.Control(kNoCopies)->isVisible());
            EXPECT_EQ(d.ControlAs<platform::ReportList>(kCopyList)->RowCount(), 0);
            Press(d, 2);
        });
        RunMenuCommand(main, packs::Command::kRestoreFromBackup);
        EXPECT_EQ(test.ui.Remaining(), 0U);
        EXPECT_EQ(store.EntryCount(), 0U);
    });
}

TEST_F(BackupCommands, AConflictCopyIsOfferedMergedAndMovedToTheBackupFolderOnceSaved) {
    // The entry "both" is in each file and must appear once after the merge: two and two entries
    // give three, not four.
    const QString path = WriteStrongSafe(QStringLiteral("mine.vlt"), {u"both", u"ours"}, u"pw");
    const QString conflict = WriteStrongSafe(kConflictName, {u"both", u"theirs"}, u"pw");
    RememberFile(path);
    // One login is enough, as the conflict copy has the same password.
    AnswerLogin(test.ui, QStringLiteral("pw"));
    test.ui.OnMessage(platform::kAnswerYes, [&](const platform::MessageRequest& request) {
        EXPECT_EQ(request.text, pack.PackText(packs::Text::kConflictCopyQuestion,
                                              {conflict, Text(packs::Text::kCopyFormStrong),
                                               QStringLiteral("1")}));
        EXPECT_EQ(request.defaultAnswer, platform::kAnswerYes);
        EXPECT_EQ(request.buttons, platform::MessageButtons::kYesNo);
    });
    Run(QString(), [&](app::CMainDialog& main) {
        EXPECT_EQ(Titles(), (QStringList{QStringLiteral("both"), QStringLiteral("ours"),
                                         QStringLiteral("theirs")}));
        // The merge has changed the entries in memory only; the save below writes them and then
        // moves the copy away.
        EXPECT_EQ(main.currentSafe().modified, 1);
        EXPECT_TRUE(QFile::exists(conflict)) << "the copy stays until the merge is saved";
        RunMenuCommand(main, packs::Command::kSave);
        EXPECT_FALSE(QFile::exists(conflict));
    });
    const std::vector<safe::BackupCopy> copies = CopiesOf(path);
    // Stops here if the list is empty, since front() on an empty vector is undefined.
    ASSERT_FALSE(copies.empty());
    // The newest copy of the safe is the moved conflict copy, whole.
    const std::filesystem::path moved = BackupFolder() / copies.front().name;
    model::EntryStore read;
    read.BuildDefaultTypes([this](int number) { return pack.PackTextU16(number); });
    ASSERT_EQ(model::LoadStrongStore(read, moved, u"pw"), 0);
    // Two entries, not the merged three: the copy was moved as it was, not written anew.
    ASSERT_EQ(read.EntryCount(), 2U);
    EXPECT_EQ(read.EntryAt(1).values.at(0), std::u16string_view(u"theirs"));
}

TEST_F(BackupCommands, AWeakerConflictCopyIsOfferedWithAWarningAndNoAsTheDefault) {
    const QString path = WriteStrongSafe(QStringLiteral("mine.vlt"), {u"ours"}, u"pw");
    const QString conflict = WriteSafe(kConflictName, {{0, {u"theirs"}, u""}}, u"pw");
    RememberFile(path);
    AnswerLogin(test.ui, QStringLiteral("pw"));
    test.ui.OnMessage(platform::kAnswerNo, [&](const platform::MessageRequest& request) {
        // The warning and the usual question are joined into one text. The warning names the
        // copy's form first, then the safe's stronger one.
        EXPECT_EQ(
            request.text,
            pack.PackText(packs::Text::kWeakerCopyWarning,
                          {Text(packs::Text::kCopyFormOlder), Text(packs::Text::kCopyFormStrong)}) +
                pack.PackText(packs::Text::kConflictCopyQuestion,
                              {conflict, Text(packs::Text::kCopyFormOlder), QStringLiteral("1")}));
        EXPECT_EQ(request.defaultAnswer, platform::kAnswerNo);
    });
    Run(QString(), [&](app::CMainDialog& main) {
        EXPECT_EQ(Titles(), QStringList{QStringLiteral("ours")});
        // After No the safe is as it was opened: no entry taken over and nothing to save.
        EXPECT_EQ(main.currentSafe().modified, 0);
    });
    // A refused copy stays beside the safe instead of moving to the backup folder.
    EXPECT_TRUE(QFile::exists(conflict));
}

TEST_F(BackupCommands, AConflictCopyWithAnotherPasswordOpensWithItsOwnLogin) {
    const QString path = WriteSafe(QStringLiteral("mine.vlt"), {{0, {u"ours"}, u""}}, u"pw");
    WriteSafe(kConflictName, {{0, {u"theirs"}, u""}}, u"changed");
    RememberFile(path);
    AnswerLogin(test.ui, QStringLiteral("pw"));
    // Queued in the order they are asked for: the safe's password first, then the copy's, after
    // "pw" has failed to open it.
    AnswerLogin(test.ui, QStringLiteral("changed"));
    test.ui.OnMessage(platform::kAnswerYes);
    Run(QString(), [&](app::CMainDialog&) {
        EXPECT_EQ(Titles(), (QStringList{QStringLiteral("ours"), QStringLiteral("theirs")}));
        // Counts the login dialogs among all that ran. A single one would mean that the copy was
        // opened without asking for its password.
        EXPECT_EQ(std::count(test.ui.DialogsRun().begin(), test.ui.DialogsRun().end(),
                             res::login::kTemplate.id),
                  2)
            << "the safe's login, then the copy's";
    });
}

}  // namespace
