// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/BitmapButton.h"
#include "platform/Dialog.h"
#include "platform/StandardControls.h"
#include "platform/TapEdit.h"
#include "platform/TextBox.h"
#include "platform/UpDown.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TestPlatform.h"

#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <tuple>

namespace {

using platform::ControlTemplate;
using platform::DialogTemplate;
using platform::Notification;
using testing_support::ProcessEventsUntil;
using testing_support::TestPlatform;

// One control of each kind that entry editing brings, for the wiring to the dialog.
constexpr ControlTemplate kKindControls[] = {
    {.id = 20, .kind = &platform::kTextBox, .x = 2, .y = 2, .cx = 80, .cy = 40},
    {.id = 21, .kind = &platform::kButton, .x = 90, .y = 2, .cx = 40, .cy = 14, .text = u"Go"},
    {.id = 22, .kind = &platform::kTapEdit, .x = 2, .y = 50, .cx = 60, .cy = 14},
    {.id = 23, .kind = &platform::kUpDown, .x = 70, .y = 50, .cx = 16, .cy = 14},
    {.id = 24,
     .kind = &platform::kBitmapButton,
     .x = 90,
     .y = 50,
     .cx = 30,
     .cy = 20,
     .text = u"CODE"},
};
// The number 908 names the template and 140 by 130 is its size in dialog units.
constexpr DialogTemplate kKinds{908, 140, 130, u"Kinds", false, kKindControls};

// Records every notification it receives, as "what id argument".
class KindsDialog final : public platform::Dialog {
  public:
    explicit KindsDialog(const platform::Services& services) : platform::Dialog(services, kKinds) {
        for (const auto& [id, what, name] : {std::tuple{20, Notification::kSetFocus, "focus"},
                                             std::tuple{20, Notification::kChange, "change"},
                                             std::tuple{22, Notification::kTap, "tap"},
                                             std::tuple{22, Notification::kSetFocus, "focus"}}) {
            // The handler runs long after the loop has ended, so it holds its own copies of the
            // number and the name; the name points to a string literal, which lives as long as the
            // program.
            BindNotify(id, what, [this, id = id, name = name](int argument) {
                events << QStringLiteral("%1 %2 %3").arg(QLatin1String(name)).arg(id).arg(argument);
            });
        }
        // The position the spin has when it reports a step.
        BindNotify(23, Notification::kDeltaPos, [this](int delta) {
            // The spin is asked for its position inside the handler, so the record shows whether
            // the report came before or after the move.
            events << QStringLiteral("delta 23 %1 at %2")
                          .arg(delta)
                          .arg(ControlAs<platform::UpDown>(23)->Pos());
        });
        BindCommand(24, [this] { events << QStringLiteral("command 24"); });
    }
    QStringList events;
};

// A shown, active dialog whose controls a test works with the mouse and the keys.
class ControlKinds : public testing::Test {
  protected:
    // Focus and key tests need an active window, so the set-up fails at once without one. The
    // events are cleared last because showing the dialog may itself report a focus.
    void SetUp() override {
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        dialog.events.clear();
    }

