// SPDX-License-Identifier: GPL-3.0-or-later
// The entry dialog on a desktop: its fields as tab stops, tapped with Space or F2, and a dialog
// that grows with its value fields.
#include "entry_ui/CEntryDialog.h"

#include "DialogFixture.h"
#include "model/EntryStore.h"
#include "platform/TapEdit.h"
#include "platform/UpDown.h"
#include "res/EnterPasswordDialogTemplate.h"
#include "res/EntryDialogTemplate.h"
#include "tests/support/ScriptedUi.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using res::entry::kFields;
using res::entry::kSpins;
using testing_support::Press;
using testing_support::PressKey;
using testing_support::Type;

constexpr std::size_t kLoginType = 0;  // three fields: title, user name, password

class EntryDialogKeys : public entry_ui_tests::DialogFixture {
  protected:
    // Loads the pack before building the types that read it, then fills each of the three login
    // fields with a distinct value that the tests can recognise.
    void SetUp() override {
        DialogFixture::SetUp();
        store.BuildDefaultTypes([this](int number) { return pack.PackTextU16(number); });
        entry = store.MakeEntry(kLoginType);
        entry.values.Set(0, u"Mail");
        entry.values.Set(1, u"anna@example.org");
        entry.values.Set(2, u"hunter2");
    }
    // Shows the dialog once on the shared entry and returns the code it was closed with. The step
    // runs inside DoModal, so it must end by closing the dialog. What OK accepts is written to the
    // entry member, where a test can read it after Run returns.
    int Run(bool editable, const std::function<void(platform::Dialog&)>& step) {
        dialog.SetEntry(entry);
        dialog.SetIsNew(false);
        dialog.SetIsEditable(editable);
        test.ui.OnDialog(res::entry::kTemplate.id, step);
        return dialog.DoModal();
    }
    static platform::TapEdit& Field(platform::Dialog& d, int i) {
        return *d.ControlAs<platform::TapEdit>(kFields.at(static_cast<std::size_t>(i)));
    }
    // Lets the dialog take the keyboard, as the window system does for the dialog on top.
    static void Activate(platform::Dialog& d) {
        d.activateWindow();
        // Activation arrives as an event from the window system, so the events are pumped until it
        // has taken effect; keys and focus checks depend on it.
        ASSERT_TRUE(testing_support::ProcessEventsUntil(
            [&] { return QApplication::activeWindow() == &d; }));
    }

    model::EntryStore store;
    model::Entry entry;
    entry_ui::CEntryDialog dialog{Context()};
};

