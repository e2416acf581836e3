// SPDX-License-Identifier: GPL-3.0-or-later
#include "appearance/ColorValue.h"
#include "dialogs/background/BackgroundCommands.h"
#include "dialogs/background/CColorChoiceDialog.h"
#include "packs/PackNames.h"
#include "platform/ColorButton.h"
#include "platform/DialogUnits.h"
#include "res/ColorChoiceTemplate.h"
#include "tests/choosers/ChooserFixture.h"
#include "tests/support/ScriptedUi.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace {

using testing_support::ChooserTest;
using testing_support::Press;
using testing_support::PressKey;

// The colour button a user sees at that row and column, found by its place on the screen.
QWidget* ButtonAt(platform::Dialog& d, int row, int column) {
    // The template lays the buttons on a grid in dialog units: columns 33 apart from 7, rows 30
    // apart from 30, each 26 wide and 23 high. Row 1, column 2 therefore starts at 7 + 66 = 73 and
    // 30 + 30 = 60. The dialog's own units turn that into pixels, so the lookup follows its font
    // size.
    const QRect place =
        platform::DialogRectToPixels(7 + 33 * column, 30 + 30 * row, 26, 23, d.Units());
    // The centre keeps clear of rounding at the edges. With no child at that point the result is
    // null, which the caller must check before it uses the button.
    return d.childAt(place.center());
}

// The stored colour values in screen order, row by row; 0 marks the button face.
constexpr std::uint32_t kScreenOrder[16] = {
    255,   65280,   16711680, 16777215, 3618615, 6579300, 10197915, 0,
    46260, 9516855, 115,      29440,    677320,  7237120, 7915600,  65535,
};

// The desktop's button face for one test, distinct from every fixed colour.
class ButtonFace final {
  public:
    // The old palette is saved before the change. The new one holds for the whole application, so
    // create this object before the dialog that is to see the colour.
    explicit ButtonFace(QColor color) : saved_(QApplication::palette()) {
        QPalette palette = saved_;
        palette.setColor(QPalette::Button, color);
        QApplication::setPalette(palette);
    }
    // The destructor also runs when an ASSERT leaves the test early, so a failed test doesn't pass
    // its palette on to the next.
    ~ButtonFace() { QApplication::setPalette(saved_); }
    // A copy would put the old palette back at the end of its own life, while the first object
    // still needs the changed one.
    ButtonFace(const ButtonFace&) = delete;
    ButtonFace& operator=(const ButtonFace&) = delete;

  private:
    QPalette saved_;
};

class ColorChooser : public ChooserTest {};

TEST_F(ColorChooser, EachButtonOnTheScreenGivesItsTableColourAndIsFilledWithIt) {
    const ButtonFace face(QColor(12, 34, 56));
    const std::uint32_t faceValue = appearance::ValueFromColor(QColor(12, 34, 56));
    for (int place = 0; place < 16; ++place) {
        // Only place 7 holds 0, so there the expected value is the face colour set above; the
        // other 15 places use the table as it stands.
        const std::uint32_t expected = kScreenOrder[place] != 0 ? kScreenOrder[place] : faceValue;
        // The script has to be in place before the command runs, because the command returns only
        // after the dialog has ended.
        test.ui.OnDialog(res::color_choice::kTemplate.id, [&](platform::Dialog& d) {
            EXPECT_EQ(d.windowTitle(), pack.PackText(packs::Text::kBackgroundColorTitle));
            EXPECT_EQ(d.ControlText(2), pack.PackText(packs::Text::kCancelButton));
            // Place 6, for example, is row 6 / 4 = 1 and column 6 % 4 = 2, which the table gives
            // as 10197915.
            auto* button = qobject_cast<platform::ColorButton*>(ButtonAt(d, place / 4, place % 4));
            ASSERT_NE(button, nullptr) << "no colour button at place " << place;
            // The picture is taken before the click, since the click ends the chooser. The centre
            // pixel shows the fill and not the button's border.
            const QImage look = button->grab().toImage();
            EXPECT_EQ(look.pixelColor(look.rect().center()), appearance::ColorFromValue(expected))
                << "place " << place;
            QTest::mouseClick(button, Qt::LeftButton);
        });
        // The window lives through all 16 rounds, so its record is emptied for the exact
        // comparison below.
        mainWindow.calls.clear();
        dialogs::background::RunBackgroundColorCommand(Context(), mainWindow);
        EXPECT_EQ(appSettings.GetBackgroundColor(), expected) << "place " << place;
        // A colour and a picture exclude each other: choosing a colour drops the picture in memory
        // and stores "*" in its place.
        EXPECT_EQ(appSettings.GetBackgroundPicture(), nullptr);
        EXPECT_EQ(Stored(QStringLiteral("Color")), QString::number(expected)) << "place " << place;
        EXPECT_EQ(Stored(QStringLiteral("Bitmap")), QStringLiteral("*"));
        EXPECT_EQ(mainWindow.calls,
                  (QStringList{QStringLiteral("RepaintAll"), QStringLiteral("RefreshList")}));
    }
}

