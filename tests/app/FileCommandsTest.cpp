// SPDX-License-Identifier: GPL-3.0-or-later
#include "appearance/AppSettings.h"
#include "model/StoreFile.h"
#include "packs/PackNames.h"
#include "res/ConfirmationDialogTemplate.h"
#include "res/FileChoiceDialogTemplate.h"
#include "res/LoginDialogTemplate.h"
#include "res/MainDialogTemplate.h"
#include "res/WrongPasswordDialogTemplate.h"
#include "safe/forms/StrongSafeFile.h"
#include "tests/app/MainWindowFixture.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using testing_support::AnswerLogin;
using testing_support::Press;
using testing_support::RunMenuCommand;
using testing_support::ScriptedUi;
using testing_support::Type;

// The file commands from the user's side: menu commands, answered dialogs, real files.
class FileCommands : public testing_support::MainWindowTest {
  protected:
    // Answers the confirmation dialog with the same password twice and OK.
    void SetPasswordTo(const QString& password) {
        // The password is captured by value because the handler runs later, when the command under
        // test opens the dialog. Call this before that command. Both fields get the same text, so
        // the dialog has nothing to object to when OK is pressed.
        test.ui.OnDialog(res::confirmation::kTemplate.id, [password](platform::Dialog& d) {
            Type(d, 1036, password);
            Type(d, 1037, password);
            Press(d, 1);
        });
    }
    // Expects the next message box to show the text and answers it.
    void ExpectMessage(packs::Text text, int answer) { ExpectMessage(Text(text), answer); }
    // The text is copied into the handler, since the check runs when the box opens and this call
    // has returned by then. A wrong text or caption fails the test, but the answer is still given,
    // so the command under test runs on.
    void ExpectMessage(const QString& text, int answer) {
        test.ui.OnMessage(answer, [this, text](const platform::MessageRequest& request) {
            EXPECT_EQ(request.text, text);
            EXPECT_EQ(request.caption, Text(packs::Text::kProgramName));
        });
    }
    // The entries' titles of a safe file, read with the core (no password check).
    QStringList TitlesIn(const QString& path) {
        // A store of its own, apart from the one the window works on, so the titles come from the
        // disk and not from memory. Its types are built from the pack's texts before the file is
        // loaded into it.
        model::EntryStore read;
        read.BuildDefaultTypes([this](int number) { return pack.PackTextU16(number); });
        safe::SecretText password;
        // Zero means the file was read. Any other result fails the test without stopping it, and
        // the titles of whatever was loaded are still returned.
        EXPECT_EQ(model::LoadStore(read, QFile::encodeName(path).toStdString(), password), 0);
        QStringList titles;
        for (const model::Entry& entry : read.entries()) {
            // The title is the entry's first value: an entry written as {0, {u"kept"}, u""} comes
            // back as "kept".
            titles << QString::fromStdU16String(std::u16string(entry.values.front()));
        }
        return titles;
    }
};

// No message answer is prepared here, and the recorded messages must stay empty. New runs once on
// an untouched safe and once on one marked as changed but without entries, then Exit runs. The
// mark alone must therefore not lead to a question.
TEST_F(FileCommands, NothingIsAskedWithoutChangesOrForAnEmptyUnnamedSafe) {
    RunEmpty([&](app::CMainDialog& main) {
        RunMenuCommand(main, packs::Command::kNewSafe);
        main.currentSafe().modified = 1;  // marked, but nothing to lose
        RunMenuCommand(main, packs::Command::kNewSafe);
        EXPECT_TRUE(test.ui.Messages().empty());
        RunMenuCommand(main, packs::Command::kExit);
        EXPECT_FALSE(main.IsRunning());
    });
    EXPECT_FALSE(stillRunning);
    // Checked again after the window has ended, because the check inside ran before Exit and could
    // not cover it.
    EXPECT_TRUE(test.ui.Messages().empty());
}

