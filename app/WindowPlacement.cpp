// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/WindowPlacement.h"

#include "settings_file/Settings.h"
#include "settings_file/SettingsKeys.h"

#include <QGuiApplication>
#include <QString>
#include <QStringList>

#include <array>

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
    const bool withPosition = parts.size() == 5;
    if (!withPosition && parts.size() != 3) {
        return std::nullopt;
    }
    std::array<int, 5> numbers{};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool ok = false;
        const int number = parts[i].trimmed().toInt(&ok);
        if (!ok || number < -kLargest || number > kLargest) {
            return std::nullopt;
        }
        // Without a position the size starts at the third place, as it does with one.
        numbers.at(static_cast<std::size_t>(withPosition ? i : i + 2)) = number;
    }
    if (numbers[2] <= 0 || numbers[3] <= 0 || (numbers[4] != 0 && numbers[4] != 1)) {
        return std::nullopt;
    }
    WindowPlacement placement{std::nullopt, QSize(numbers[2], numbers[3]), numbers[4] == 1};
    if (withPosition) {
        placement.position = QPoint(numbers[0], numbers[1]);
    }
    return placement;
}

void WriteWindowPlacement(settings_file::SettingsStore& store, const WindowPlacement& placement) {
    QString text = QStringLiteral("%1 %2 %3")
                       .arg(placement.size.width())
                       .arg(placement.size.height())
                       .arg(placement.maximized ? 1 : 0);
    if (placement.position) {
        text = QStringLiteral("%1 %2 ").arg(placement.position->x()).arg(placement.position->y()) +
               text;
    }
    (void)settings_file::WriteStringSetting(store, settings_file::kWindowPlacementKey, text);
}

bool WindowSystemTellsPositions() {
    return !QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
}

}  // namespace app
