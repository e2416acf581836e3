// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <string_view>

namespace platform {

// A core UTF-16 text as a QString.
[[nodiscard]] QString ToQString(std::u16string_view text);

// A QString as a core UTF-16 text.
[[nodiscard]] std::u16string ToU16String(const QString& text);

// Replaces the "%s" markers of a pack text, in order, by the arguments; the pack text is
// never used as a printf format. Markers without an argument become empty, and text that an
// argument brings in is not scanned again.
[[nodiscard]] QString SubstituteMarkers(const QString& pattern, const QStringList& arguments);

}  // namespace platform