// Yes to saving is not enough to let New go on: the safe has no file yet, so the save needs a
// name, and giving none must stop New before it clears the list.
TEST_F(FileCommands, YesOnAnUnnamedSafeLeadsToSaveAsAndCancellingItKeepsTheEntries) {
    RunEmpty([&](app::CMainDialog& main) {
        AddUnsaved(main, u"unsaved");
        // The answers are set up in the order the questions come: first whether to save, then
        // whether to go on without a password. Each handler checks its own text, so a swapped
        // order fails.
        ExpectMessage(packs::Text::kSaveNewSafeQuestion, platform::kAnswerYes);
        ExpectMessage(packs::Text::kSafeHasNoPassword,
                      platform::kAnswerNo);  // no password: save without one
        // The empty optional plays a user who leaves the file chooser without picking a file.
        test.ui.OnFileChooser(
            std::nullopt, [this](ScriptedUi::FileMode mode, const platform::FileRequest& request) {
                EXPECT_EQ(mode, ScriptedUi::FileMode::kSave);
                EXPECT_EQ(request.filter, Text(packs::Text::kSafeFileFilter));
                EXPECT_EQ(request.folder, documents.path()) << "no file is named yet";
            });
        RunMenuCommand(main, packs::Command::kNewSafe);
        // The row is still there, so New gave up before emptying the safe.
        EXPECT_EQ(Rows(main).size(), 1);
        EXPECT_EQ(main.currentSafe().modified, 1);
        // The flag is set although the save question was answered Yes, because the cancel came
        // later, in the file chooser.
        EXPECT_EQ(main.currentSafe().saveCancelled, 1);
    });
}

// Exit asks, the user says Yes, and the write fails. The command must then stop with the window
// open, the change still marked and the file name kept, so that the user can try again.
TEST_F(FileCommands, AFailedWriteSaysSoAndKeepsTheChangesAndStopsTheCommand) {
    const QString path = WriteSafe(QStringLiteral("mine.vlt"), {{0, {u"kept"}, u""}});
    RememberFile(path);
    Run(QString(), [&](app::CMainDialog& main) {
        AddUnsaved(main, u"new");
        // The folder of the safe is gone: the write cannot succeed.
        const QString gone = test.folder() + QStringLiteral("/gone/mine.vlt");
        // The path is switched after the window has loaded the real file. The list therefore holds
        // "kept" and "new", two rows, while the save aims at a folder that does not exist.
        appSettings.SetLastFilePath(gone);
        // The question must name the path now in the settings, not the one the entries were loaded
        // from.
        ExpectMessage(pack.PackText(packs::Text::kSaveNamedSafeQuestion, {gone}),
                      platform::kAnswerYes);
        ExpectMessage(packs::Text::kSafeHasNoPassword, platform::kAnswerNo);
        ExpectMessage(packs::Text::kCannotSave, platform::kAnswerOk);
        RunMenuCommand(main, packs::Command::kExit);
        EXPECT_TRUE(main.IsRunning()) << "the exit stops: the changes are not on disk";
        EXPECT_EQ(main.currentSafe().modified, 1);
        EXPECT_EQ(Rows(main).size(), 2);
        // A failed write does not make the safe unnamed: the path stays and the no-file mark stays
        // 0.
        EXPECT_EQ(appSettings.GetLastFilePath(), gone);
        EXPECT_EQ(appSettings.GetNoFileMark(), 0);
    });
    // The file loaded at the start still has its one entry, so the unsaved "new" did not reach it
    // by another way.
    EXPECT_EQ(TitlesIn(path), QStringList{QStringLiteral("kept")});
}

TEST_F(FileCommands, SavingWithoutPasswordAsksFirstAndCancelWritesNothing) {
    const QString path = WriteSafe(QStringLiteral("mine.vlt"), {{0, {u"old"}, u""}});
    // Read before the window opens, so the comparison at the end covers opening the file as well
    // as the cancelled save.
    const QByteArray before = ReadFile(path);
    RememberFile(path);
    Run(QString(), [&](app::CMainDialog& main) {
        AddUnsaved(main, u"new");
        ExpectMessage(packs::Text::kSafeHasNoPassword, platform::kAnswerCancel);
        // The safe has a file name, so Save goes straight to the password question. Cancel there
        // ends the save before anything is written, and the change stays marked.
        RunMenuCommand(main, packs::Command::kSave);
        EXPECT_EQ(main.currentSafe().saveCancelled, 1);
        EXPECT_EQ(main.currentSafe().modified, 1);
    });
    EXPECT_EQ(ReadFile(path), before);
}

