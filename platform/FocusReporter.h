// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ControlKind.h"

#include <QObject>

namespace platform {

// Reports the focus reaching a control to its dialog as a SetFocus notification. It is a child
// of the control and lives as long as the control does.
class FocusReporter final : public QObject {
  public:
    FocusReporter(QWidget& control, int id, ControlEvents& events);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    int id_;
    ControlEvents& events_;
};

}  // namespace platform
