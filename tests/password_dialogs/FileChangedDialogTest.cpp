// SPDX-License-Identifier: GPL-3.0-or-later
#include "DialogFixture.h"
#include "dialogs/password/CFileChangedDialog.h"
#include "packs/PackNames.h"
#include "res/FileChangedDialogTemplate.h"
#include "tests/support/ScriptedUi.h"

#include <functional>

namespace {

using dialogs::password::CFileChangedDialog;
using testing_support::Press;
using testing_support::PressKey;

namespace controls = res::file_changed;

// Checks that each way of leaving the file-changed dialog gives the right result code. A table
// pairs an action with its expected result; for each row a script is registered, DoModal shows the
// dialog, and the script checks the pack texts before it acts. One dialog object serves all rows,
// so the test also covers showing it repeatedly.
class FileChanged : public dialogs_test::DialogTest {};

TEST_F(FileChanged, OffersFourChoicesByButtonAndKeyWithMergeForEnter) {
    struct Case {
        std::function<void(platform::Dialog&)> act;
        int result;
    };
    // The four buttons come first, then the other ways out: Return counts as merge, while Escape
    // and closing the window both count as cancel, so neither can overwrite the file.
    const Case cases[] = {
        {[](platform::Dialog& d) { Press(d, controls::kMerge); }, CFileChangedDialog::kMerge},
        {[](platform::Dialog& d) { Press(d, controls::kSaveAs); }, CFileChangedDialog::kSaveAs},
        {[](platform::Dialog& d) { Press(d, controls::kOverwrite); },
         CFileChangedDialog::kOverwrite},
        {[](platform::Dialog& d) { Press(d, controls::kCancel); }, CFileChangedDialog::kCancel},
        {[](platform::Dialog& d) { PressKey(d, Qt::Key_Return); }, CFileChangedDialog::kMerge},
        {[](platform::Dialog& d) { PressKey(d, Qt::Key_Escape); }, CFileChangedDialog::kCancel},
        {[](platform::Dialog& d) { EXPECT_TRUE(d.close()); }, CFileChangedDialog::kCancel},
    };
    CFileChangedDialog dialog{context()};
    // Set once before the loop; the later showings reuse the dialog without setting it again.
    dialog.SetMessage(
        pack.PackText(packs::Text::kChangedOnDiskQuestion, {QStringLiteral("mine.vlt")}));
    for (const Case& c : cases) {
        // Registered anew for each row, before the DoModal that uses it. Capturing by reference
        // works because the script runs inside that call, while c is still alive.
        test.ui.OnDialog(res::file_changed::kTemplate.id, [&](platform::Dialog& d) {
            EXPECT_EQ(d.windowTitle(), pack.PackText(packs::Text::kSafeChangedTitle));
            EXPECT_EQ(d.ControlText(controls::kMerge), pack.PackText(packs::Text::kMergeButton));
            EXPECT_EQ(d.ControlText(controls::kCancel),
                      pack.PackText(packs::Text::kChangedCancelButton));
            c.act(d);
        });
        EXPECT_EQ(dialog.DoModal(), c.result);
    }
}

}  // namespace
