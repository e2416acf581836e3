// SPDX-License-Identifier: GPL-3.0-or-later
#include "DialogFixture.h"
#include "dialogs/password/CBusyDialog.h"
#include "packs/PackNames.h"
#include "res/BusyDialogTemplate.h"
#include "tests/support/ScriptedUi.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using dialogs::password::CBusyDialog;
using testing_support::Press;
using testing_support::PressKey;
using testing_support::ProcessEventsUntil;

// Slow work that waits until the test lets it go, holding a token as a result would be held.
class Busy : public dialogs_test::DialogTest {
  protected:
    ~Busy() override {
        // A work left waiting would outlive the test.
        release->store(true);
    }
    // Work that holds a copy of the token and ends once released.
    [[nodiscard]] std::function<void()> SlowWork() {
        return [held = token, release = release] {
            while (!release->load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            (void)held;
        };
    }
    // True once no copy of the token is left but the test's own.
    [[nodiscard]] bool TokenReleased() const { return token.use_count() == 1; }

    CBusyDialog dialog{context()};
    std::shared_ptr<int> token = std::make_shared<int>(0);
    std::shared_ptr<std::atomic<bool>> release = std::make_shared<std::atomic<bool>>(false);
};

TEST_F(Busy, QuickWorkShowsNothing) {
    bool ran = false;
    EXPECT_TRUE(dialog.Run([&ran] { ran = true; }));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(test.ui.DialogsRun().empty());
}

TEST_F(Busy, SlowWorkShowsTheNoticeUntilItIsDone) {
    test.ui.OnDialog(res::busy::kTemplate.id, [this](platform::Dialog& d) {
        EXPECT_EQ(d.windowTitle(), pack.PackText(packs::Text::kPleaseWaitTitle));
        EXPECT_EQ(d.ControlText(res::busy::kCancel),
                  pack.PackText(packs::Text::kChangedCancelButton));
        release->store(true);
        EXPECT_TRUE(ProcessEventsUntil([&d] { return !d.IsRunning(); }));
    });
    EXPECT_TRUE(dialog.Run(SlowWork()));
    EXPECT_TRUE(ProcessEventsUntil([this] { return TokenReleased(); }));
}

// Cancel returns at once; the work goes on alone, and what it holds goes when it ends.
TEST_F(Busy, CancelAbandonsTheWorkWhichLetsGoOfItsCopyWhenItEnds) {
    struct Case {
        const char* how;
        std::function<void(platform::Dialog&)> act;
    };
    const Case cases[] = {
        {"button", [](platform::Dialog& d) { Press(d, res::busy::kCancel); }},
        {"Enter", [](platform::Dialog& d) { PressKey(d, Qt::Key_Return); }},
        {"Escape", [](platform::Dialog& d) { PressKey(d, Qt::Key_Escape); }},
    };
    for (const Case& c : cases) {
        release->store(false);
        test.ui.OnDialog(res::busy::kTemplate.id, c.act);
        EXPECT_FALSE(dialog.Run(SlowWork())) << c.how;
        EXPECT_FALSE(TokenReleased()) << c.how << ": the work still runs";
        release->store(true);
        EXPECT_TRUE(ProcessEventsUntil([this] { return TokenReleased(); })) << c.how;
    }
}

}  // namespace
