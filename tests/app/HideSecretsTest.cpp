// SPDX-License-Identifier: GPL-3.0-or-later
#include "packs/PackNames.h"
#include "res/EntryDialogTemplate.h"
#include "settings_file/Settings.h"
#include "tests/app/MainWindowFixture.h"

#include <QAction>
#include <QLineEdit>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace {

using testing_support::RunMenuCommand;
using testing_support::TapRow;

// Checks that the Tools menu item for hiding secret fields, the stored setting and the View dialog
// agree. The test runs the command, reads the setting back, and views an entry whose secret field
// must then be masked. Running the command again must switch setting and check mark off.
class HideSecrets : public testing_support::MainWindowTest {
  protected:
    // Finds the item by the command number in its data, not by its text, which depends on the
    // language. A missing item fails the test, so the false returned then cannot pass for "off".
    [[nodiscard]] static bool Checked(app::CMainDialog& main) {
        for (QAction* item : main.MenuBar()->findChildren<QAction*>()) {
            if (item->data().toInt() == packs::Number(packs::Command::kHideSecretFields)) {
                return item->isChecked();
            }
        }
        ADD_FAILURE() << "no menu item " << packs::Number(packs::Command::kHideSecretFields);
        return false;
    }
};

TEST_F(HideSecrets, TheToolsItemSwitchesTheSettingThatViewFollows) {
    RememberFile(WriteSafe(QStringLiteral("one.vlt"), {{5, {u"door", u"0815"}, u""}}));
    Run(QString(), [&](app::CMainDialog& main) {
        EXPECT_FALSE(Checked(main)) << "off by default";
        RunMenuCommand(main, packs::Command::kHideSecretFields);
        EXPECT_TRUE(settings_file::ReadHideSecrets(test.settings));
        EXPECT_TRUE(Checked(main));
        test.ui.OnDialog(res::entry::kTemplate.id, [](platform::Dialog& d) {
            EXPECT_EQ(d.ControlAs<QLineEdit>(1025)->echoMode(), QLineEdit::Password);
            testing_support::Press(d, 2);
        });
        // The row is tapped first because that shows the View button, 1019.
        TapRow(main, 1015, 0);
        testing_support::Press(main, 1019);
        RunMenuCommand(main, packs::Command::kHideSecretFields);
        EXPECT_FALSE(settings_file::ReadHideSecrets(test.settings));
        EXPECT_FALSE(Checked(main));
    });
}

}  // namespace
