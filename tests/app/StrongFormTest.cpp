// SPDX-License-Identifier: GPL-3.0-or-later
#include "appearance/AppSettings.h"
#include "model/StoreFile.h"
#include "packs/PackNames.h"
#include "res/BusyDialogTemplate.h"
#include "res/ConfirmationDialogTemplate.h"
#include "res/FileChoiceDialogTemplate.h"
#include "res/LoginDialogTemplate.h"
#include "res/MainDialogTemplate.h"
#include "res/WrongPasswordDialogTemplate.h"
#include "safe/forms/StrongSafeFile.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/support/ScriptedUi.h"

#include <QAction>
#include <QFile>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace {

using testing_support::AnswerLogin;
using testing_support::Press;
using testing_support::ProcessEventsUntil;
using testing_support::RunMenuCommand;
using testing_support::Type;

// The strong form from the user's side, with a cheap key derivation so that tests stay fast.
class StrongForm : public testing_support::MainWindowTest {
  protected:
    // Finds the menu item by the command number in its data, so the result does not depend on the
    // language of the menu text. If there is no such item, the test is marked as failed and false
    // is returned.
    static bool Checked(app::CMainDialog& main) {
        for (QAction* item : main.MenuBar()->findChildren<QAction*>()) {
            if (item->data().toInt() == packs::Number(packs::Command::kStrongProtection)) {
                return item->isChecked();
            }
        }
        ADD_FAILURE() << "no strong-protection item";
        return false;
    }
    // Queues one answer that types the same text into both password fields and presses button 1.
    // An empty string is allowed and serves to test the refusal. Call it before the menu command
    // that opens the dialog.
    void SetPasswordTo(const QString& password) {
        test.ui.OnDialog(res::confirmation::kTemplate.id, [password](platform::Dialog& d) {
            Type(d, 1036, password);
            Type(d, 1037, password);
            Press(d, 1);
        });
    }
};

TEST_F(StrongForm, ASafeMovedToTheStrongFormOpensWithItsPasswordOnlyAndMovesBack) {
    const QString path = WriteSafe(QStringLiteral("mine.vlt"), {{0, {u"bank", u"me"}, u"42"}});
    RememberFile(path);
    Run(QString(), [&](app::CMainDialog& main) {
        EXPECT_FALSE(Checked(main));
        RunMenuCommand(main, packs::Command::kStrongProtection);
        EXPECT_TRUE(Checked(main));
        // The move only marks the safe as changed; the file gets its new form at the save below.
        EXPECT_EQ(main.currentSafe().modified, 1);
        // The safe was written without a password, and the strong form needs one, so it is set
        // before the save.
        SetPasswordTo(QStringLiteral("long pass phrase"));
        RunMenuCommand(main, packs::Command::kSetPassword);
        // The copy of the opening is in the older form; the save's would hold the same bytes.
        test.ui.OnMessage(platform::kAnswerNo, [this](const platform::MessageRequest& r) {
            EXPECT_EQ(r.text,
                      pack.PackText(packs::Text::kDeleteWeakCopiesQuestion, {QStringLiteral("1")}));
            EXPECT_EQ(r.defaultAnswer, platform::kAnswerNo);
        });
        RunMenuCommand(main, packs::Command::kSave);
    });
    ASSERT_TRUE(safe::IsStrongSafeFile(QFile::encodeName(path).toStdString()));
    EXPECT_FALSE(ReadFile(path).contains("long pass phrase"));

    // The store outlives a Run. Without clearing it, the entries checked below could be those of
    // the first Run and not the ones read from the file.
    store.Clear();
    // Only the last letter differs in case, so a near miss must be refused as well.
    AnswerLogin(test.ui, QStringLiteral("long pass phrasE"));
    test.ui.OnDialog(res::wrong_password::kTemplate.id,
                     [](platform::Dialog& d) { Press(d, 2); });  // Try again
    AnswerLogin(test.ui, QStringLiteral("long pass phrase"));
    Run(QString(), [&](app::CMainDialog& main) {
        EXPECT_TRUE(Checked(main));
        ASSERT_EQ(store.EntryCount(), 1U);
        EXPECT_EQ(store.EntryAt(0).values.at(1), std::u16string_view(u"me"));
        EXPECT_EQ(store.EntryAt(0).code(), std::u16string_view(u"42"));
        test.ui.OnMessage(platform::kAnswerNo, [this](const platform::MessageRequest& r) {
            EXPECT_EQ(r.text, Text(packs::Text::kStrongOffQuestion));
            EXPECT_EQ(r.defaultAnswer, platform::kAnswerNo) << "Enter keeps the strong form";
        });
        RunMenuCommand(main, packs::Command::kStrongProtection);
        EXPECT_TRUE(Checked(main)) << "No keeps the strong form";
        // The same command again, this time answered with Yes: only now does the item lose its
        // check and the next save write the older form.
        test.ui.OnMessage(platform::kAnswerYes);
        RunMenuCommand(main, packs::Command::kStrongProtection);
        EXPECT_FALSE(Checked(main));
        RunMenuCommand(main, packs::Command::kSave);
    });
    EXPECT_TRUE(ReadFile(path).startsWith("JWCC"));
}

