// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/WindowPlacement.h"

#include "settings_file/Settings.h"
#include "settings_file/SettingsKeys.h"

#include <QString>
#include <QStringList>

namespace app {
namespace {

// Sizes beyond any screen are not the window's: such a text was not written by the program.
constexpr int kLargest = 100000;

}  // namespace

std::optional<WindowPlacement> ReadWindowPlacement(const settings_file::SettingsStore& store) {
    const std::optional<QString> text =
        settings_file::ReadStringSetting(store, settings_file::kWindowPlacementKey);
    if (!text) {
        return std::nullopt;
    }
    // Spaces, not commas: the settings file would read a text with commas as a list.
    const QStringList parts = text->split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 5) {
        return std::nullopt;
    }
    int numbers[5] = {};
    for (int i = 0; i < 5; ++i) {
        bool ok = false;
        numbers[i] = parts[i].trimmed().toInt(&ok);
        if (!ok || numbers[i] < -kLargest || numbers[i] > kLargest) {
            return std::nullopt;
        }
    }
    if (numbers[2] <= 0 || numbers[3] <= 0 || (numbers[4] != 0 && numbers[4] != 1)) {
        return std::nullopt;
    }
    return WindowPlacement{QRect(numbers[0], numbers[1], numbers[2], numbers[3]), numbers[4] == 1};
}

void WriteWindowPlacement(settings_file::SettingsStore& store, const WindowPlacement& placement) {
    const QRect& g = placement.geometry;
    (void)settings_file::WriteStringSetting(store, settings_file::kWindowPlacementKey,
                                            QStringLiteral("%1 %2 %3 %4 %5")
                                                .arg(g.x())
                                                .arg(g.y())
                                                .arg(g.width())
                                                .arg(g.height())
                                                .arg(placement.maximized ? 1 : 0));
}

}  // namespace app