// After Yes, a cancelled password dialog still saves, then without a password.
TEST_F(FileCommands, YesToThePasswordQuestionThenCancelStillSavesWithoutPassword) {
    const QString path = WriteSafe(QStringLiteral("mine.vlt"), {{0, {u"old"}, u""}});
    RememberFile(path);
    Run(QString(), [&](app::CMainDialog& main) {
        AddUnsaved(main, u"new");
        ExpectMessage(packs::Text::kSafeHasNoPassword, platform::kAnswerYes);
        // Button 2 leaves the password dialog without setting a password. That cancels the dialog
        // but not the save around it.
        test.ui.OnDialog(res::confirmation::kTemplate.id, [](platform::Dialog& d) { Press(d, 2); });
        RunMenuCommand(main, packs::Command::kSave);
        // A cleared mark shows that the save ran to its end.
        EXPECT_EQ(main.currentSafe().modified, 0);
    });
    // The order matters too: the loaded entry comes first and the one added later follows it.
    EXPECT_EQ(TitlesIn(path), (QStringList{QStringLiteral("old"), QStringLiteral("new")}));
    EXPECT_TRUE(ReadFile(path).startsWith("JWNN"));
}

// The file starts with a password. The Set Password dialog is confirmed with nothing typed, which
// empties the password in memory, and the Save that follows must treat the safe like one that had
// none from the start.
TEST_F(FileCommands, BothPasswordFieldsEmptyRemoveThePasswordAndTheNextSaveAsksAgain) {
    const QString path = WriteSafe(QStringLiteral("mine.vlt"), {{0, {u"x"}, u""}}, u"pw");
    RememberFile(path);
    // Prepared before Run, because the remembered file is opened, and its password asked for,
    // while the window starts.
    AnswerLogin(test.ui, QStringLiteral("pw"));
    Run(QString(), [&](app::CMainDialog& main) {
        test.ui.OnDialog(res::confirmation::kTemplate.id, [this](platform::Dialog& d) {
            EXPECT_EQ(d.windowTitle(), Text(packs::Text::kSetPasswordTitle));
            Press(d, 1);
        });
        RunMenuCommand(main, packs::Command::kSetPassword);
        EXPECT_TRUE(main.document().password().empty());
        // Removing the password counts as a change although no entry was touched: the file on disk
        // still has the old protection until the next save.
        EXPECT_EQ(main.currentSafe().modified, 1);
        ExpectMessage(packs::Text::kSafeHasNoPassword, platform::kAnswerNo);
        RunMenuCommand(main, packs::Command::kSave);
    });
    // The same four leading bytes as after the save without a password in the test above, now in a
    // file that was first written with one.
    EXPECT_TRUE(ReadFile(path).startsWith("JWNN"));
}

TEST_F(FileCommands, OpeningAFileWithoutPasswordSaysSoWithCloseOnly) {
    const QString path = WriteSafe(QStringLiteral("open.vlt"), {{3, {u"licence"}, u""}});
    RunEmpty([&](app::CMainDialog& main) {
        test.ui.OnFileChooser(
            path, [this](ScriptedUi::FileMode mode, const platform::FileRequest& request) {
                EXPECT_EQ(mode, ScriptedUi::FileMode::kOpen);
                EXPECT_EQ(request.filter, Text(packs::Text::kSafeFileFilter));
            });
        test.ui.OnDialog(res::file_choice::kTemplate.id, [](platform::Dialog& d) {
            // Controls 2 and 3 are hidden in this use of the dialog, which leaves button 1 as the
            // way to close it.
            EXPECT_FALSE(d.Control(3)->isVisible());
            EXPECT_FALSE(d.Control(2)->isVisible());
            Press(d, 1);
        });
        RunMenuCommand(main, packs::Command::kOpen);
        // A row reads as title, bar and type name. The entry was written with type 3, so the
        // credit card type is expected, whatever its title says.
        EXPECT_EQ(Rows(main),
                  QStringList{QStringLiteral("licence|") + Text(packs::Text::kTypeCreditCard)});
        // A file that opened becomes the remembered one, which a later Save writes to.
        EXPECT_EQ(appSettings.GetLastFilePath(), path);
    });
}

