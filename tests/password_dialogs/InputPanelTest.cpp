// SPDX-License-Identifier: GPL-3.0-or-later
#include "DialogFixture.h"
#include "dialogs/password/CConfirmationDialog.h"
#include "dialogs/password/CEnterPasswordDialog.h"
#include "dialogs/password/CLoginDialog.h"
#include "platform/MessageBoxes.h"
#include "res/ConfirmationDialogTemplate.h"
#include "res/EnterPasswordDialogTemplate.h"
#include "res/LoginDialogTemplate.h"
#include "tests/support/ScriptedUi.h"

#include <QTest>

namespace {

using testing_support::Press;
using testing_support::PressKey;
using testing_support::Type;

// What the dialogs asked of the input panel. With a panel available, keeping it up is taking
// it down and putting it up again at once.
struct PanelCalls {
    int shows;
    int hides;
    // Lets EXPECT_EQ compare both counts at once, so an unexpected hide fails even when the shows
    // are right.
    bool operator==(const PanelCalls&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PanelCalls.
void PrintTo(const PanelCalls& calls, std::ostream* out) {
    *out << calls.shows << " shows, " << calls.hides << " hides";
}

// Reads the running counters of the scripted input panel and turns them into differences, so a
// test can check one step at a time. Since moves the mark on each call, so a step's calls are
// reported once, and a call with its result discarded serves to skip what came before.
class InputPanel : public dialogs_test::DialogTest {
  protected:
    [[nodiscard]] PanelCalls Calls() const {
        return {test.inputPanel.shows, test.inputPanel.hides};
    }
    // What the calls since the last mark were.
    [[nodiscard]] PanelCalls Since() {
        const PanelCalls now = Calls();
        // With 3 shows and 2 hides now and a mark of 1 and 0, the result is 2 shows and 2 hides.
        const PanelCalls delta{now.shows - mark_.shows, now.hides - mark_.hides};
        mark_ = now;
        return delta;
    }

  private:
    // Starts at zero, so the first Since counts from the beginning of the test.
    PanelCalls mark_{0, 0};
};

TEST_F(InputPanel, LoginShowsItAtTheStartAndAfterEraseAndPaintKeepsItAndHidesItAtTheEnd) {
    dialogs::password::CLoginDialog login(context());
    for (const Qt::Key end : {Qt::Key_Return, Qt::Key_Escape}) {
        test.ui.OnDialog(res::login::kTemplate.id, [&](platform::Dialog& d) {
            // Holds in the second round as well, because the last check of the first round already
            // took in the closing hide.
            EXPECT_EQ(Since(), (PanelCalls{1, 0})) << "the start";
            // Moves the focus away first, so that the check below shows the painting bringing it
            // back to the password field.
            d.Control(res::login::kEnter)->setFocus();
            (void)d.grab();
            EXPECT_EQ(Since(), (PanelCalls{2, 0})) << "background and painting";
            EXPECT_EQ(d.focusWidget(), d.Control(res::login::kPasswordField));
            QTest::keyClicks(d.Control(res::login::kPasswordField), QStringLiteral("ab"));
            // Each typed character takes the panel down and puts it up again, so "ab" makes two of
            // each.
            EXPECT_EQ(Since(), (PanelCalls{2, 2})) << "two changes";
            PressKey(d, end);
            EXPECT_EQ(Since(), (PanelCalls{0, 1})) << "the end";
        });
        (void)login.DoModal();
        EXPECT_FALSE(test.inputPanel.visible);
    }
}

TEST_F(InputPanel, ConfirmationKeepsItWhileEitherFieldChangesAndHidesItOnlyWhenItEnds) {
    dialogs::password::CConfirmationDialog confirmation(context());
    test.ui.OnDialog(res::confirmation::kTemplate.id, [&](platform::Dialog& d) {
        EXPECT_EQ(Since(), (PanelCalls{1, 0})) << "the start";
        (void)d.grab();
        EXPECT_EQ(Since(), (PanelCalls{2, 0})) << "background and painting";
        // Type counts as one change however long the text is: two calls give 2 shows and 2 hides,
        // although six characters go in.
        Type(d, res::confirmation::kNewPassword, QStringLiteral("one"));
        Type(d, res::confirmation::kRepeatPassword, QStringLiteral("two"));
        EXPECT_EQ(Since(), (PanelCalls{2, 2})) << "a change of each field";
        // Prepares the answer to the message box that the refusal brings up, so it must come
        // before the press of OK.
        test.ui.OnMessage(platform::kAnswerOk);
        Press(d, res::confirmation::kOk);
        // "one" and "two" differ, so the dialog stays open and the panel is not touched.
        EXPECT_EQ(Since(), (PanelCalls{0, 0})) << "refused passwords";
        Press(d, res::confirmation::kOk);
        EXPECT_EQ(Since(), (PanelCalls{0, 1})) << "accepted passwords";
    });
    EXPECT_EQ(confirmation.DoModal(), 1);
    test.ui.OnDialog(res::confirmation::kTemplate.id, [&](platform::Dialog& d) {
        (void)Since();
        // The discarded Since above drops the calls of this second start, leaving only the hide
        // made by cancelling.
        Press(d, res::confirmation::kCancel);
        EXPECT_EQ(Since(), (PanelCalls{0, 1})) << "cancelled";
    });
    EXPECT_EQ(confirmation.DoModal(), 2);
    EXPECT_FALSE(test.inputPanel.visible);
}

TEST_F(InputPanel, PromptShowsItOnFocusAndPaintingAndKeepsItOnlyWhileMasked) {
    dialogs::password::CEnterPasswordDialog prompt(context());
    for (const bool masked : {true, false}) {
        prompt.SetMasked(masked);
        test.ui.OnDialog(res::enter_password::kTemplate.id, [&](platform::Dialog& d) {
            (void)Since();
            QWidget* field = d.Control(res::enter_password::kField);
            d.activateWindow();
            // Qt delivers focus events only in an active window, so the focus check below would
            // see nothing without this wait.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
            // Takes the focus off the field so that setting it below is a real change; the calls
            // made on the way are discarded.
            d.Control(res::enter_password::kOk)->setFocus();
            (void)Since();
            field->setFocus();
            EXPECT_EQ(Since(), (PanelCalls{1, 0})) << "the field gets the focus";
            (void)d.grab();
            EXPECT_EQ(Since(), (PanelCalls{1, 0})) << "painting";
            QTest::keyClicks(field, QStringLiteral("ab"));
            // A change renews the panel only in masked mode; in plain mode typing makes no calls
            // at all.
            EXPECT_EQ(Since(), (masked ? PanelCalls{2, 2} : PanelCalls{0, 0})) << "two changes";
            // Ends the masked round with Return and the plain one with Escape, so both ways out
            // are seen to hide the panel.
            PressKey(d, masked ? Qt::Key_Return : Qt::Key_Escape);
            EXPECT_EQ(Since(), (PanelCalls{0, 1})) << "the end";
        });
        (void)prompt.DoModal();
        EXPECT_FALSE(test.inputPanel.visible);
    }
}

TEST_F(InputPanel, PromptShowsItAtTheStart) {
    dialogs::password::CEnterPasswordDialog prompt(context());
    test.ui.OnDialog(res::enter_password::kTemplate.id, [&](platform::Dialog& d) {
        // Once by the start itself, once as the field takes the focus when the dialog shows.
        EXPECT_EQ(Calls(), (PanelCalls{2, 0}));
        Press(d, res::enter_password::kCancel);
    });
    EXPECT_EQ(prompt.DoModal(), 2);
}

}  // namespace