TEST_F(StrongForm, AStrongSafeRefusesTheEmptyPasswordAndNeedsOneToSave) {
    const QString path = test.folder() + QStringLiteral("/new.vlt");
    RunEmpty([&](app::CMainDialog& main) {
        model::Entry entry = store.MakeEntry(1);
        entry.values.Set(0, u"forum");
        // The entry is a local object and counts only once it is appended; with an empty safe
        // there would be nothing to save.
        store.Append(entry);
        EXPECT_TRUE(Checked(main)) << "a new safe starts strong";
        // Turned off and on again, the safe is held to the strong form before its first save.
        test.ui.OnMessage(platform::kAnswerYes);
        // Only one answer is queued for the two commands: turning the protection off asks, turning
        // it on again does not.
        RunMenuCommand(main, packs::Command::kStrongProtection);
        RunMenuCommand(main, packs::Command::kStrongProtection);
        // Without a password the question comes first; No cancels the save of a strong safe.
        test.ui.OnMessage(platform::kAnswerNo);
        // No file chooser is scripted for this attempt, because the password question stops the
        // save before a path is asked for.
        RunMenuCommand(main, packs::Command::kSaveAs);
        EXPECT_EQ(main.currentSafe().saveCancelled, 1);
        SetPasswordTo(QStringLiteral("pw"));
        RunMenuCommand(main, packs::Command::kSetPassword);
        // The empty password is typed and confirmed, then refused with a message. The document
        // must keep pw, the password set just before.
        SetPasswordTo(QString());
        test.ui.OnMessage(platform::kAnswerOk, [this](const platform::MessageRequest& r) {
            EXPECT_EQ(r.text, Text(packs::Text::kStrongNeedsPassword));
        });
        RunMenuCommand(main, packs::Command::kSetPassword);
        EXPECT_EQ(main.document().password(), std::u16string_view(u"pw"));
        test.ui.OnFileChooser(path);
        RunMenuCommand(main, packs::Command::kSaveAs);
        RunMenuCommand(main, packs::Command::kNewSafe);
        EXPECT_TRUE(Checked(main)) << "a new safe starts strong";
    });
    EXPECT_TRUE(safe::IsStrongSafeFile(QFile::encodeName(path).toStdString()));
}

