// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QSize>

#include <optional>

namespace settings_file {
class SettingsStore;
}

namespace app {

// Where the main window was and how large, as the settings remember it.
struct WindowPlacement {
    // Position of the frame; nothing where the window system tells no positions (Wayland).
    std::optional<QPoint> position;
    QSize size;  // of the window without its frame
    bool maximized = false;
};

// The remembered placement; nothing when none is stored or the stored text does not fit.
[[nodiscard]] std::optional<WindowPlacement> ReadWindowPlacement(
    const settings_file::SettingsStore& store);

// Remembers the placement, as "x y width height maximised", or "width height maximised" without
// a position (which older versions read as nothing stored); failures are silent.
void WriteWindowPlacement(settings_file::SettingsStore& store, const WindowPlacement& placement);

// True where the window system tells the program where its windows are; Wayland does not.
[[nodiscard]] bool WindowSystemTellsPositions();

}  // namespace app
