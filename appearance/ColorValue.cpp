// SPDX-License-Identifier: GPL-3.0-or-later
#include "appearance/ColorValue.h"

#include <QApplication>
#include <QPalette>

namespace appearance {

QColor ColorFromValue(std::uint32_t value) {
    // Red comes from the lowest byte: 0x00112233 gives red 0x33, green 0x22 and blue 0x11.
    return QColor(static_cast<int>(value & 0xFFu), static_cast<int>((value >> 8) & 0xFFu),
                  static_cast<int>((value >> 16) & 0xFFu));
}

std::uint32_t ValueFromColor(const QColor& color) {
    // A QColor may hold another model such as HSV, so it is converted before its channels are
    // packed; the top byte stays 0.
    const QColor rgb = color.toRgb();
    return static_cast<std::uint32_t>(rgb.red()) | static_cast<std::uint32_t>(rgb.green()) << 8 |
           static_cast<std::uint32_t>(rgb.blue()) << 16;
}

std::uint32_t ButtonFaceColor() {
    return ValueFromColor(QApplication::palette().color(QPalette::Button));
}

}  // namespace appearance
