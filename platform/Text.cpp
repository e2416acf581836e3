// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Text.h"

namespace platform {

// Converts between QString and standard UTF-16 strings, and fills the markers of a pattern in a
// single pass from left to right.
QString ToQString(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::u16string ToU16String(const QString& text) {
    return text.toStdU16String();
}

QString SubstituteMarkers(const QString& pattern, const QStringList& arguments) {
    static const QString marker = QStringLiteral("%s");
    QString result;
    result.reserve(pattern.size());
    qsizetype from = 0;
    qsizetype next = 0;
    // Both positions index the pattern, not the result. "a%sb%s" with the one argument "X" finds
    // markers at 1 and 4 and gives "aXb".
    for (qsizetype at = pattern.indexOf(marker); at >= 0; at = pattern.indexOf(marker, from)) {
        result += QStringView(pattern).mid(from, at - from);
        if (next < arguments.size()) {
            result += arguments.at(next);
        }
        ++next;
        from = at + marker.size();
    }
    result += QStringView(pattern).mid(from);
    return result;
}

}  // namespace platform
