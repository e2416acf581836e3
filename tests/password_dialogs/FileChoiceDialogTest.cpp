// SPDX-License-Identifier: GPL-3.0-or-later
#include "DialogFixture.h"
#include "dialogs/password/CFileChoiceDialog.h"
#include "packs/PackNames.h"
#include "res/FileChoiceDialogTemplate.h"
#include "tests/support/ScriptedUi.h"

#include <functional>

namespace {

using dialogs::password::CFileChoiceDialog;
using testing_support::Press;
using testing_support::PressKey;

namespace controls = res::file_choice;

// Checks which buttons the file-choice dialog offers for a given message and which result each way
// out returns. Show sets the title and message, registers a script that checks the title and runs
// the caller's step, and returns what DoModal gives. The step looks at the buttons through Shown
// and then ends the dialog. The dialog is a member, so successive Show calls in one test reuse it
// and reveal state left from an earlier message.
class FileChoice : public dialogs_test::DialogTest {
  protected:
    // Shows the dialog with a message and the safe-file title, runs the step, returns the result.
    int Show(int message, const std::function<void(platform::Dialog&)>& step) {
        dialog.SetTitle(pack.PackText(packs::Text::kSafeFileTitle));
        dialog.SetMessage(pack.PackText(message));
        // The step is held by reference, which is enough because the script runs within the
        // DoModal call below.
        test.ui.OnDialog(res::file_choice::kTemplate.id, [&](platform::Dialog& d) {
            EXPECT_EQ(d.windowTitle(), pack.PackText(packs::Text::kSafeFileTitle));
            step(d);
        });
        return dialog.DoModal();
    }

    // Which of buttons 3, 2 and 1 are shown.
    static std::vector<bool> Shown(const platform::Dialog& d) {
        // isVisible is true only while the dialog itself is on screen, so this has to be called
        // from inside a step.
        return {d.Control(controls::kFindFileManually)->isVisible(),
                d.Control(controls::kCreateNewFile)->isVisible(),
                d.Control(controls::kClose)->isVisible()};
    }

    CFileChoiceDialog dialog{context()};
};

TEST_F(FileChoice, NoFileOpenedOffersThreeChoicesByButtonAndKey) {
    struct Case {
        std::function<void(platform::Dialog&)> act;
        int result;
    };
    // The keys do not follow the usual pattern: Escape gives the create-new-file result, not
    // close, and Return gives close.
    const Case cases[] = {
        {[](platform::Dialog& d) { Press(d, controls::kFindFileManually); },
         CFileChoiceDialog::kFindFileManually},
        {[](platform::Dialog& d) { Press(d, controls::kCreateNewFile); },
         CFileChoiceDialog::kCreateNewFile},
        {[](platform::Dialog& d) { Press(d, controls::kClose); }, CFileChoiceDialog::kClose},
        {[](platform::Dialog& d) { PressKey(d, Qt::Key_Escape); },
         CFileChoiceDialog::kCreateNewFile},
        {[](platform::Dialog& d) { PressKey(d, Qt::Key_Return); }, CFileChoiceDialog::kClose},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Show(packs::Number(packs::Text::kNoSafeOpened),
                       [&](platform::Dialog& d) {
                           // Checked before acting, since the action ends the dialog and hides its
                           // buttons.
                           EXPECT_EQ(Shown(d), (std::vector<bool>{true, true, true}));
                           c.act(d);
                       }),
                  c.result);
    }
}

TEST_F(FileChoice, NoPasswordMessageShowsOnlyCloseAndEscapeStillCreatesANewFile) {
    EXPECT_EQ(Show(packs::Number(packs::Text::kOpenedWithoutPassword),
                   [](platform::Dialog& d) {
                       // Only the close button is left, yet Escape still returns kCreateNewFile
                       // although that button is hidden. Callers must therefore expect this result
                       // with this message too.
                       EXPECT_EQ(Shown(d), (std::vector<bool>{false, false, true}));
                       PressKey(d, Qt::Key_Escape);
                   }),
              CFileChoiceDialog::kCreateNewFile);
    EXPECT_EQ(Show(packs::Number(packs::Text::kOpenedWithoutPassword),
                   [](platform::Dialog& d) { Press(d, controls::kClose); }),
              CFileChoiceDialog::kClose);
}

// Shows the message that hides two buttons first and then the one that needs all three, on the
// same dialog object. Hiding without showing again would fail the second half.
TEST_F(FileChoice, TheChoicesComeBackWhenTheNoFileMessageFollowsAnother) {
    EXPECT_EQ(Show(packs::Number(packs::Text::kOpenedWithoutPassword),
                   [](platform::Dialog& d) { PressKey(d, Qt::Key_Return); }),
              CFileChoiceDialog::kClose);
    EXPECT_EQ(Show(packs::Number(packs::Text::kNoSafeOpened),
                   [](platform::Dialog& d) {
                       EXPECT_EQ(Shown(d), (std::vector<bool>{true, true, true}));
                       Press(d, controls::kFindFileManually);
                   }),
              CFileChoiceDialog::kFindFileManually);
}

}  // namespace
