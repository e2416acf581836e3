// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>

namespace platform {
class Dialog;
}

namespace entry_ui {

// Where the entry dialogs paint the label of a control: from left to right (pixels of the
// dialog window, right exclusive), with the control's top and bottom taken relative to the
// dialog window's top edge in the template's screen layout, each moved 4 pixels down.
[[nodiscard]] QRect LabelBeside(const platform::Dialog& dialog, int controlId, int left, int right);

}  // namespace entry_ui
