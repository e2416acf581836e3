// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ColorButton.h"
#include "platform/Dialog.h"
#include "tests/support/TestPlatform.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// The number 1012 ties the button to its lookup and to the command bound in the dialog below.
constexpr platform::ControlTemplate kControls[] = {
    {.id = 1012, .kind = &platform::kColorButton, .x = 7, .y = 7, .cx = 26, .cy = 23},
};
constexpr platform::DialogTemplate kTemplate{908, 60, 40, u"Colours", false, kControls};

// Records the commands it receives.
class ColorDialog final : public platform::Dialog {
  public:
    explicit ColorDialog(const platform::Services& services)
        : platform::Dialog(services, kTemplate) {
        // Bound in the constructor, so taps counts from the start, whether or not the dialog is
        // shown.
        BindCommand(1012, [this] { ++taps; });
    }
    int taps = 0;
};

TEST(ColorButton, IsFilledWithItsColourAndATapSendsItsNumber) {
    testing_support::TestPlatform test;
    ColorDialog dialog(test.services());
    auto* button = dialog.ControlAs<platform::ColorButton>(1012);
    ASSERT_NE(button, nullptr);
    button->SetColor(QColor(10, 200, 30));
    EXPECT_EQ(button->Color(), QColor(10, 200, 30));
    const QImage look = button->grab().toImage();
    // The centre is sampled so that a border at the edge cannot affect the result. Grabbing
    // renders the button even though the dialog has not been shown yet.
    EXPECT_EQ(look.pixelColor(look.rect().center()), QColor(10, 200, 30));
    dialog.show();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(dialog.taps, 1);
    // Enter on the focused button is the dialog's, not the button's.
    button->setFocus();
    // The count has to stay at 1: a second command would mean that the button had taken the key
    // for a press.
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(dialog.taps, 1);
}

}  // namespace
