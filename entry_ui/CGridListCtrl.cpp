// SPDX-License-Identifier: GPL-3.0-or-later
#include "entry_ui/CGridListCtrl.h"

#include <QHeaderView>
#include <QPainter>

namespace entry_ui {
namespace {

// The colour of the grid lines (red, green and blue 192).
constexpr QRgb kGridColour = qRgb(0xC0, 0xC0, 0xC0);

}  // namespace

CGridListCtrl::CGridListCtrl(QWidget* parent) : platform::ReportList(parent) {}

void CGridListCtrl::SetReportView(bool report) {
    reportView_ = report;
    header()->setVisible(report);
    viewport()->update();
}

void CGridListCtrl::paintEvent(QPaintEvent* event) {
    platform::ReportList::paintEvent(event);
    if (!reportView_) {
        return;
    }
    // The rows' area starts below the header, so its top edge is the header's bottom.
    QPainter painter(viewport());
    painter.setPen(QPen(QColor(kGridColour), 1));
    const int right = viewport()->width();
    const int bottom = viewport()->height();
    int x = -header()->offset();
    for (int column = 0; column < header()->count(); ++column) {
        x += header()->sectionSize(column);
        if (x >= right) {
            break;
        }
        painter.drawLine(x - 1, 0, x - 1, bottom - 1);
    }
    if (topLevelItemCount() == 0) {
        return;
    }
    const int rowHeight = visualItemRect(topLevelItem(0)).height();
    if (rowHeight <= 0) {
        return;
    }
    // A full page of rows is ruled, however few items there are.
    const int rowsPerPage = bottom / rowHeight;
    for (int k = 1; k <= rowsPerPage; ++k) {
        painter.drawLine(0, k * rowHeight, right - 1, k * rowHeight);
    }
}

}  // namespace entry_ui
