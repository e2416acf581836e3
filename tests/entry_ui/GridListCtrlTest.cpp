// SPDX-License-Identifier: GPL-3.0-or-later
#include "entry_ui/CGridListCtrl.h"

#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using entry_ui::CGridListCtrl;

// The colour of the grid lines. The scans below compare pixels exactly, so a line in any other
// shade is not found.
constexpr QRgb kGrey = qRgb(0xC0, 0xC0, 0xC0);

// A shown list with columns of the given widths, whose rows' area is resized to the given size.
class GridList : public testing::Test {
  protected:
    // The columns come first and the list is shown and exposed before the area is sized, because
    // the viewport's size is settled only by the layout of a shown widget. Rows may be added
    // before this call.
    void Build(const std::vector<int>& widths, QSize area) {
        for (const int width : widths) {
            list.AddColumn(QStringLiteral("Column"), width);
        }
        list.resize(300, 300);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
        ResizeArea(area);
    }

    void ResizeArea(QSize area) {
        // Twice: the horizontal scroll bar may come or go with the first change.
        for (int pass = 0; pass < 2; ++pass) {
            // Adds the missing difference to the outer size. A 300 x 300 list with a 298 x 270
            // viewport becomes 202 x 180 for an area of 200 x 150.
            list.resize(list.size() + area - list.viewport()->size());
            QCoreApplication::processEvents();
        }
        ASSERT_EQ(list.viewport()->size(), area);
    }

    void AddItems(int count) {
        for (int i = 0; i < count; ++i) {
            list.AddRow(QStringLiteral("row %1").arg(i), QIcon());
        }
    }

    // The grid as painted: the rows' area of the list.
    [[nodiscard]] QImage Area() {
        // RGB32 pixels are opaque, so they can be compared directly with a qRgb value.
        return list.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // The columns of the image that are grey from top to bottom.
    static std::set<int> VerticalLines(const QImage& image) {
        std::set<int> lines;
        for (int x = 0; x < image.width(); ++x) {
            int y = 0;
            // Stops at the first pixel of another colour, so y reaches the height only when the
            // whole column is grey.
            while (y < image.height() && image.pixel(x, y) == kGrey) {
                ++y;
            }
            if (y == image.height()) {
                lines.insert(x);
            }
        }
        return lines;
    }

    // The rows of the image that are grey from left to right.
    static std::set<int> HorizontalLines(const QImage& image) {
        std::set<int> lines;
        for (int y = 0; y < image.height(); ++y) {
            int x = 0;
            // Column edges share the grey, so a row line stays unbroken where it crosses them.
            while (x < image.width() && image.pixel(x, y) == kGrey) {
                ++x;
            }
            if (x == image.width()) {
                lines.insert(y);
            }
        }
        return lines;
    }

    CGridListCtrl list;
};

TEST_F(GridList, WithoutItemsDrawsOnlyTheColumnEdges) {
    Build({50, 80}, QSize(200, 150));
    const QImage area = Area();
    // Each edge is the last pixel of its column: 50 - 1 = 49 and 50 + 80 - 1 = 129.
    EXPECT_EQ(VerticalLines(area), (std::set<int>{49, 129}));
    EXPECT_EQ(HorizontalLines(area), std::set<int>{});
}

TEST_F(GridList, ScrolledSidewaysTheEdgesMoveAndThoseAtOrPastTheRightAreLeftOut) {
    Build({50, 80, 300}, QSize(200, 150));
    EXPECT_EQ(VerticalLines(Area()), (std::set<int>{49, 129}));
    // Moves the edges 30 pixels left, from 49 and 129 to 19 and 99. The third moves from 429 to
    // 399, still outside the 200 pixel area.
    list.horizontalScrollBar()->setValue(30);
    ASSERT_EQ(list.header()->offset(), 30);
    EXPECT_EQ(VerticalLines(Area()), (std::set<int>{19, 99}));
}

TEST_F(GridList, AnEdgeExactlyAtTheRightIsNotDrawn) {
    // The second column ends at 130, the width of the area. Its edge at x = 129 would be the last
    // visible pixel, yet it is left out.
    Build({50, 80, 10}, QSize(130, 150));
    EXPECT_EQ(VerticalLines(Area()), (std::set<int>{49}));
}

TEST_F(GridList, ThreeItemsGetAFullPageOfRowLinesBelowTheHeader) {
    AddItems(3);
    // A selected row is painted differently, and the lines must still run across its full width.
    list.SelectRow(1);
    Build({50, 80}, QSize(200, 100));
    const int rowHeight = list.visualItemRect(list.topLevelItem(0)).height();
    ASSERT_GT(rowHeight, 0);
    // Half a row extra leaves room for ten lines but not eleven. With rows of 20 pixels the area
    // is 210 high, the tenth line is at 200 and the eleventh would be at 220.
    ResizeArea(QSize(200, 10 * rowHeight + rowHeight / 2));
    // In the list's own coordinates, from the bottom of its header.
    const int headerBottom = list.header()->geometry().bottom() + 1;
    ASSERT_EQ(list.viewport()->geometry().top(), headerBottom);
    std::set<int> expected;
    // Ten lines for three items: the lines go on below the last row to the end of the page.
    for (int k = 1; k <= 10; ++k) {
        expected.insert(headerBottom + k * rowHeight);
    }
    std::set<int> lines;
    for (const int y : HorizontalLines(Area())) {
        lines.insert(list.viewport()->geometry().top() + y);
    }
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(VerticalLines(Area()), (std::set<int>{49, 129}));
}

TEST_F(GridList, OutsideReportViewNothingIsDrawn) {
    AddItems(3);
    Build({50, 80}, QSize(200, 150));
    // Without the header there are no column edges to follow, so not one pixel may have the grid
    // colour.
    list.SetReportView(false);
    EXPECT_FALSE(list.header()->isVisible());
    const QImage area = Area();
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            ASSERT_NE(area.pixel(x, y), kGrey) << x << "," << y;
        }
    }
    // Switching back must bring the edges back at the same places, so the column widths have to
    // survive the change of view.
    list.SetReportView(true);
    EXPECT_EQ(VerticalLines(Area()), (std::set<int>{49, 129}));
}

}  // namespace
