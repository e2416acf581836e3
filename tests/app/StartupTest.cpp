// SPDX-License-Identifier: GPL-3.0-or-later
#include "appearance/AppSettings.h"
#include "dialogs/password/CFileChoiceDialog.h"
#include "packs/PackNames.h"
#include "res/FileChoiceDialogTemplate.h"
#include "res/LoginDialogTemplate.h"
#include "res/MainDialogTemplate.h"
#include "res/WrongPasswordDialogTemplate.h"
#include "tests/app/MainWindowFixture.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using testing_support::AnswerLogin;
using testing_support::Press;
using testing_support::PressKey;
using testing_support::Type;

// Start-up as a user meets it: which file opens, what is asked, what the safe is afterwards.
class Startup : public testing_support::MainWindowTest {
  protected:
    // The wrong-password dialog answered with Try again (button 2).
    void TryAgain() {
        // Queues the answer for one dialog. Try again leads back to the login prompt, so each call
        // needs another login answer queued after it.
        test.ui.OnDialog(res::wrong_password::kTemplate.id,
                         [](platform::Dialog& d) { Press(d, 2); });
    }
    // The file choice at start-up answered with a button; checks it offers all three.
    void ChooseAtStartup(int button) {
        // The handler runs later, when the dialog opens inside Run, so the button is captured by
        // value. In the tests below, 1 closes the program, 2 creates a new file and 3 looks for
        // one.
        test.ui.OnDialog(res::file_choice::kTemplate.id, [this, button](platform::Dialog& d) {
            EXPECT_EQ(d.windowTitle(), Text(packs::Text::kSafeFileTitle));
            for (int offered : {1, 2, 3}) {
                EXPECT_TRUE(d.Control(offered)->isVisible()) << offered;
            }
            Press(d, button);
        });
    }
};

// The two files differ in name, type and content, so a single row shows which one was loaded.
TEST_F(Startup, TheCommandLineFileOpensInsteadOfTheRememberedOneAndIsRememberedThen) {
    const QString remembered = WriteSafe(QStringLiteral("old.vlt"), {{0, {u"old"}, u""}});
    const QString named = WriteSafe(QStringLiteral("new.vlt"), {{5, {u"door", u"1234"}, u""}});
    RememberFile(remembered);
    Run(named, [&](app::CMainDialog& main) {
        // A row is the entry's first value, a bar and the type's name. Type 5 with the values door
        // and 1234 gives door and the PIN type; 1234 does not appear.
        EXPECT_EQ(Rows(main), QStringList{QStringLiteral("door|") + Text(packs::Text::kTypePin)});
        EXPECT_EQ(appSettings.GetNoFileMark(), 0);
        EXPECT_EQ(appSettings.GetLastFilePath(), named);
    });
    // Read after Run has ended: the new path has to be in the stored settings, where the next
    // start looks, and not only in appSettings.
    EXPECT_EQ(
        test.settings.Read(Text(packs::Text::kLastSafeFileSetting)).value_or(QVariant()).toString(),
        named);
    EXPECT_TRUE(test.ui.DialogsRun() == (std::vector<int>{res::main_dialog::kTemplate.id}))
        << "nothing is asked";
}

TEST_F(Startup, ARememberedFileWithoutPasswordOpensWithoutAnyDialog) {
    RememberFile(WriteSafe(QStringLiteral("plain.vlt"), {{1, {u"forum"}, u""}}));
    Run(QString(), [&](app::CMainDialog& main) {
        EXPECT_EQ(Rows(main),
                  QStringList{QStringLiteral("forum|") + Text(packs::Text::kTypeWebsite)});
    });
    // Only the main window in the list means that neither a login nor a file choice was shown.
    EXPECT_EQ(test.ui.DialogsRun(), (std::vector<int>{res::main_dialog::kTemplate.id}));
}

