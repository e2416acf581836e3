// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Text.h"

#include <array>

namespace cli {
namespace {

// C0 and C1 control characters and DEL, which a terminal would act on.
bool IsControl(char32_t point) {
    return point < 0x20 || (point >= 0x7F && point <= 0x9F);
}

// The embeddings, overrides and isolates that reorder the text after them. The marks (U+200E,
// U+200F, U+061C) are left: they only nudge the neutral characters beside them, and right-to-left
// text uses them as a matter of course.
bool IsBidiControl(char32_t point) {
    return (point >= 0x202A && point <= 0x202E) || (point >= 0x2066 && point <= 0x2069);
}

bool NeedsEscape(char32_t point) {
    return IsControl(point) || IsBidiControl(point);
}

// Appends a visible escape for point (a control character, a bidirectional control or, below
// 0x100, a byte that is no UTF-8) to out, which is std::string or safe::SecretBytes.
template <typename Out>
void AppendEscape(char32_t point, Out& out) {
    const auto put = [&out](std::string_view text) {
        out.insert(out.end(), text.begin(), text.end());
    };
    switch (point) {
        case U'\t':
            put("\\t");
            return;
        case U'\n':
            put("\\n");
            return;
        case U'\r':
            put("\\r");
            return;
        default:
            break;
    }
    constexpr std::string_view kDigits = "0123456789abcdef";
    if (point < 0x100) {
        const std::array<char, 4> escape = {'\\', 'x', kDigits[(point >> 4) & 0xF],
                                            kDigits[point & 0xF]};
        put(std::string_view(escape.data(), escape.size()));
        return;
    }
    const std::array<char, 6> escape = {'\\',
                                        'u',
                                        kDigits[(point >> 12) & 0xF],
                                        kDigits[(point >> 8) & 0xF],
                                        kDigits[(point >> 4) & 0xF],
                                        kDigits[point & 0xF]};
    put(std::string_view(escape.data(), escape.size()));
}

// The length of the well-formed UTF-8 sequence at the start of bytes (no overlong form, no
// surrogate, nothing above U+10FFFF) and its code point; 0 when it is none.
std::size_t SequenceAt(std::string_view bytes, char32_t& point) {
    const auto byte = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        point = lead;
        return 1;
    }
    std::size_t length = 0;
    char32_t lowest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        point = lead & 0x1FU;
        lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        point = lead & 0x0FU;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        point = lead & 0x07U;
        lowest = 0x10000;
    } else {
        return 0;
    }
    if (bytes.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0U) != 0x80) {
            return 0;
        }
        point = (point << 6) | (byte(i) & 0x3FU);
    }
    if (point < lowest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
        return 0;
    }
    return length;
}

}  // namespace

void AppendForTerminal(std::u16string_view text, safe::SecretBytes& out) {
    std::size_t plain = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (!NeedsEscape(unit)) {
            continue;
        }
        AppendUtf8(text.substr(plain, i - plain), out);
        AppendEscape(unit, out);
        plain = i + 1;
    }
    AppendUtf8(text.substr(plain), out);
}

std::string ForMessage(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        char32_t point = 0;
        const std::size_t length = SequenceAt(text, point);
        if (length == 0) {
            AppendEscape(static_cast<unsigned char>(text.front()), out);
            text.remove_prefix(1);
            continue;
        }
        if (NeedsEscape(point)) {
            AppendEscape(point, out);
        } else {
            out.append(text.substr(0, length));
        }
        text.remove_prefix(length);
    }
    return out;
}

}  // namespace cli