    // The dialog is built from the platform's services, so the platform is declared first and
    // destroyed last.
    TestPlatform test;
    KindsDialog dialog{test.services()};
};

TEST_F(ControlKinds, ATextBoxReportsTheFocusAndCannotBeTypedInto) {
    // The focus is put on another control first, so that the click on the box is a real change of
    // focus and gets reported.
    dialog.Control(21)->setFocus();
    ASSERT_TRUE(ProcessEventsUntil([&] { return dialog.Control(21)->hasFocus(); }));
    dialog.SetControlText(20, QStringLiteral("first\r\nsecond\r\n"));
    dialog.events.clear();
    QWidget* box = dialog.Control(20);
    // A scroll area receives its mouse events on its viewport, so the click goes there, while the
    // focus is expected on the box itself.
    QTest::mouseClick(dialog.ControlAs<platform::TextBox>(20)->viewport(), Qt::LeftButton);
    ASSERT_TRUE(ProcessEventsUntil([&] { return box->hasFocus(); }));
    QTest::keyClicks(box, QStringLiteral("xy"));
    // One focus and no change: the typed xy was ignored and setting the text was cleared from the
    // record beforehand.
    EXPECT_EQ(dialog.events, QStringList{QStringLiteral("focus 20 0")});
    EXPECT_EQ(dialog.ControlText(20), QStringLiteral("first\r\nsecond\r\n"));
}

TEST_F(ControlKinds, ATextBoxShowsItsLinesUnwrapped) {
    // 200 wide letters are far broader than a box of 80 dialog units, so wrapping would have to
    // show.
    const QString wide = QString(200, u'w');
    dialog.SetControlText(20, wide + QStringLiteral("\r\nshort"));
    const auto* box = dialog.ControlAs<platform::TextBox>(20);
    ASSERT_EQ(box->blockCount(), 2);
    EXPECT_EQ(box->document()->firstBlock().text(), wide);
    // lineCount() gives the laid-out lines of one block; a wrapped text would give more than 1
    // although the block count stayed at 2.
    EXPECT_EQ(box->document()->firstBlock().lineCount(), 1);
    EXPECT_EQ(dialog.ControlText(20), wide + QStringLiteral("\r\nshort"));
}

TEST_F(ControlKinds, ATapEditReportsATapAndTakesNeitherTheFocusNorThePress) {
    auto* field = dialog.ControlAs<platform::TapEdit>(22);
    dialog.SetControlText(22, QString(60, u'x'));
    EXPECT_EQ(field->cursorPosition(), 0) << "a text is shown from its first character";
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, field->rect().center());
    QTest::mousePress(field, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    QTest::mouseMove(field, field->rect().center());
    QTest::mouseRelease(field, Qt::LeftButton, Qt::NoModifier, field->rect().center());
    QTest::mouseClick(field, Qt::RightButton, Qt::NoModifier, field->rect().center());
    QTest::mouseClick(field, Qt::MiddleButton, Qt::NoModifier, field->rect().center());
    // The plain click is one tap, and the press that is dragged to the centre and released there
    // is the other. The right and middle buttons give none.
    EXPECT_EQ(dialog.events, QStringList(2, QStringLiteral("tap 22 0")));
    // A double click would select a word.
    QTest::mouseDClick(field, Qt::LeftButton, Qt::NoModifier, field->rect().center());
    QTest::keyClicks(field, QStringLiteral("ab"));
    // Lets a focus change that is still waiting in the queue happen before the test claims that
    // there was none.
    QCoreApplication::processEvents();
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(field->cursorPosition(), 0);
    EXPECT_FALSE(field->hasSelectedText());
    EXPECT_EQ(dialog.ControlText(22), QString(60, u'x'));
}

// As a tab stop the field takes the focus from the keyboard only; Space and F2 tap it, and no
// key types, selects or copies.
TEST_F(ControlKinds, ATapEditThatIsATabStopIsTappedWithSpaceOrF2) {
    auto* field = dialog.ControlAs<platform::TapEdit>(22);
    dialog.SetControlText(22, QStringLiteral("value"));
    field->SetTabStop(true);
    // Qt::TabFocus takes the focus from the Tab key but not from a click, so a tap on a tab stop
    // still leaves the focus where it was.
    EXPECT_EQ(field->focusPolicy(), Qt::TabFocus);
    dialog.show();
    field->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(field->hasFocus());
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_F2}) {
        QTest::keyClick(field, key);
    }
    QTest::keyClick(field, Qt::Key_Space, Qt::ControlModifier);
    // Space and F2 give one tap each; Space with Control is a third key press and must not add to
    // them.
    EXPECT_EQ(dialog.events, QStringList(2, QStringLiteral("tap 22 0")));
    // In an ordinary line edit these keys would select all, extend the selection, type and delete.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClicks(field, QStringLiteral("ab"));
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_FALSE(field->hasSelectedText());
    EXPECT_EQ(dialog.ControlText(22), QStringLiteral("value"));
    field->SetTabStop(false);
    EXPECT_EQ(field->focusPolicy(), Qt::NoFocus);
}