TEST_F(Startup, ThreeWrongPasswordsThenTheRightOneOpenTheFile) {
    RememberFile(WriteSafe(QStringLiteral("mine.vlt"), {{0, {u"bank"}, u""}}, u"Secret"));
    // Each wrong password is one small change from Secret: the case of one letter, a space at the
    // end, all capitals. A comparison that trims or ignores case would open the file too early and
    // leave scripted answers over.
    for (const char* wrong : {"secret", "Secret ", "SECRET"}) {
        AnswerLogin(test.ui, QString::fromLatin1(wrong));
        TryAgain();
    }
    // Scripted by hand instead of with AnswerLogin, because the field has to be looked at before
    // anything is typed into it.
    test.ui.OnDialog(res::login::kTemplate.id, [&](platform::Dialog& d) {
        EXPECT_TRUE(d.ControlText(1020).isEmpty()) << "the field never shows the last password";
        Type(d, 1020, QStringLiteral("Secret"));
        Press(d, 1);
    });
    Run(QString(), [&](app::CMainDialog& main) {
        EXPECT_EQ(Rows(main), QStringList{QStringLiteral("bank|") + Text(packs::Text::kTypeLogin)});
        EXPECT_EQ(appSettings.GetNoFileMark(), 0);
        EXPECT_EQ(main.document().password(), std::u16string_view(u"Secret"));
    });
}

TEST_F(Startup, NewFileAtTheFirstPromptGivesUpAtOnceAndLeavesTheFileAsItWas) {
    const QString path = WriteSafe(QStringLiteral("mine.vlt"), {{0, {u"bank"}, u""}}, u"pw");
    const QByteArray before = ReadFile(path);
    RememberFile(path);
    // Button 2 of the login prompt gives up without trying a password. No answer for the
    // wrong-password dialog is queued, and the list of dialogs below confirms that none was
    // needed.
    test.ui.OnDialog(res::login::kTemplate.id, [](platform::Dialog& d) { Press(d, 2); });
    Run(QString(), [&](app::CMainDialog& main) {
        EXPECT_TRUE(Rows(main).isEmpty());
        EXPECT_EQ(appSettings.GetNoFileMark(), 1);
        EXPECT_TRUE(main.document().password().empty());
    });
    EXPECT_EQ(test.ui.DialogsRun(),
              (std::vector<int>{res::main_dialog::kTemplate.id, res::login::kTemplate.id}))
        << "no wrong-password dialog";
    // Compares the whole file, so giving up must not rewrite it, not even with the same entries.
    EXPECT_EQ(ReadFile(path), before);
}

TEST_F(Startup, ARefusedPasswordLeavesAnEmptyUnnamedSafe) {
    const QString path = WriteSafe(QStringLiteral("mine.vlt"), {{0, {u"bank"}, u""}}, u"pw");
    const QByteArray before = ReadFile(path);
    RememberFile(path);
    AnswerLogin(test.ui, QStringLiteral("nope"));
    // Enter is pressed instead of a numbered button to show that New File is the default here.
    // TryAgain has to press button 2 for the other choice.
    test.ui.OnDialog(res::wrong_password::kTemplate.id,
                     [](platform::Dialog& d) { PressKey(d, Qt::Key_Return); });  // New File
    Run(QString(), [&](app::CMainDialog& main) {
        EXPECT_TRUE(Rows(main).isEmpty());
        EXPECT_EQ(store.EntryCount(), 0U);
        EXPECT_EQ(appSettings.GetNoFileMark(), 1);
        // The mark and the path are separate: mark 1 says that no file is current, while the path
        // still names the refused file.
        EXPECT_EQ(appSettings.GetLastFilePath(), path) << "the next start offers it again";
    });
    EXPECT_EQ(ReadFile(path), before);
}

TEST_F(Startup, WithoutARememberedFileFindFileManuallyOpensTheChosenFile) {
    const QString path = WriteSafe(QStringLiteral("found.vlt"), {{2, {u"cash"}, u""}});
    // Three answers are used in turn: the file choice, the file chooser, then a notice that shares
    // the template of the file choice. The notice is recognised by button 1, which reads Close
    // there.
    ChooseAtStartup(3);
    test.ui.OnFileChooser(path);
    test.ui.OnDialog(res::file_choice::kTemplate.id, [this](platform::Dialog& d) {
        EXPECT_EQ(d.ControlText(1), Text(packs::Text::kCloseButton));
        Press(d, 1);  // the notice that the file has no password
    });
    Run(QString(), [&](app::CMainDialog& main) {
        EXPECT_EQ(Rows(main),
                  QStringList{QStringLiteral("cash|") + Text(packs::Text::kTypeBankAccount)});
        EXPECT_EQ(appSettings.GetLastFilePath(), path);
        EXPECT_EQ(appSettings.GetNoFileMark(), 0);
    });
}

