// SPDX-License-Identifier: GPL-3.0-or-later
#include "entry_ui/LabelBeside.h"

#include "platform/Dialog.h"

namespace entry_ui {
namespace {

// The label sits a little lower than its control's top, so that its text lines up with the
// control's.
constexpr int kLabelDrop = 4;

}  // namespace

QRect LabelBeside(const platform::Dialog& dialog, int controlId, int left, int right) {
    const QRect control = dialog.ControlScreenRect(controlId);
    const int windowTop = dialog.WindowScreenRect().top();
    const int top = control.top() - windowTop + kLabelDrop;
    const int bottom = control.bottom() + 1 - windowTop + kLabelDrop;
    return QRect(left, top, right - left, bottom - top);
}

}  // namespace entry_ui
