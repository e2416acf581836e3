// SPDX-License-Identifier: GPL-3.0-or-later
#include "DialogFixture.h"
#include "dialogs/password/CConfirmationDialog.h"
#include "packs/PackNames.h"
#include "platform/MessageBoxes.h"
#include "res/ConfirmationDialogTemplate.h"
#include "tests/support/ScriptedUi.h"

namespace {

using dialogs_test::Secret;
using res::confirmation::kNewPassword;
using res::confirmation::kRepeatPassword;
using testing_support::Press;
using testing_support::PressKey;
using testing_support::Type;

// Checks the dialog that asks for a new password twice: equal texts are handed over once,
// different ones are refused with a message while the dialog stays open, and a cancel gives
// nothing. Each test queues a handler for the dialog's id, runs DoModal, which returns 1 for OK
// and 2 for Cancel, and then takes the password. The fixture holds one dialog, so a second DoModal
// in a test shows whether the first left anything behind.
class Confirmation : public dialogs_test::DialogTest {
  protected:
    dialogs::password::CConfirmationDialog dialog{context()};
};

// Two empty fields are equal, so OK accepts them without a message. The result 1 is what tells
// this empty password from a cancel.
TEST_F(Confirmation, BothFieldsEmptyAndOkGiveAnEmptyPassword) {
    test.ui.OnDialog(res::confirmation::kTemplate.id,
                     [](platform::Dialog& d) { Press(d, res::confirmation::kOk); });
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_TRUE(dialog.TakeNewPassword().empty());
    EXPECT_TRUE(test.ui.Messages().empty());
}

TEST_F(Confirmation, EqualTextsAreTheNewPasswordAndLeaveTheFieldsEmpty) {
    test.ui.OnDialog(res::confirmation::kTemplate.id, [](platform::Dialog& d) {
        Type(d, kNewPassword, QStringLiteral("blue Heron"));
        Type(d, kRepeatPassword, QStringLiteral("blue Heron"));
        PressKey(d, Qt::Key_Return);
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    // Taking the password empties the dialog's copy, so this comparison has to come before the
    // check below.
    EXPECT_EQ(dialog.TakeNewPassword(), Secret(QStringLiteral("blue Heron")));
    EXPECT_TRUE(dialog.TakeNewPassword().empty()) << "the dialog keeps no copy";
    EXPECT_TRUE(Field(dialog, kNewPassword).text().isEmpty());
    EXPECT_TRUE(Field(dialog, kRepeatPassword).text().isEmpty());
}

TEST_F(Confirmation, DifferentTextsAreRefusedAndTheDialogStaysOpenWithBothFieldsEmpty) {
    test.ui.OnDialog(res::confirmation::kTemplate.id, [&](platform::Dialog& d) {
        // The pairs differ in case, by a blank at the end and by one field being empty.
        for (const auto& [first, second] :
             {std::pair{"blue Heron", "blue heron"}, std::pair{"blue Heron", "blue Heron "},
              std::pair{"", "x"}}) {
            Type(d, kNewPassword, QString::fromLatin1(first));
            Type(d, kRepeatPassword, QString::fromLatin1(second));
            // The focus is put in the second field, so that the check below proves the dialog
            // moves it back to the first.
            Field(d, kRepeatPassword).setFocus();
            // The answer is queued before OK is pressed, because the message opens and closes
            // within that press.
            test.ui.OnMessage(platform::kAnswerOk, [&](const platform::MessageRequest& request) {
                EXPECT_EQ(request.text, pack.PackText(packs::Text::kPasswordsDiffer));
                EXPECT_EQ(request.caption, pack.PackText(packs::Text::kProgramName));
                EXPECT_EQ(request.buttons, platform::MessageButtons::kOk);
                EXPECT_EQ(request.owner, &d);
            });
            Press(d, res::confirmation::kOk);
            // A refused OK must not end the dialog; the next pair is typed into the same showing.
            ASSERT_TRUE(d.IsRunning()) << first << " / " << second;
            EXPECT_TRUE(Field(d, kNewPassword).text().isEmpty());
            EXPECT_TRUE(Field(d, kRepeatPassword).text().isEmpty());
            EXPECT_EQ(d.focusWidget(), d.Control(kNewPassword));
        }
        // After three refusals an equal pair must still be accepted in the same showing.
        Type(d, kNewPassword, QStringLiteral("blue heron"));
        Type(d, kRepeatPassword, QStringLiteral("blue heron"));
        Press(d, res::confirmation::kOk);
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    // One message for each refused pair and none for the equal one.
    EXPECT_EQ(test.ui.Messages().size(), 3U);
    EXPECT_EQ(dialog.TakeNewPassword(), Secret(QStringLiteral("blue heron")));
}

TEST_F(Confirmation, CancelGivesNoPasswordAndNothingTypedShowsAtTheNextShowing) {
    test.ui.OnDialog(res::confirmation::kTemplate.id, [](platform::Dialog& d) {
        // Both fields get the same text, which OK would accept, so only the cancel can be the
        // reason that no password comes back.
        Type(d, kNewPassword, QStringLiteral("half"));
        Type(d, kRepeatPassword, QStringLiteral("half"));
        PressKey(d, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.DoModal(), 2);
    EXPECT_TRUE(dialog.TakeNewPassword().empty());
    test.ui.OnDialog(res::confirmation::kTemplate.id, [](platform::Dialog& d) {
        // Looked at as the dialog opens again, before anything is typed.
        EXPECT_TRUE(Field(d, kNewPassword).text().isEmpty());
        EXPECT_TRUE(Field(d, kRepeatPassword).text().isEmpty());
        EXPECT_EQ(d.focusWidget(), d.Control(kNewPassword));
        Press(d, res::confirmation::kCancel);
    });
    EXPECT_EQ(dialog.DoModal(), 2);
}

TEST_F(Confirmation, TitleIsTheInputOrTheSafePasswordTitleWhenEmpty) {
    for (const auto& [title, expected] :
         {std::pair{pack.PackText(packs::Text::kSetPasswordTitle),
                    pack.PackText(packs::Text::kSetPasswordTitle)},
          std::pair{QString(), pack.PackText(packs::Text::kSafePasswordTitle)}}) {
        // The title is set before DoModal. In the second round the empty title must also replace
        // the one left from the first.
        dialog.SetTitle(title);
        test.ui.OnDialog(res::confirmation::kTemplate.id,
                         [expected = expected](platform::Dialog& d) {
                             // The handler has its own copy of the expected title, made by the
                             // init capture from the structured binding.
                             EXPECT_EQ(d.windowTitle(), expected);
                             EXPECT_EQ(d.ControlText(res::confirmation::kOk), QStringLiteral("OK"));
                             Press(d, res::confirmation::kCancel);
                         });
        EXPECT_EQ(dialog.DoModal(), 2);
    }
}

}  // namespace