TEST_F(ControlKinds, ATapEditsTextAreaIsItsContentsLessMarginsAndTheTextInset) {
    auto* field = dialog.ControlAs<platform::TapEdit>(22);
    const int plain = field->TextAreaWidth();
    EXPECT_GT(plain, 0);
    EXPECT_LT(plain, field->width());
    field->setTextMargins(3, 0, 4, 0);
    // The margins set above are 3 on the left and 4 on the right, so the area shrinks by exactly
    // 7.
    EXPECT_EQ(field->TextAreaWidth(), plain - 7);
}

TEST_F(ControlKinds, AnUpDownReportsEachStepBeforeItMovesWithinItsRange) {
    auto* spin = dialog.ControlAs<platform::UpDown>(23);
    spin->SetRange(0, 2);
    const QPoint left(2, spin->height() / 2);
    const QPoint right(spin->width() - 3, spin->height() / 2);
    // From 0 the three clicks on the right reach 1, then 2, then stay at 2, the top of the range;
    // the click on the left goes back to 1.
    for (const QPoint at : {right, right, right, left}) {
        QTest::mouseClick(spin, Qt::LeftButton, Qt::NoModifier, at);
    }
    EXPECT_EQ(spin->Pos(), 1);
    ASSERT_TRUE(spin->hasFocus());
    // From 1 the first Left goes to 0, the second stays there at the bottom of the range, and
    // Right returns to 1.
    QTest::keyClick(spin, Qt::Key_Left);
    QTest::keyClick(spin, Qt::Key_Left);
    QTest::keyClick(spin, Qt::Key_Right);
    EXPECT_EQ(spin->Pos(), 1);
    // Seven steps give seven reports, each with the position before the move. A step that the
    // range stops is reported too: 1 at 2 and -1 at 0.
    EXPECT_EQ(dialog.events,
              (QStringList{QStringLiteral("delta 23 1 at 0"), QStringLiteral("delta 23 1 at 1"),
                           QStringLiteral("delta 23 1 at 2"), QStringLiteral("delta 23 -1 at 2"),
                           QStringLiteral("delta 23 -1 at 1"), QStringLiteral("delta 23 -1 at 0"),
                           QStringLiteral("delta 23 1 at 0")}));
}

TEST_F(ControlKinds, AnUpDownRepeatsWhileAnArrowIsHeld) {
    auto* spin = dialog.ControlAs<platform::UpDown>(23);
    spin->SetRange(0, 100);
    QTest::mousePress(spin, Qt::LeftButton, Qt::NoModifier, QPoint(spin->width() - 3, 3));
    // The button is pressed only once, so a position of 3 can be reached only by repeating.
    EXPECT_TRUE(ProcessEventsUntil([&] { return spin->Pos() >= 3; }));
    QTest::mouseRelease(spin, Qt::LeftButton, Qt::NoModifier, QPoint(spin->width() - 3, 3));
    const int released = spin->Pos();
    // Leaves time for a repeat that was not stopped by the release to move the spin once more.
    QTest::qWait(300);
    EXPECT_EQ(spin->Pos(), released);
}

// A picture of one colour.
QPixmap Flat(QColor colour) {
    QPixmap picture(12, 8);
    picture.fill(colour);
    return picture;
}

TEST_F(ControlKinds, ABitmapButtonSendsItsNumberAndPaintsItsPressedPicture) {
    auto* button = dialog.ControlAs<platform::BitmapButton>(24);
    button->SetBitmaps(Flat(Qt::red), Flat(Qt::blue));
    EXPECT_EQ(dialog.ControlText(24), QStringLiteral("CODE"));
    const QPoint centre = button->rect().center();
    // Renders the button into a picture and reads one pixel; since each bitmap has a single
    // colour, that pixel tells which one was painted.
    const auto colourAtCentre = [&] { return button->grab().toImage().pixelColor(centre); };
    EXPECT_EQ(colourAtCentre(), QColor(Qt::red));
    // setDown() changes only the look and sends no click, so the record stays empty until the real
    // click below.
    button->setDown(true);
    EXPECT_EQ(colourAtCentre(), QColor(Qt::blue));
    button->setDown(false);
    button->setEnabled(false);
    EXPECT_EQ(colourAtCentre(), QColor(Qt::red)) << "a disabled button shows its normal picture";
    // A disabled button ignores the mouse, so it must be enabled again before the click.
    button->setEnabled(true);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(dialog.events, QStringList{QStringLiteral("command 24")});
}

}  // namespace
