// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/settings/CAboutDialog.h"
#include "dialogs/settings/SettingsCommands.h"
#include "packs/PackNames.h"
#include "res/AboutTemplate.h"
#include "tests/choosers/ChooserFixture.h"
#include "tests/support/ScriptedUi.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <functional>

namespace {

using testing_support::ChooserTest;
using testing_support::PressKey;

class AboutBox : public ChooserTest {};

TEST_F(AboutBox, ShowsThePictureAndTheTwoTextsOverTheChosenBackground) {
    // Choosing a colour also drops any picture, so the dialog's background is this plain colour,
    // which the pixel check below relies on.
    appSettings.SetBackgroundColor(0x00336699);
    // The step is registered first because the command returns only after the dialog has ended.
    test.ui.OnDialog(res::about::kTemplate.id, [&](platform::Dialog& d) {
        EXPECT_EQ(d.windowTitle(), pack.PackText(packs::Text::kAboutTitle));
        EXPECT_EQ(d.ControlText(1048), pack.PackText(packs::Text::kAboutProgram));
        EXPECT_EQ(d.ControlText(1047), pack.PackText(packs::Text::kAboutDescription));
        const auto* logo = d.ControlAs<QLabel>(-1);
        ASSERT_NE(logo, nullptr);
        EXPECT_EQ(logo->pixmap().size(), QSize(40, 40));
        EXPECT_TRUE(d.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        const QImage look = d.grab().toImage();
        // The pixel lies near the lower left corner, where the background shows. 0x00336699 holds
        // red in its low byte, hence red 0x99, green 0x66 and blue 0x33.
        EXPECT_EQ(look.pixelColor(2, look.height() - 2), QColor(0x99, 0x66, 0x33));
        d.EndDialog(1);
    });
    dialogs::settings::RunAboutCommand(Context(), mainWindow);
    // The command asks for the list to be refreshed and for nothing else.
    EXPECT_EQ(mainWindow.calls, QStringList{QStringLiteral("RefreshList")});
}

// One dialog object is run twice, so the second result also shows that the OK of the first run
// does not stick.
TEST_F(AboutBox, ClosesWithOkFromItsCloseButtonAndWithCancelFromEscape) {
    dialogs::settings::CAboutDialog about(Context());
    test.ui.OnDialog(res::about::kTemplate.id, [](platform::Dialog& d) { EXPECT_TRUE(d.close()); });
    EXPECT_EQ(about.DoModal(), platform::kDialogOk);
    test.ui.OnDialog(res::about::kTemplate.id,
                     [](platform::Dialog& d) { PressKey(d, Qt::Key_Escape); });
    EXPECT_EQ(about.DoModal(), platform::kDialogCancel);
}

}  // namespace