TEST_F(FileCommands, OpeningAFileThatIsNoSafeSaysSo) {
    const QString path = test.folder() + QStringLiteral("/notes.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("just some notes");
    // Closed before the window opens it, so that the text is on the disk and not still in the
    // buffer.
    file.close();
    RunEmpty([&](app::CMainDialog& main) {
        test.ui.OnFileChooser(path);
        test.ui.OnMessage(platform::kAnswerOk, [&](const platform::MessageRequest& request) {
            // The message must name the file that could not be opened, so the expected text is
            // built with the path filled in.
            EXPECT_EQ(request.text, pack.PackText(packs::Text::kCannotOpen, {path}));
        });
        RunMenuCommand(main, packs::Command::kOpen);
        // After the failed open the mark is 1, so no file counts as the current one.
        EXPECT_EQ(appSettings.GetNoFileMark(), 1);
    });
}

TEST_F(FileCommands, OpeningAFileOfANewerVersionSaysWhichWithoutAskingForItsPassword) {
    const QString path = WriteStrongSafe(QStringLiteral("newer.vlt"), {{0, {u"n"}, u""}}, u"pw");
    QByteArray bytes = ReadFile(path);
    // The byte at index 4 of a strong safe file holds its version. Setting it to 7 is what makes
    // the message below say "7"; the other bytes stay as they were written.
    bytes[4] = 7;
    QFile file(path);
    // Opening for writing alone empties the file first, so the changed bytes replace the old
    // content in full.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    RunEmpty([&](app::CMainDialog& main) {
        test.ui.OnFileChooser(path);
        test.ui.OnMessage(platform::kAnswerOk, [&](const platform::MessageRequest& request) {
            EXPECT_EQ(request.text,
                      pack.PackText(packs::Text::kNewerVersion, {path, QStringLiteral("7")}));
        });
        RunMenuCommand(main, packs::Command::kOpen);
        EXPECT_TRUE(Rows(main).isEmpty());
    });
    // The refused file must come through byte for byte as it was.
    EXPECT_EQ(ReadFile(path), bytes);
    // No login was shown for it.
    const std::vector<int> shown = test.ui.DialogsRun();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), res::login::kTemplate.id), 0);
}

// A refused password must not leave the previous file as the one a save writes over.
TEST_F(FileCommands, ARefusedPasswordThenSaveAsksForAFileName) {
    const QString previous = WriteSafe(QStringLiteral("previous.vlt"), {{0, {u"p"}, u""}});
    const QString locked = WriteSafe(QStringLiteral("locked.vlt"), {{0, {u"l"}, u""}}, u"pw");
    // Kept to show at the end that neither the refused open nor the save after it touched the
    // first file.
    const QByteArray before = ReadFile(previous);
    RememberFile(previous);
    Run(QString(), [&](app::CMainDialog& main) {
        test.ui.OnFileChooser(locked);
        // Opening the locked file takes three answers: the chooser names it, the login gets a
        // wrong password, and the dialog that reports this is closed.
        AnswerLogin(test.ui, QStringLiteral("wrong"));
        test.ui.OnDialog(res::wrong_password::kTemplate.id,
                         [](platform::Dialog& d) { Press(d, 1); });
        RunMenuCommand(main, packs::Command::kOpen);
        // The entry of the previous file is gone from the list. If its path were still the current
        // one, the Save below would replace that file's "p" with an empty safe.
        EXPECT_TRUE(Rows(main).isEmpty());
        ExpectMessage(packs::Text::kSafeHasNoPassword, platform::kAnswerNo);
        // The chooser opening at all is the point: Save has no file name left. It starts in the
        // documents folder, as it does for a new safe, and is cancelled.
        test.ui.OnFileChooser(
            std::nullopt, [this](ScriptedUi::FileMode mode, const platform::FileRequest& request) {
                EXPECT_EQ(mode, ScriptedUi::FileMode::kSave);
                EXPECT_EQ(request.folder, documents.path());
            });
        RunMenuCommand(main, packs::Command::kSave);
    });
    EXPECT_EQ(ReadFile(previous), before);
}

