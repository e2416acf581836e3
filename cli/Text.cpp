// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Text.h"

namespace cli {

// Copies the text and masks control bytes in place, so the result keeps its length.
std::string ForMessage(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed, and
        // would become '?'.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            c = '?';
        }
    }
    return out;
}

}  // namespace cli
