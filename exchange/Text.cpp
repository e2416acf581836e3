// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/Text.h"

#include <cstdint>

namespace exchange {
namespace {

// Converts between UTF-16 text and UTF-8 bytes. The encoder and decoder are templates, so the same
// code fills wiped storage and plain strings. Encoding cannot fail and puts U+FFFD for a lone
// surrogate, while decoding is strict and gives up at the first malformed sequence. ParseCount
// stands apart and reads a short decimal number.
constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Picks the shortest form, six bits to each byte after the first. U+20AC takes three bytes: 0xE0 |
// 2, 0x80 | 2 and 0x80 | 0x2C, which is E2 82 AC.
template <typename Bytes>
void PutCodePoint(char32_t point, Bytes& out) {
    if (point < 0x80) {
        out.push_back(static_cast<std::uint8_t>(point));
    } else if (point < 0x800) {
        out.push_back(static_cast<std::uint8_t>(0xC0 | (point >> 6)));
        out.push_back(static_cast<std::uint8_t>(0x80 | (point & 0x3F)));
    } else if (point < 0x10000) {
        out.push_back(static_cast<std::uint8_t>(0xE0 | (point >> 12)));
        out.push_back(static_cast<std::uint8_t>(0x80 | ((point >> 6) & 0x3F)));
        out.push_back(static_cast<std::uint8_t>(0x80 | (point & 0x3F)));
    } else {
        out.push_back(static_cast<std::uint8_t>(0xF0 | (point >> 18)));
        out.push_back(static_cast<std::uint8_t>(0x80 | ((point >> 12) & 0x3F)));
        out.push_back(static_cast<std::uint8_t>(0x80 | ((point >> 6) & 0x3F)));
        out.push_back(static_cast<std::uint8_t>(0x80 | (point & 0x3F)));
    }
}

template <typename Bytes>
void EncodeUtf8(std::u16string_view text, Bytes& out) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit < 0x80) {
            out.push_back(static_cast<std::uint8_t>(unit));
        } else if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            // Each half carries ten bits. For D83D DE00 that is 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            const char32_t point = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                                   (static_cast<char32_t>(text[i + 1]) - 0xDC00);
            PutCodePoint(point, out);
            ++i;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            // This loses the unit: decoding the result gives U+FFFD. A caller that must keep lone
            // surrogates has to write them another way, as PutJsonString does.
            PutCodePoint(kReplacement, out);
        } else {
            PutCodePoint(unit, out);
        }
    }
}

// Decodes one UTF-8 sequence at bytes[i]; the code point, or nothing for a malformed one.
std::optional<char32_t> NextCodePoint(std::string_view bytes, std::size_t& i) {
    // The caller ensures that i is within bytes. i moves past the sequence on success and stays
    // where it is on failure.
    const auto lead = static_cast<std::uint8_t>(bytes[i]);
    std::size_t length = 0;
    char32_t point = 0;
    char32_t smallest = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        point = lead & 0x1F;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        point = lead & 0x0F;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        point = lead & 0x07;
        smallest = 0x10000;
    } else {
        // A byte from 0x80 to 0xBF can only continue a sequence, and one from 0xF8 up starts none.
        return std::nullopt;
    }
    if (bytes.size() - i < length) {
        return std::nullopt;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<std::uint8_t>(bytes[i + k]);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        // Each further byte adds six bits: C3 A9 gives (3 << 6) | 0x29 = 0xE9.
        point = (point << 6) | (next & 0x3F);
    }
    // The smallest value rules out overlong forms: C0 80 would decode to 0, which is below 0x80.
    // Surrogates and points above U+10FFFF are no valid UTF-8 either.
    if (point < smallest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
        return std::nullopt;
    }
    i += length;
    return point;
}

// On failure the units decoded so far stay in out, so each caller has to discard them.
template <typename Units>
bool DecodeInto(std::string_view bytes, Units& out) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::optional<char32_t> point = NextCodePoint(bytes, i);
        if (!point) {
            return false;
        }
        if (*point >= 0x10000) {
            // The reverse of the join in EncodeUtf8: 0x1F600 less 0x10000 is 0xF600, which splits
            // into 0x3D and 0x200 and gives D83D DE00.
            out.push_back(static_cast<char16_t>(0xD800 + ((*point - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((*point - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(*point));
        }
    }
    return true;
}

}  // namespace

void AppendUtf8(std::u16string_view text, safe::SecretBytes& out) {
    EncodeUtf8(text, out);
}

void AppendBytes(std::string_view bytes, safe::SecretBytes& out) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

bool DecodeUtf8(std::string_view bytes, safe::SecretText& out) {
    out.clear();
    // A sequence never yields more units than it has bytes, so this is room enough and the text
    // need not grow while it is filled.
    out.reserve(bytes.size());
    if (!DecodeInto(bytes, out)) {
        out.clear();
        return false;
    }
    return true;
}

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    // Only a lower bound, since a unit beyond ASCII takes more than one byte; the string grows
    // when needed.
    out.reserve(text.size());
    EncodeUtf8(text, out);
    return out;
}

std::optional<std::u16string> FromUtf8(std::string_view bytes) {
    std::u16string out;
    if (!DecodeInto(bytes, out)) {
        return std::nullopt;
    }
    return out;
}

std::optional<int> ParseCount(std::string_view text) {
    // Nine digits make at most 999999999, which fits a 32-bit int, so the sum below cannot
    // overflow. Leading zeros count towards the nine, and a sign or space is refused.
    if (text.empty() || text.size() > 9) {
        return std::nullopt;
    }
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace exchange
