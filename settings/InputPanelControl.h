// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/InputPanel.h"

namespace settings {

// Puts the input panel up for a text field.
void ShowInputPanel(platform::InputPanel& panel);

// Takes the input panel down when a dialog with a text field ends.
void HideInputPanel(platform::InputPanel& panel);

// Keeps the input panel up while a field changes: takes it down and at once up again where the
// platform offers a panel, so that it follows the field; otherwise only asks for it to be shown.
void KeepInputPanel(platform::InputPanel& panel);

}  // namespace settings
