#include "app/CSafeApp.h"
#include "model/EntryStore.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TestPlatform.h"

#include <gtest/gtest.h>

namespace {

using testing_support::TestPlatform;

TEST(SafeApp, TakesTheCommandLineWholeWithItsQuotes) {
    TestPlatform test;
    const app::CSafeApp none(test.services(), {});
    EXPECT_EQ(none.commandLinePath(), QString());
    const app::CSafeApp quoted(test.services(),
                               {QStringLiteral("\"/home/me/my"), QStringLiteral("safe.vlt\"")});
    EXPECT_EQ(quoted.commandLinePath(), QStringLiteral("\"/home/me/my safe.vlt\""));
}

TEST(SafeApp, OutOfMemoryInTheModelSaysSoAndEndsWithStatus1) {
    TestPlatform test;
    const app::CSafeApp safeApp(test.services(), {});
    test.ui.OnMessage(platform::kAnswerOk, [](const platform::MessageRequest& request) {
        EXPECT_EQ(request.text, QStringLiteral("out of memory"));
        EXPECT_EQ(request.owner, nullptr);
        EXPECT_TRUE(request.caption.isEmpty());
        EXPECT_EQ(request.buttons, platform::MessageButtons::Ok);
    });
    model::ReportOutOfMemory();
    EXPECT_EQ(test.process.exited, 1);
}

}  // namespace
