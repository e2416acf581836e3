// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FocusReporter.h"

#include <QEvent>
#include <QWidget>

namespace platform {

FocusReporter::FocusReporter(QWidget& control, int id, ControlEvents& events)
    : QObject(&control), id_(id), events_(events) {
    // The filter runs before the control handles the event itself, so the dialog's handler does
    // too.
    control.installEventFilter(this);
}

bool FocusReporter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        events_.Notify(id_, Notification::kSetFocus);
    }
    // The base returns false, so the event still reaches the control.
    return QObject::eventFilter(watched, event);
}

}  // namespace platform