// Tab goes through the shown fields in their order, then to the buttons; a click gives a field
// no focus.
TEST_F(EntryDialogKeys, TheShownFieldsAreTabStopsInFieldOrder) {
    EXPECT_EQ(Run(true,
                  [&](platform::Dialog& d) {
                      Activate(d);
                      Field(d, 0).setFocus(Qt::TabFocusReason);
                      // The list starts with field 0, and three Tabs add fields 1 and 2 and then
                      // control 1, the OK button.
                      std::vector<QWidget*> order{d.focusWidget()};
                      for (int step = 0; step < 3; ++step) {
                          QTest::keyClick(d.focusWidget(), Qt::Key_Tab);
                          order.push_back(d.focusWidget());
                      }
                      EXPECT_EQ(order, (std::vector<QWidget*>{&Field(d, 0), &Field(d, 1),
                                                              &Field(d, 2), d.Control(1)}));
                      // Going backwards from the OK button must land on the last shown field, not
                      // on one that is hidden.
                      QTest::keyClick(d.focusWidget(), Qt::Key_Backtab);
                      EXPECT_EQ(d.focusWidget(), &Field(d, 2));
                      // Focus is parked on the Cancel button, so that field 1 could only have it
                      // afterwards if the click had given it.
                      d.Control(2)->setFocus();
                      // The click opens a modal prompt, so the step that cancels it must be
                      // waiting beforehand.
                      test.ui.OnDialog(res::enter_password::kTemplate.id,
                                       [](platform::Dialog& prompt) { Press(prompt, 2); });
                      QTest::mouseClick(&Field(d, 1), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
                      EXPECT_NE(d.focusWidget(), &Field(d, 1)) << "a tap gives no focus";
                      Press(d, 2);
                  }),
              platform::kDialogCancel);
}

// Space or F2 on a focused field opens its prompt as a tap does; Enter there is still OK.
TEST_F(EntryDialogKeys, SpaceOrF2OpenTheFieldsPromptAndEnterIsOk) {
    EXPECT_EQ(Run(true,
                  [&](platform::Dialog& d) {
                      Activate(d);
                      Field(d, 1).setFocus(Qt::TabFocusReason);
                      // Registered before the key is sent: keyClick returns only after the prompt
                      // has closed, which is why the field can be checked right after it.
                      test.ui.OnDialog(
                          res::enter_password::kTemplate.id, [&](platform::Dialog& prompt) {
                              EXPECT_EQ(prompt.ControlText(res::enter_password::kField),
                                        QStringLiteral("anna@example.org"));
                              Type(prompt, res::enter_password::kField, QStringLiteral("bert"));
                              Press(prompt, 1);
                          });
                      QTest::keyClick(&Field(d, 1), Qt::Key_Space);
                      EXPECT_EQ(d.ControlText(kFields[1]), QStringLiteral("bert"));
                      // This prompt is cancelled, so field 2 must keep "hunter2", as the check
                      // after Run confirms.
                      test.ui.OnDialog(res::enter_password::kTemplate.id,
                                       [](platform::Dialog& prompt) { Press(prompt, 2); });
                      Field(d, 2).setFocus(Qt::TabFocusReason);
                      QTest::keyClick(&Field(d, 2), Qt::Key_F2);
                      // Nothing left over means F2 really did open the prompt; otherwise its step
                      // would still be waiting.
                      EXPECT_EQ(test.ui.Remaining(), 0U);
                      // Focus is still on field 2 here, so this shows that Enter is not taken as
                      // another tap.
                      PressKey(d, Qt::Key_Return);
                  }),
              platform::kDialogOk);
    // Read after the dialog has closed: the accepted prompt reached the entry through OK, the
    // cancelled one changed nothing.
    EXPECT_EQ(entry.values[1], std::u16string_view(u"bert"));
    EXPECT_EQ(entry.values[2], std::u16string_view(u"hunter2"));
}

TEST_F(EntryDialogKeys, InViewSpaceOpensNothing) {
    EXPECT_EQ(Run(false,
                  [&](platform::Dialog& d) {
                      Activate(d);
                      Field(d, 0).setFocus(Qt::TabFocusReason);
                      // Without focus the key would open nothing for the wrong reason, and the
                      // test would pass without proving anything.
                      ASSERT_TRUE(Field(d, 0).hasFocus());
                      QTest::keyClick(&Field(d, 0), Qt::Key_Space);
                      PressKey(d, Qt::Key_Escape);
                  }),
              platform::kDialogCancel);
}

// A wider dialog widens the value fields, keeps the spins at their right ends and the buttons
// at the bottom, and a value that needed its spin no longer does once it fits.
TEST_F(EntryDialogKeys, GrowsWithItsValueFields) {
    const std::u16string wide(40, u'w');
    // Set before Run, which hands the entry to the dialog.
    entry.values.Set(1, wide);
    EXPECT_EQ(
        Run(true,
            [&](platform::Dialog& d) {
                const QSize smallest = d.minimumSize();
                EXPECT_EQ(d.size(), smallest);
                auto& spin = *d.ControlAs<platform::UpDown>(kSpins[1]);
                EXPECT_TRUE(spin.isVisible()) << "too wide for the smallest field";
                // The places at the smallest size are the baseline that the grown layout is
                // compared with.
                const QRect field = d.ControlClientRect(kFields[1]);
                const QRect spinRect = d.ControlClientRect(kSpins[1]);
                const QRect ok = d.ControlClientRect(1);
                const QRect code = d.ControlClientRect(1033);
                // The extra width is the full advance of the value in the dialog's font, so the
                // text fits however narrow the field was. The 60 pixels of height serve to show
                // the buttons moving down.
                const QSize extra(
                    QFontMetrics(d.font()).horizontalAdvance(QString::fromStdU16String(wide)), 60);
                d.resize(smallest + extra);
                QCoreApplication::processEvents();
                // Only the right edge moves: the field takes the whole extra width and none of the
                // height.
                EXPECT_EQ(d.ControlClientRect(kFields[1]), field.adjusted(0, 0, extra.width(), 0));
                EXPECT_EQ(d.ControlClientRect(kSpins[1]), spinRect.translated(extra.width(), 0));
                // OK moves down only, while control 1033 moves right as well.
                EXPECT_EQ(d.ControlClientRect(1), ok.translated(0, extra.height()));
                EXPECT_EQ(d.ControlClientRect(1033),
                          code.translated(extra.width(), extra.height()));
                EXPECT_FALSE(spin.isVisible()) << "the value fits the wider field";
                EXPECT_EQ(d.ControlText(kFields[1]), QString::fromStdU16String(wide));
                // Shrinking back must bring the spin out again, so its visibility follows the
                // current width and is not settled once.
                d.resize(smallest);
                QCoreApplication::processEvents();
                EXPECT_TRUE(spin.isVisible());
                Press(d, 1);
            }),
        platform::kDialogOk);
}

}  // namespace
