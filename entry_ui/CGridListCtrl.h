// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ReportList.h"

namespace entry_ui {

// The list in report view with light grey grid lines over it: a vertical line at the right edge
// of each column that ends inside the list, and horizontal lines under a full page of rows
// (also below the last item), but none while the list is empty. Items are drawn as the base
// list draws them.
class CGridListCtrl final : public platform::ReportList {
    Q_OBJECT

  public:
    explicit CGridListCtrl(QWidget* parent = nullptr);

    // Puts the list in report view (true, the start) or in a view without columns (false):
    // there the header is hidden and no grid is drawn, since such a view has no columns to
    // separate.
    void SetReportView(bool report);
    // True in report view.
    [[nodiscard]] bool IsReportView() const { return reportView_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool reportView_ = true;
};

}  // namespace entry_ui
