// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/InputPanelControl.h"

#include "platform/QtPlatform.h"
#include "settings_file/FileSettingsStore.h"
#include "settings_file/SettingsKeys.h"
#include "tests/support/TemporarySettings.h"

#include <QApplication>
#include <QInputDevice>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// An input panel that records what it is asked to do.
class RecordingInputPanel final : public platform::InputPanel {
  public:
    // Availability is fixed for the panel's life, and the panel starts out hidden.
    explicit RecordingInputPanel(bool available) : available_(available) {}

    [[nodiscard]] bool IsAvailable() const override { return available_; }
    [[nodiscard]] bool IsVisible() const override { return visible_; }
    // Becomes visible even when the panel is not available, so the table shows what the operation
    // asked for and not what a panel refused.
    void Show() override {
        visible_ = true;
        calls.emplace_back("show");
    }
    void Hide() override {
        visible_ = false;
        calls.emplace_back("hide");
    }

    // Holds the calls in the order they came, and the test compares the whole list. An extra,
    // missing or swapped call therefore fails.
    std::vector<std::string> calls;

  private:
    bool available_;
    bool visible_ = false;
};

// One input-panel operation on a panel that is or is not available, and the calls it makes.
struct PanelCase {
    const char* name;
    std::function<void(platform::InputPanel&)> operation;
    bool available;
    std::vector<std::string> calls;
    bool visibleAfter;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes, so it must stay in the namespace of PanelCase.
void PrintTo(const PanelCase& row, std::ostream* out) {
    *out << row.name;
}

class InputPanelOperations : public testing::TestWithParam<PanelCase> {};

TEST_P(InputPanelOperations, MakeTheExpectedCalls) {
    const PanelCase& row = GetParam();
    RecordingInputPanel panel(row.available);
    row.operation(panel);
    EXPECT_EQ(panel.calls, row.calls);
    EXPECT_EQ(panel.IsVisible(), row.visibleAfter);
}

// Keeping an available panel hides it and then shows it, while without one only the show call is
// made. The last function turns each row's name into part of the test name, so names must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, InputPanelOperations,
    testing::Values(
        PanelCase{"show", settings::ShowInputPanel, true, {"show"}, true},
        PanelCase{"show_without_panel", settings::ShowInputPanel, false, {"show"}, true},
        PanelCase{"hide", settings::HideInputPanel, true, {"hide"}, false},
        PanelCase{"keep", settings::KeepInputPanel, true, {"hide", "show"}, true},
        PanelCase{"keep_without_panel", settings::KeepInputPanel, false, {"show"}, true}),
    [](const testing::TestParamInfo<PanelCase>& info) { return std::string(info.param.name); });

TEST(DesktopInputPanel, StaysDownWithoutAnOnScreenKeyboard) {
    // Comes before the store, which is given no path and finds its file through this folder.
    testing_support::TemporarySettings folder;
    const settings_file::FileSettingsStore store;
    platform::QtInputPanel panel(store);
    EXPECT_FALSE(panel.IsAvailable()) << "no touch screen and no setting: no on-screen keyboard";
    // Unlike the recording panel, this one stays hidden when it is asked to show while it is not
    // available.
    settings::ShowInputPanel(panel);
    settings::KeepInputPanel(panel);
    EXPECT_FALSE(panel.IsVisible());
    settings::HideInputPanel(panel);
    EXPECT_FALSE(panel.IsVisible());
}

TEST(DesktopInputPanel, IsOnlyThereWhereTheSettingAsksForIt) {
    struct Case {
        // Nothing here means that no value is written, which is not the same as a stored 0.
        std::optional<QVariant> stored;
        bool available;
    };
    // Only 1 turns the panel on, also as text with blanks around it. Other numbers and words count
    // as off.
    const Case cases[] = {
        {std::nullopt, false},
        {QVariant(1), true},
        {QVariant(QStringLiteral(" 1 ")), true},
        {QVariant(0), false},
        {QVariant(QStringLiteral("yes")), false},
        {QVariant(2), false},
    };
    for (const Case& c : cases) {
        testing_support::TemporarySettings folder;
        settings_file::FileSettingsStore store;
        if (c.stored) {
            ASSERT_TRUE(store.Write(settings_file::kInputPanelKey, *c.stored));
        }
        const platform::QtInputPanel panel(store);
        EXPECT_EQ(panel.IsAvailable(), c.available)
            << (c.stored ? c.stored->toString().toStdString() : "missing");
        // Qt's text fields ask for the panel themselves on every key unless told otherwise.
        EXPECT_EQ(qApp->autoSipEnabled(), c.available)
            << (c.stored ? c.stored->toString().toStdString() : "missing");
    }
}

// The touch screen is the test's own: deleting it takes it out of the devices again.
TEST(DesktopInputPanel, IsThereWhereATouchScreenIsAnInput) {
    testing_support::TemporarySettings folder;
    const settings_file::FileSettingsStore store;
    const platform::QtInputPanel panel(store);
    // Stops on a machine that has a touch screen of its own, where the checks below would prove
    // nothing.
    ASSERT_FALSE(panel.IsAvailable());
    std::unique_ptr<QPointingDevice> touchScreen(
        QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen));
    // The same panel object gives a new answer, so availability is worked out from the present
    // devices and not kept from construction.
    EXPECT_TRUE(panel.IsAvailable());
    // Deletes the device before the test ends, so that later tests do not find a touch screen.
    touchScreen.reset();
    EXPECT_FALSE(panel.IsAvailable());
}

}  // namespace