TEST_F(FileCommands, SaveAsWritesTheChosenFileAndRemembersIt) {
    const QString chosen = test.folder() + QStringLiteral("/chosen.vlt");
    RunEmpty([&](app::CMainDialog& main) {
        AddUnsaved(main, u"entry");
        // The password is set before saving, so Save As has no reason to ask about a missing one,
        // and no message answer is needed.
        SetPasswordTo(QStringLiteral("pw"));
        RunMenuCommand(main, packs::Command::kSetPassword);
        test.ui.OnFileChooser(chosen);
        RunMenuCommand(main, packs::Command::kSaveAs);
        EXPECT_EQ(main.currentSafe().modified, 0);
        EXPECT_EQ(appSettings.GetLastFilePath(), chosen);
        EXPECT_EQ(appSettings.GetNoFileMark(), 0);
    });
    EXPECT_TRUE(safe::IsStrongSafeFile(QFile::encodeName(chosen).toStdString()))
        << "a new safe with a password is strong";
    // Read from the settings store itself and not through appSettings, so the path is shown to
    // have been stored. A missing setting turns into an empty text, which fails the comparison.
    EXPECT_EQ(
        test.settings.Read(Text(packs::Text::kLastSafeFileSetting)).value_or(QVariant()).toString(),
        chosen);
}

// New empties the list but leaves the item buttons as they were; they then do nothing.
TEST_F(FileCommands, NewLeavesTheItemButtonsWhichThenDoNothing) {
    RememberFile(WriteSafe(QStringLiteral("one.vlt"), {{1, {u"forum"}, u""}}));
    Run(QString(), [&](app::CMainDialog& main) {
        // The tap on the only row brings up the three item buttons, so that there is something for
        // New to leave behind.
        testing_support::TapRow(main, 1015, 0);
        RunMenuCommand(main, packs::Command::kNewSafe);
        EXPECT_TRUE(Rows(main).isEmpty());
        EXPECT_TRUE(main.Control(1017)->isVisible());
        // Delete, Edit and View are pressed in turn while the list has no entry they could act on.
        Press(main, 1017);
        Press(main, 1018);
        Press(main, 1019);
        EXPECT_EQ(main.currentSafe().modified, 0);
    });
    // The main window is the one dialog that ran, so neither Edit nor View opened anything.
    EXPECT_EQ(test.ui.DialogsRun(), (std::vector<int>{res::main_dialog::kTemplate.id}));
}

// On the desktop the window's close button is the user's: it asks as Exit does, once.
TEST_F(FileCommands, TheWindowsCloseButtonAsksToSaveAsExitDoes) {
    RunEmpty([&](app::CMainDialog& main) {
        AddUnsaved(main, u"unsaved");
        ExpectMessage(packs::Text::kSaveNewSafeQuestion, platform::kAnswerCancel);
        // True marks the close as the user's own. Cancel keeps the window open, and the second
        // request must ask again from the start; No then ends it without saving.
        main.CloseRequest(true);
        EXPECT_TRUE(main.IsRunning());
        ExpectMessage(packs::Text::kSaveNewSafeQuestion, platform::kAnswerNo);
        main.CloseRequest(true);
        EXPECT_FALSE(main.IsRunning());
    });
    // Two requests, two questions: closing must not ask a second time on its way out.
    EXPECT_EQ(test.ui.Messages().size(), 2U);
    // The window ended by itself, without the process exit that the next test expects.
    EXPECT_FALSE(test.process.exited.has_value());
}

// A close that is not the user's (an ending session closes every window so) ends at once.
TEST_F(FileCommands, ACloseThatIsNotTheUsersEndsAtOnceWithoutAQuestion) {
    RunEmpty([&](app::CMainDialog& main) {
        AddUnsaved(main, u"unsaved");
        // A plain close, without going through CloseRequest, gives up the unsaved entry. The exit
        // code 0 must be there as soon as the call returns.
        main.close();
        EXPECT_EQ(test.process.exited, 0);
    });
    EXPECT_TRUE(test.ui.Messages().empty());
}

}  // namespace
