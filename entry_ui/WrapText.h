// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace entry_ui {

// Breaks a running text, in place, into lines of at most width - 1 UTF-16 units for a text box
// that does not wrap by itself: at the first line feed, else at the last space or tab within
// width units (the break character is dropped), else hard at width - 1 units. Every line ends
// with "\r\n"; a carriage return or line feed left inside a line shows as a space. A width
// below 2 counts as 2, so that every line takes at least one unit.
void WrapText(QString& text, int width);

}  // namespace entry_ui
