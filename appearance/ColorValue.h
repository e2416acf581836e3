// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

#include <cstdint>

namespace appearance {

// A stored colour value (0x00BBGGRR: red in the low byte) as a colour; the top byte is ignored.
[[nodiscard]] QColor ColorFromValue(std::uint32_t value);

// A colour as a stored colour value (0x00BBGGRR).
[[nodiscard]] std::uint32_t ValueFromColor(const QColor& color);

// The button-face colour of the desktop as a colour value.
[[nodiscard]] std::uint32_t ButtonFaceColor();

}  // namespace appearance
