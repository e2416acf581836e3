// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>

#include <optional>

namespace settings_file {
class SettingsStore;
}

namespace app {

// Where the main window was and how large, as the settings remember it.
struct WindowPlacement {
    QRect geometry;  // position of the frame, size of the window without it
    bool maximized = false;
};

// The remembered placement; nothing when none is stored or the stored text does not fit.
[[nodiscard]] std::optional<WindowPlacement> ReadWindowPlacement(
    const settings_file::SettingsStore& store);

// Remembers the placement; failures are silent.
void WriteWindowPlacement(settings_file::SettingsStore& store, const WindowPlacement& placement);

}  // namespace app
