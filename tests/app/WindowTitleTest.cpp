// SPDX-License-Identifier: GPL-3.0-or-later
#include "appearance/AppSettings.h"
#include "packs/PackNames.h"
#include "res/EnterPasswordDialogTemplate.h"
#include "res/EntryDialogTemplate.h"
#include "res/LanguageChooserTemplate.h"
#include "res/TypeChoiceTemplate.h"
#include "tests/app/MainWindowFixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using testing_support::AnswerLogin;
using testing_support::ChooseItem;
using testing_support::Press;
using testing_support::RunMenuCommand;
using testing_support::Type;

// The main window's title from the user's side: the safe file's name, its unsaved changes and
// a weak form, in the language in force.
class WindowTitle : public testing_support::MainWindowTest {
  protected:
    // Adds an entry through the Add button, its type chosen and its dialog ended with OK.
    void AddEntry(app::CMainDialog& main) {
        // The step for the type choice and the step for the entry dialog are both registered
        // before the Add button is pressed, because that press opens the dialogs and runs them to
        // their end.
        test.ui.OnDialog(res::type_choice::kTemplate.id, [](platform::Dialog& d) { Press(d, 1); });
        test.ui.OnDialog(res::entry::kTemplate.id, [this](platform::Dialog& d) {
            // The password prompt's step is registered from inside the entry step, just before the
            // click that opens the prompt.
            test.ui.OnDialog(res::enter_password::kTemplate.id, [](platform::Dialog& prompt) {
                Type(prompt, 1020, QStringLiteral("added"));
                Press(prompt, 1);
            });
            QTest::mouseClick(d.Control(1024), Qt::LeftButton);
            Press(d, 1);
        });
        Press(main, 1016);
    }
    // Switches to German through the language chooser, keeping the program running.
    void SwitchToGerman(app::CMainDialog& main) {
        test.ui.OnDialog(res::language_chooser::kTemplate.id, [this](platform::Dialog& d) {
            ChooseItem(d, res::language_chooser::kLanguageList, QStringLiteral("Deutsch"));
            // The answer is queued before close(), since the question comes up while the chooser
            // is closing.
            test.ui.OnMessage(platform::kAnswerNo);
            EXPECT_TRUE(d.close());
        });
        RunMenuCommand(main, packs::Command::kLanguage);
        // A failed ASSERT ends only this helper, so the calling test goes on and its German title
        // check fails as well.
        ASSERT_EQ(pack.languageIndex(), 1);
    }
};

// The added entry is an unsaved change, yet no star appears: the mark goes with a file name, and
// here there is none.
TEST_F(WindowTitle, NamesTheProgramWhileNoFileIsNamed) {
    RunEmpty([&](app::CMainDialog& main) {
        EXPECT_EQ(main.windowTitle(), QStringLiteral("Varnholt"));
        AddEntry(main);
        EXPECT_EQ(main.windowTitle(), QStringLiteral("Varnholt")) << "no file is named yet";
    });
}

// The title goes from "plain.vlt" to "*plain.vlt" with the new entry, back to "plain.vlt" after
// the save, and to the program's name once a new safe drops the file.
TEST_F(WindowTitle, NamesTheFileWithoutFoldersAndMarksUnsavedChanges) {
    RememberFile(WriteSafe(QStringLiteral("plain.vlt"), {{1, {u"forum"}, u""}}));
    Run(QString(), [&](app::CMainDialog& main) {
        EXPECT_EQ(main.windowTitle(), QStringLiteral("plain.vlt"));
        AddEntry(main);
        EXPECT_EQ(main.windowTitle(), QStringLiteral("*plain.vlt"));
        test.ui.OnMessage(platform::kAnswerNo);  // no password: saved without one
        RunMenuCommand(main, packs::Command::kSave);
        EXPECT_EQ(main.windowTitle(), QStringLiteral("plain.vlt"));
        // The save just before leaves nothing unsaved, so no answer to a question is queued for
        // this command.
        RunMenuCommand(main, packs::Command::kNewSafe);
        EXPECT_EQ(main.windowTitle(), QStringLiteral("Varnholt"));
    });
}

// The star and the weak mark are independent: strong protection takes the mark away, while the
// star stays because the file has not been saved since. The login answer is queued before Run,
// which opens the remembered file.
TEST_F(WindowTitle, SaysWhenTheFormIsWeakAndKeepsAllThroughALanguageChange) {
    RememberFile(WriteSafe(QStringLiteral("old.vlt"), {{1, {u"forum"}, u""}}, u"pw"));
    AnswerLogin(test.ui, QStringLiteral("pw"));
    Run(QString(), [&](app::CMainDialog& main) {
        EXPECT_EQ(main.windowTitle(), QStringLiteral("old.vlt (weak)"));
        AddEntry(main);
        EXPECT_EQ(main.windowTitle(), QStringLiteral("*old.vlt (weak)"));
        SwitchToGerman(main);
        EXPECT_EQ(main.windowTitle(), QStringLiteral("*old.vlt (schwach)"));
        RunMenuCommand(main, packs::Command::kStrongProtection);
        EXPECT_EQ(main.windowTitle(), QStringLiteral("*old.vlt"));
    });
}

}  // namespace
