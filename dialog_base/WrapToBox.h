// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFontMetrics>
#include <QRect>
#include <QString>

#include <vector>

namespace dialog_base {

// A message laid out as lines, each with its rectangle, in the same order.
struct WrappedText {
    std::vector<QString> lines;
    std::vector<QRect> rects;
};

// Lays a message out as lines narrower than the box, breaking at the last blank (space or tab)
// that lets a line fit; line n gets the box's width and the rows top + n * height to
// top + (n + 1) * height. The box's bottom is not consulted: a long message runs below it.
// A word wider than the box on its own is broken inside the word, and a box narrower than one
// character still ends, with one character a line. Trailing blanks are trimmed from each line
// except its first character.
[[nodiscard]] WrappedText WrapToBox(const QString& text, const QRect& box,
                                    const QFontMetrics& metrics);

}  // namespace dialog_base
