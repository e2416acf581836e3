#include "platform/Dialog.h"
#include "platform/StandardControls.h"
#include "platform/TextBox.h"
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
};
constexpr DialogTemplate kKinds{908, 140, 130, u"Kinds", false, kKindControls};

// Records every notification it receives, as "what id argument".
class KindsDialog final : public platform::Dialog {
  public:
    explicit KindsDialog(const platform::Services& services) : platform::Dialog(services, kKinds) {
        for (const auto& [id, what, name] : {std::tuple{20, Notification::SetFocus, "focus"},
                                             std::tuple{20, Notification::Change, "change"}}) {
            BindNotify(id, what, [this, id = id, name = name](int argument) {
                events << QStringLiteral("%1 %2 %3").arg(QLatin1String(name)).arg(id).arg(argument);
            });
        }
    }
    QStringList events;
};

// A shown, active dialog whose controls a test works with the mouse and the keys.
class ControlKinds : public testing::Test {
  protected:
    void SetUp() override {
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        dialog.events.clear();
    }

    TestPlatform test;
    KindsDialog dialog{test.services()};
};

TEST_F(ControlKinds, ATextBoxReportsTheFocusAndCannotBeTypedInto) {
    dialog.Control(21)->setFocus();
    ASSERT_TRUE(ProcessEventsUntil([&] { return dialog.Control(21)->hasFocus(); }));
    dialog.SetControlText(20, QStringLiteral("first\r\nsecond\r\n"));
    dialog.events.clear();
    QWidget* box = dialog.Control(20);
    QTest::mouseClick(dialog.ControlAs<platform::TextBox>(20)->viewport(), Qt::LeftButton);
    ASSERT_TRUE(ProcessEventsUntil([&] { return box->hasFocus(); }));
    QTest::keyClicks(box, QStringLiteral("xy"));
    EXPECT_EQ(dialog.events, QStringList{QStringLiteral("focus 20 0")});
    EXPECT_EQ(dialog.ControlText(20), QStringLiteral("first\r\nsecond\r\n"));
}

TEST_F(ControlKinds, ATextBoxShowsItsLinesUnwrapped) {
    const QString wide = QString(200, u'w');
    dialog.SetControlText(20, wide + QStringLiteral("\r\nshort"));
    const auto* box = dialog.ControlAs<platform::TextBox>(20);
    ASSERT_EQ(box->blockCount(), 2);
    EXPECT_EQ(box->document()->firstBlock().text(), wide);
    EXPECT_EQ(box->document()->firstBlock().lineCount(), 1);
    EXPECT_EQ(dialog.ControlText(20), wide + QStringLiteral("\r\nshort"));
}

}  // namespace
