// SPDX-License-Identifier: GPL-3.0-or-later
#include "DialogFixture.h"
#include "dialogs/password/CLoginDialog.h"
#include "res/LoginDialogTemplate.h"
#include "tests/support/ScriptedUi.h"

#include <QApplication>
#include <QTest>

namespace {

using testing_support::PressKey;

// The login as the keyboard alone works it: the dialog is active, and every step lets the
// window paint again before the focus is looked at.
class LoginFocus : public dialogs_test::DialogTest {
  protected:
    // Repaints the dialog (its background and its texts) and lets every pending event run.
    static void PaintAndSettle(platform::Dialog& d) {
        d.repaint();
        d.update();
        QApplication::processEvents();
        (void)d.grab();
        QApplication::processEvents();
    }
    // Presses a key where the focus is, then lets the dialog paint.
    static void KeyAndPaint(platform::Dialog& d, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key, modifiers);
        PaintAndSettle(d);
    }

    dialogs::password::CLoginDialog login{context()};
};

TEST_F(LoginFocus, TheFieldHasTheFocusAtEachOpeningAndTabMovesItOnForGood) {
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int focused;  // the control that has the focus afterwards
    };
    const Step steps[] = {
        {Qt::Key_Tab, Qt::NoModifier, res::login::kNewFile},
        {Qt::Key_Tab, Qt::NoModifier, res::login::kEnter},
        {Qt::Key_Backtab, Qt::ShiftModifier, res::login::kNewFile},
        {Qt::Key_Backtab, Qt::ShiftModifier, res::login::kPasswordField},
        {Qt::Key_Tab, Qt::NoModifier, res::login::kNewFile},
    };
    // The second showing starts at the field again, though the first ended elsewhere.
    for (int showing = 0; showing < 2; ++showing) {
        test.ui.OnDialog(148, [&](platform::Dialog& d) {
            d.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
            PaintAndSettle(d);
            EXPECT_EQ(QApplication::focusWidget(), d.Control(res::login::kPasswordField))
                << "at the opening";
            for (const Step& step : steps) {
                KeyAndPaint(d, step.key, step.modifiers);
                EXPECT_EQ(QApplication::focusWidget(), d.Control(step.focused))
                    << "after key " << step.key << " and a painting, showing " << showing;
            }
            // A moment later, with the timers and the window system's events run, too.
            QTest::qWait(50);
            PaintAndSettle(d);
            EXPECT_EQ(QApplication::focusWidget(), d.Control(res::login::kNewFile));
            PressKey(d, Qt::Key_Escape);
        });
        EXPECT_EQ(login.DoModal(), platform::kDialogCancel);
    }
}

}  // namespace
