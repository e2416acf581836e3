// SPDX-License-Identifier: GPL-3.0-or-later
#include "entry_ui/WrapText.h"

#include <QStringList>
#include <QStringView>

#include <algorithm>

namespace entry_ui {

// Cuts a text into lines greedily: each pass looks at the next few units, takes one line and moves
// on behind it. With width 5, "ab cd ef" gives "ab", "cd" and "ef".
void WrapText(QString& text, int width) {
    const qsizetype limit = std::max(width, 2);
    QStringList lines;
    QStringView rest(text);
    while (!rest.isEmpty()) {
        qsizetype breakAt = -1;
        for (qsizetype k = 0; k < rest.size() && k < limit; ++k) {
            const QChar unit = rest[k];
            if (unit == u' ' || unit == u'\t') {
                breakAt = k;
            } else if (unit == u'\n') {
                breakAt = k;
                break;
            }
        }
        // A break at index 0 would give an empty line, so it falls to the hard cut.
        if (breakAt >= 1) {
            lines << rest.first(breakAt).toString();
            rest = rest.sliced(breakAt + 1);
        } else {
            // No break, or one only at the start: cut hard, losing nothing.
            const qsizetype cut = std::min(limit - 1, rest.size());
            lines << rest.first(cut).toString();
            rest = rest.sliced(cut);
        }
    }
    // Only now may the text change, since rest was a view into it.
    text.clear();
    for (QString& line : lines) {
        line.replace(u'\r', u' ').replace(u'\n', u' ');
        text += line;
        text += QStringLiteral("\r\n");
    }
}

}  // namespace entry_ui
