// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CMainDialog.h"
#include "app/CSafeApp.h"
#include "model/EntryStore.h"
#include "packs/PackNames.h"
#include "res/FileChoiceDialogTemplate.h"
#include "res/LanguageChooserTemplate.h"
#include "res/MainDialogTemplate.h"
#include "settings_file/SettingsKeys.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TestPlatform.h"

#include <gtest/gtest.h>

namespace {

using testing_support::TestPlatform;

// Checks what the application object does around the main window: how it joins the arguments,
// fills the document's environment from the settings, reports a lack of memory and picks its exit
// status. Each test builds it on a platform of its own. Order matters: settings are written before
// the object is constructed, and dialogs are scripted before InitInstance, which runs the window.
TEST(SafeApp, TakesTheCommandLineWholeWithItsQuotes) {
    TestPlatform test;
    const app::CSafeApp none(test.services(), {});
    EXPECT_EQ(none.commandLinePath(), QString());
    // The two arguments are joined with one space and the quotes stay, giving a single quoted
    // path.
    const app::CSafeApp quoted(test.services(),
                               {QStringLiteral("\"/home/me/my"), QStringLiteral("safe.vlt\"")});
    EXPECT_EQ(quoted.commandLinePath(), QStringLiteral("\"/home/me/my safe.vlt\""));
}

TEST(SafeApp, TakesTheRetentionOfBackupCopiesFromTheSettings) {
    struct Row {
        const char* stored;  // nullptr: not stored
        std::size_t keep;
    };
    // Only the plain positive number counts. A missing value, zero, a negative, a word and a
    // number too large for 32 bits each end as 0.
    for (const Row& row : {Row{"3", 3}, Row{nullptr, 0}, Row{"0", 0}, Row{"-2", 0}, Row{"many", 0},
                           Row{"99999999999", 0}}) {
        // A new platform for each row keeps a stored value from reaching the row that stores
        // nothing.
        TestPlatform test;
        if (row.stored != nullptr) {
            ASSERT_TRUE(test.settings.Write(settings_file::kBackupKeepKey,
                                            QString::fromLatin1(row.stored)));
        }
        const app::CSafeApp safeApp(test.services(), {});
        EXPECT_EQ(safeApp.document().environment().backupRetention, row.keep)
            << (row.stored ? row.stored : "none");
    }
}

TEST(SafeApp, OutOfMemoryInTheModelSaysSoAndEndsWithStatus1) {
    TestPlatform test;
    const app::CSafeApp safeApp(test.services(), {});
    test.ui.OnMessage(platform::kAnswerOk, [](const platform::MessageRequest& request) {
        EXPECT_EQ(request.text, QStringLiteral("out of memory"));
        EXPECT_EQ(request.owner, nullptr);
        EXPECT_TRUE(request.caption.isEmpty());
        EXPECT_EQ(request.buttons, platform::MessageButtons::kOk);
    });
    // Calls the report directly instead of using up memory; the test's process records the exit
    // status rather than ending the test run.
    safeApp.document().store().ReportOutOfMemory();
    EXPECT_EQ(test.process.exited, 1);
}

// The language chooser's quit answer ends the main window's loop through the process; the
// application then returns the status that request carried, where the window's result is lost.
TEST(SafeApp, EndsWithTheStatusOfTheLanguageChoosersQuitAnswer) {
    TestPlatform test;
    app::CSafeApp safeApp(test.services(), {});
    test.ui.OnDialog(res::main_dialog::kTemplate.id, [&](platform::Dialog& d) {
        const auto& main = dynamic_cast<const app::CMainDialog&>(d);
        // The start-up has to be over first, as its file choice would otherwise still be open to
        // come before the language chooser.
        ASSERT_TRUE(testing_support::ProcessEventsUntil([&] { return !main.startupPending(); }));
        test.ui.OnDialog(res::language_chooser::kTemplate.id,
                         [](platform::Dialog& chooser) { EXPECT_TRUE(chooser.close()); });
        test.ui.OnMessage(platform::kAnswerYes);
        testing_support::RunMenuCommand(d, packs::Command::kLanguage);
        ASSERT_EQ(test.process.quit, 4660);
        // What the real process's quit request does to the main window's loop.
        d.EndDialog(0);
    });
    // With no remembered safe the start-up offers the file choice: Create New File.
    test.ui.OnDialog(res::file_choice::kTemplate.id,
                     [](platform::Dialog& choice) { testing_support::Press(choice, 2); });
    // The window ended with 0, so 4660 can only have come from the quit request.
    EXPECT_EQ(safeApp.InitInstance(), 4660);
}

TEST(SafeApp, EndsWithStatus0WhenNothingAskedToQuit) {
    TestPlatform test;
    app::CSafeApp safeApp(test.services(), {});
    // The window's own result is 1, yet the status below is 0: that result is not passed on.
    test.ui.OnDialog(res::main_dialog::kTemplate.id, [](platform::Dialog& d) { d.EndDialog(1); });
    EXPECT_EQ(safeApp.InitInstance(), 0);
}

}  // namespace