TEST_F(StrongForm, ADamagedStrongFileIsAFailedLoadNeverAWrongPassword) {
    const QString path = test.folder() + QStringLiteral("/damaged.vlt");
    // A store of its own writes the file, so the fixture's store holds nothing that could be taken
    // for loaded entries. The types are built first, because MakeEntry needs type 0.
    model::EntryStore written;
    written.BuildDefaultTypes([this](int number) { return pack.PackTextU16(number); });
    written.Append(written.MakeEntry(0));
    written.EntryAt(0).values.Set(0, u"x");
    ASSERT_EQ(model::SaveStrongStore(written, QFile::encodeName(path).toStdString(), u"pw",
                                     document.environment()),
              0);
    QByteArray bytes = ReadFile(path);
    // Flips the lowest bit of the last byte, so 0x41 would become 0x40. Length and beginning stay
    // as they were and the password typed later is the right one, which leaves the damage as the
    // only reason to fail.
    bytes[bytes.size() - 1] = static_cast<char>(bytes[bytes.size() - 1] ^ 0x01);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    RememberFile(path);
    AnswerLogin(test.ui, QStringLiteral("pw"));
    // The file choice is the answer to a failed load. A wrong-password dialog would have no
    // scripted answer and would also show in the list below.
    test.ui.OnDialog(res::file_choice::kTemplate.id, [](platform::Dialog& d) { Press(d, 2); });
    Run(QString(), [&](app::CMainDialog& main) {
        EXPECT_EQ(appSettings.GetNoFileMark(), 1);
        // The password was typed correctly, but it must not stay behind in the new empty safe.
        EXPECT_TRUE(main.document().password().empty());
    });
    EXPECT_EQ(test.ui.DialogsRun(),
              (std::vector<int>{res::main_dialog::kTemplate.id, res::login::kTemplate.id,
                                res::file_choice::kTemplate.id}));
}

// Cancel in the notice that the key is being derived opens nothing; the abandoned work holds
// nothing that keeps the same safe from opening next.
TEST_F(StrongForm, CancelWhileTheKeyIsDerivedOpensNothingAndTheSafeOpensNext) {
    // Slow enough everywhere for the notice, which shows after 0.3 seconds.
    safe::Environment slow = document.environment();
    // Only the key cost of the copied environment changes. The product is 268,435,456, which still
    // fits an int.
    slow.keyCost = {6, 256 * 1024 * 1024};
    document.SetEnvironment(std::move(slow));
    const QString path = WriteStrongSafe(QStringLiteral("slow.vlt"), {{0, {u"bank"}, u""}}, u"pw");
    RunEmpty([&](app::CMainDialog& main) {
        test.ui.OnFileChooser(path);
        AnswerLogin(test.ui, QStringLiteral("pw"));
        // The notice opens while the key is being derived, after the chooser and the login, and is
        // cancelled at once.
        test.ui.OnDialog(res::busy::kTemplate.id,
                         [](platform::Dialog& d) { Press(d, res::busy::kCancel); });
        RunMenuCommand(main, packs::Command::kOpen);
        EXPECT_TRUE(Rows(main).isEmpty());
        // A cancelled opening must not be remembered as the last file either.
        EXPECT_NE(appSettings.GetLastFilePath(), path);

        // The first opening has used up its answers, so the whole sequence is queued again.
        test.ui.OnFileChooser(path);
        AnswerLogin(test.ui, QStringLiteral("pw"));
        test.ui.OnDialog(res::busy::kTemplate.id, [](platform::Dialog& d) {
            // Nothing is pressed this time. The handler keeps events running until the dialog
            // closes by itself, which it does when the work is done; the limit keeps a hanging
            // derivation from blocking the test for ever.
            EXPECT_TRUE(ProcessEventsUntil([&d] { return !d.IsRunning(); }, 30000));
        });
        RunMenuCommand(main, packs::Command::kOpen);
        ASSERT_EQ(Rows(main).size(), 1);
        EXPECT_TRUE(Rows(main).front().startsWith(QStringLiteral("bank|")));
        EXPECT_EQ(appSettings.GetLastFilePath(), path);
        // Nothing left over proves that the notice appeared in both openings. With a derivation
        // too quick for it, its scripted answer would still be waiting.
        EXPECT_EQ(test.ui.Remaining(), 0U);
    });
}

}  // namespace