TEST_F(Startup, WithoutARememberedFileCreateNewFileGivesAnEmptyUnnamedSafe) {
    ChooseAtStartup(2);
    Run(QString(), [&](app::CMainDialog& main) {
        EXPECT_TRUE(Rows(main).isEmpty());
        EXPECT_EQ(appSettings.GetNoFileMark(), 1);
        // An empty list alone would also fit a program that is ending, so the window must still be
        // running.
        EXPECT_TRUE(main.IsRunning());
    });
}

TEST_F(Startup, WithoutARememberedFileCloseEndsTheProgram) {
    ChooseAtStartup(1);
    // The callback must not be reached at all; stillRunning then shows that the program ended by
    // itself.
    Run(QString(), [](app::CMainDialog&) { ADD_FAILURE() << "the window should have closed"; });
    EXPECT_FALSE(stillRunning);
}

TEST_F(Startup, AQuotedCommandLinePathFailsToLoadAndOffersTheFileChoice) {
    const QString path = WriteSafe(QStringLiteral("my safe.vlt"), {{0, {u"x"}, u""}});
    test.ui.OnDialog(res::file_choice::kTemplate.id, [this](platform::Dialog& d) {
        EXPECT_EQ(d.windowTitle(), Text(packs::Text::kSafeFileTitle));
        // The message belongs to the concrete dialog class, so the cast is needed to read it. If
        // it fails, the ASSERT leaves this handler before a button is pressed.
        const auto* choice = dynamic_cast<dialogs::password::CFileChoiceDialog*>(&d);
        ASSERT_NE(choice, nullptr);
        EXPECT_EQ(choice->message(), Text(packs::Text::kNoSafeOpened));
        Press(d, 2);
    });
    // The quotes are passed as part of the path. They are not stripped, so the name matches no
    // file although the safe exists without them.
    Run(u'"' + path + u'"', [&](app::CMainDialog& main) {
        EXPECT_TRUE(main.IsRunning());
        EXPECT_EQ(appSettings.GetNoFileMark(), 1);
    });
}

// A damaged file leaves the entries read before the damage; Create New File keeps them, while
// with no file at all it starts empty.
TEST_F(Startup, CreateNewFileAfterAFailedLoadKeepsWhatTheLoadRead) {
    const QString path = test.folder() + QStringLiteral("/damaged.vlt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A whole entry of type 0 named read, then a 5 that begins another entry, where the text ends.
    // The load fails there with one entry already in the store.
    const std::u16string text = u"0\n\nread\n\n\n5\n";
    file.write("JWNN");
    // The text is written as raw UTF-16 units after the four-byte mark: 12 units of 2 bytes make
    // 24 bytes, so the file has 28.
    file.write(reinterpret_cast<const char*>(text.data()),
               static_cast<qint64>(text.size()) * static_cast<qint64>(sizeof(char16_t)));
    // Closed before Run, since the object lives to the end of the test and buffered bytes might
    // otherwise not be on disk when the file is loaded.
    file.close();
    RememberFile(path);
    test.ui.OnDialog(res::file_choice::kTemplate.id, [](platform::Dialog& d) { Press(d, 2); });
    Run(QString(), [&](app::CMainDialog& main) {
        EXPECT_EQ(Rows(main), QStringList{QStringLiteral("read|") + Text(packs::Text::kTypeLogin)});
        EXPECT_EQ(appSettings.GetNoFileMark(), 1);
    });
}

// After a command-line file failed to load, the file found by hand is the current one: the
// next save must go to it, not to the failed path.
TEST_F(Startup, AFileFoundAfterAFailedCommandLinePathStaysTheCurrentOne) {
    const QString found = WriteSafe(QStringLiteral("found.vlt"), {{0, {u"x"}, u""}}, u"pw");
    const QString missing = test.folder() + QStringLiteral("/missing.vlt");
    // The missing file leads to the file choice. Button 3 then opens the chooser, and the file
    // found there asks for its own password.
    test.ui.OnDialog(res::file_choice::kTemplate.id, [](platform::Dialog& d) { Press(d, 3); });
    test.ui.OnFileChooser(found);
    AnswerLogin(test.ui, QStringLiteral("pw"));
    Run(missing, [&](app::CMainDialog&) {
        EXPECT_EQ(appSettings.GetLastFilePath(), found);
        EXPECT_EQ(appSettings.GetNoFileMark(), 0);
    });
    // Nothing may be created at the failed path, not even while the window closes.
    EXPECT_FALSE(QFile::exists(missing));
}

}  // namespace
