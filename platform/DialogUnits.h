// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QRect>

namespace platform {

// Dialog base units of a font: horizontal from the average character width, vertical the height.
struct BaseUnits {
    int cx;
    int cy;
};

// The base units of a font, computed as Windows does: cx = (width of "A..Za..z" / 26 + 1) / 2,
// the rounded average character width, and cy = the font's height.
[[nodiscard]] BaseUnits BaseUnitsOf(const QFont& font);

// Horizontal dialog units to pixels (x * cx / 4, rounded like MulDiv).
[[nodiscard]] int DialogUnitsToPixelsX(int units, BaseUnits base);

// Vertical dialog units to pixels (y * cy / 8, rounded like MulDiv).
[[nodiscard]] int DialogUnitsToPixelsY(int units, BaseUnits base);

// A rectangle in dialog units (x, y, width, height) to pixels; each edge is mapped on its own.
[[nodiscard]] QRect DialogRectToPixels(int x, int y, int cx, int cy, BaseUnits base);

// The font every dialog uses: the program's own DejaVu Sans at a size in pixels, so that layouts
// do not change with the machine.
[[nodiscard]] QFont DialogFont();

}  // namespace platform
