// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Dialog.h"
#include "platform/GrowRules.h"
#include "platform/StandardControls.h"
#include "tests/support/TestPlatform.h"

#include <QCoreApplication>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::Follow;

// Checks how a dialog's controls follow its size, first as plain rectangle arithmetic and then in
// live dialogs. Both live tests build their dialog from kTemplate, whose two controls are tied to
// kRules by number. The growing dialog applies those rules in its size hook, so a resize runs from
// the window through OnSize to the control rectangles. Expected places are worked out from
// rectangles measured at the template's size, so they do not depend on how template units turn
// into pixels.
TEST(GrowRules, EachAxisStaysMovesOrGrowsByTheExtraSize) {
    const QRect rect(10, 20, 30, 40);
    struct Case {
        Follow horizontal;
        Follow vertical;
        QSize extra;
        QRect expected;
    };
    // With an extra size of 50 by 60, kMove turns x 10 into 60 and y 20 into 80, while kGrow turns
    // width 30 into 80 and height 40 into 100. The two axes are worked out apart from each other.
    const Case cases[] = {
        {Follow::kStay, Follow::kStay, QSize(50, 60), rect},
        {Follow::kMove, Follow::kStay, QSize(50, 60), QRect(60, 20, 30, 40)},
        {Follow::kGrow, Follow::kMove, QSize(50, 60), QRect(10, 80, 80, 40)},
        {Follow::kStay, Follow::kGrow, QSize(50, 60), QRect(10, 20, 30, 100)},
        {Follow::kGrow, Follow::kGrow, QSize(0, 0), rect},
        // Below the template's size nothing shrinks or moves back.
        {Follow::kGrow, Follow::kMove, QSize(-5, -7), rect},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::Grown(rect, c.extra, c.horizontal, c.vertical), c.expected)
            << static_cast<int>(c.horizontal) << " " << static_cast<int>(c.vertical);
    }
}

constexpr platform::ControlTemplate kControls[] = {
    {.id = 10, .kind = &platform::kEdit, .x = 5, .y = 5, .cx = 60, .cy = 12},
    {.id = 11, .kind = &platform::kButton, .x = 70, .y = 40, .cx = 30, .cy = 12, .text = u"Go"},
};
constexpr platform::DialogTemplate kTemplate{904, 105, 60, u"Grow", false, kControls};

// Control 10 gets wider but keeps its height, and control 11 keeps its size and follows the lower
// right corner.
constexpr platform::GrowRule kRules[] = {{10, Follow::kGrow, Follow::kStay},
                                         {11, Follow::kMove, Follow::kMove}};

// A dialog that may grow, placing its controls by the rules and noting each size.
class GrowingDialog final : public platform::Dialog {
  public:
    explicit GrowingDialog(const platform::Services& services)
        : platform::Dialog(services, kTemplate) {
        // Without this call the dialog has a fixed size, as the last test shows with the same
        // template.
        AllowResizing();
    }
    // Client sizes in the order OnSize got them, so the last entry is the current one.
    std::vector<QSize> sizes;

  protected:
    void OnSize(QSize client) override {
        sizes.push_back(client);
        platform::ApplyGrowRules(*this, kRules, client);
    }
};

// A resizable dialog is never smaller than its template, places its controls at every size and
// keeps its size when a menu bar comes, growing by the bar's height only.
TEST(GrowRules, AResizableDialogPlacesItsControlsAtEverySize) {
    testing_support::TestPlatform test;
    GrowingDialog dialog(test.services());
    const QSize smallest = dialog.TemplateClientSize();
    EXPECT_EQ(dialog.minimumSize(), smallest);
    // QWIDGETSIZE_MAX is Qt's value for a widget without an upper limit.
    EXPECT_EQ(dialog.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    dialog.show();
    // Both rectangles are taken before any growth and are the base for every later comparison.
    const QRect field = dialog.ControlClientRect(10);
    const QRect button = dialog.ControlClientRect(11);
    EXPECT_EQ(field, dialog.TemplateClientRect(10));
    dialog.resize(smallest + QSize(40, 25));
    // Runs pending events, so that a resize delivered through the event loop has reached OnSize
    // before the checks.
    QCoreApplication::processEvents();
    ASSERT_FALSE(dialog.sizes.empty());
    EXPECT_EQ(dialog.sizes.back(), smallest + QSize(40, 25));
    // Only the right edge moves by 40, so the field is wider at the same place.
    EXPECT_EQ(dialog.ControlClientRect(10), field.adjusted(0, 0, 40, 0));
    EXPECT_EQ(dialog.ControlClientRect(11), button.translated(40, 25));

    auto* bar = new QMenuBar;
    bar->addMenu(QStringLiteral("&Menu"));
    dialog.SetMenuBar(bar);
    const int barHeight = bar->height();
    EXPECT_GT(barHeight, 0);
    EXPECT_EQ(dialog.minimumSize(), smallest + QSize(0, barHeight));
    // The window takes on the bar's height itself, which leaves the client area at the size it
    // had.
    EXPECT_EQ(dialog.size(), smallest + QSize(40, 25 + barHeight));
    EXPECT_EQ(dialog.ClientRect().size(), smallest + QSize(40, 25));
    EXPECT_EQ(dialog.ControlClientRect(11), button.translated(40, 25)) << "below the bar";
    EXPECT_EQ(bar->width(), dialog.width());
    // The height is the smallest one plus the bar, so the client area has 90 extra in width and 0
    // in height. The button therefore returns to its first y.
    dialog.resize(smallest + QSize(90, barHeight));
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->width(), dialog.width()) << "the bar follows the window's width";
    EXPECT_EQ(dialog.ControlClientRect(11), button.translated(90, 0));
}

TEST(GrowRules, ADialogThatDoesNotGrowKeepsItsTemplateSize) {
    testing_support::TestPlatform test;
    platform::Dialog dialog(test.services(), kTemplate);
    // Equal limits are what fixes a widget's size in Qt.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    auto* bar = new QMenuBar;
    bar->addMenu(QStringLiteral("&Menu"));
    dialog.SetMenuBar(bar);
    // Both limits have to rise together by the bar's height, or the window could not make room for
    // the bar without becoming resizable.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_EQ(dialog.size(), dialog.TemplateClientSize() + QSize(0, bar->height()));
}

}  // namespace
