// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/InputPanelControl.h"

namespace settings {

void ShowInputPanel(platform::InputPanel& panel) {
    panel.Show();
}

void HideInputPanel(platform::InputPanel& panel) {
    panel.Hide();
}

void KeepInputPanel(platform::InputPanel& panel) {
    if (panel.IsAvailable()) {
        panel.Hide();
    }
    // Runs on both paths, so the request to show goes out even where no panel is available.
    panel.Show();
}

}  // namespace settings