// This test drives the dialog itself and not the command, so it sees the result of DoModal and the
// chosen colour before any setting is touched.
TEST_F(ColorChooser, TheSeventhColourButtonGivesTheButtonFaceOfTheMomentItOpens) {
    const ButtonFace face(QColor(200, 10, 99));
    dialogs::background::CColorChoiceDialog chooser(Context());
    test.ui.OnDialog(res::color_choice::kTemplate.id,
                     [](platform::Dialog& d) { Press(d, res::color_choice::kColor7); });
    ASSERT_EQ(chooser.DoModal(), 1);
    EXPECT_EQ(chooser.chosenColor(), appearance::ValueFromColor(QColor(200, 10, 99)));
}

TEST_F(ColorChooser, CancelEscapeEnterAndCloseChangeNothingButTheListIsRefreshed) {
    // This changes the record in memory only. The stored value is still "(none)" below, so a
    // chooser that wrote the unchanged colour back would be noticed.
    appSettings.SetBackgroundColor(0x00123456);
    const std::function<void(platform::Dialog&)> ways[] = {
        [](platform::Dialog& d) { Press(d, 2); },
        [](platform::Dialog& d) { PressKey(d, Qt::Key_Escape); },
        [](platform::Dialog& d) {
            // Qt has separate codes for the main Return key and the keypad's Enter, so both are
            // pressed.
            PressKey(d, Qt::Key_Return);
            PressKey(d, Qt::Key_Enter);
            ASSERT_TRUE(d.IsRunning()) << "Enter must not end the chooser";
            // The chooser is still running after both keys, so it needs a real way out or the
            // command would not return.
            Press(d, 2);
        },
        [](platform::Dialog& d) { EXPECT_TRUE(d.close()); },
    };
    for (const auto& way : ways) {
        test.ui.OnDialog(res::color_choice::kTemplate.id, way);
        mainWindow.calls.clear();
        dialogs::background::RunBackgroundColorCommand(Context(), mainWindow);
        EXPECT_EQ(appSettings.GetBackgroundColor(), 0x00123456u);
        EXPECT_EQ(Stored(QStringLiteral("Color")), QStringLiteral("(none)"));
        // The list is refreshed even without a choice, but RepaintAll must be missing, as nothing
        // changed to paint.
        EXPECT_EQ(mainWindow.calls, QStringList{QStringLiteral("RefreshList")});
    }
}

TEST_F(ColorChooser, KeepsThePlatformBackgroundAndTheNextDialogShowsTheChosenColour) {
    // Red is set first so that a chooser painted with the program's background would show it at
    // the pixel checked below.
    appSettings.SetBackgroundColor(0x000000FF);
    test.ui.OnDialog(res::color_choice::kTemplate.id, [&](platform::Dialog& d) {
        // The chooser itself is not painted with the program's background.
        const QImage look = d.grab().toImage();
        EXPECT_EQ(look.pixelColor(2, 2), d.palette().color(QPalette::Window));
        Press(d, 1025);
    });
    dialogs::background::RunBackgroundColorCommand(Context(), mainWindow);
    ASSERT_EQ(appSettings.GetBackgroundColor(), 7237120u);
    const QImage next = NextDialog();
    // Both far corners and a point inside are checked, so a background that covers only part of
    // the dialog fails.
    for (const QPoint at :
         {QPoint(0, 0), QPoint(50, 30), QPoint(next.width() - 1, next.height() - 1)}) {
        // The lowest byte is red, then green, then blue: 7237120 = 110 * 65536 + 110 * 256 + 0,
        // which gives red 0, green 110 and blue 110.
        EXPECT_EQ(next.pixelColor(at), QColor(0, 110, 110)) << at.x() << "," << at.y();
    }
}

}  // namespace
