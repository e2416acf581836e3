// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/TextLines.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace model {
namespace {

bool IsSpace(char16_t unit) {
    return unit == u' ' || (unit >= u'\t' && unit <= u'\r');
}

// Reads a type line the way strtol does: leading white space, an optional sign, then digits up to
// the first non-digit; no digits read as 0. Far too large values stay far too large.
long long ReadTypeNumber(std::u16string_view line) {
    std::size_t i = 0;
    while (i < line.size() && IsSpace(line[i])) {
        ++i;
    }
    bool negative = false;
    if (i < line.size() && (line[i] == u'+' || line[i] == u'-')) {
        negative = line[i] == u'-';
        ++i;
    }
    constexpr long long kCeiling = std::numeric_limits<std::int32_t>::max();
    long long value = 0;
    for (; i < line.size() && line[i] >= u'0' && line[i] <= u'9'; ++i) {
        value = std::min(kCeiling, value * 10 + (line[i] - u'0'));
    }
    return negative ? -value : value;
}

}  // namespace

#if defined(__SSE2__)
// Eight units are compared at a time: most lines are short, and a library byte search pays its
// call and set-up on each.
std::size_t FindLineFeed(std::u16string_view text) noexcept {
    const char16_t* units = text.data();
    const std::size_t size = text.size();
    const __m128i feed = _mm_set1_epi16(static_cast<short>(kLineFeed));
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        const auto hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(eight, feed)));
        if (hits != 0) {
            return i + static_cast<std::size_t>(std::countr_zero(hits)) / 2;
        }
    }
    for (; i < size; ++i) {
        if (units[i] == kLineFeed) {
            return i;
        }
    }
    return std::u16string_view::npos;
}
#else
// memchr over the bytes: a byte 0x0A is rare in other units, so this runs at the speed of the
// library's byte search.
std::size_t FindLineFeed(std::u16string_view text) noexcept {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size() * sizeof(char16_t);
    std::size_t offset = 0;
    while (offset < size) {
        const void* hit = std::memchr(bytes + offset, 0x0A, size - offset);
        if (hit == nullptr) {
            break;
        }
        const auto unit = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - bytes) /
                          sizeof(char16_t);
        if (text[unit] == kLineFeed) {
            return unit;
        }
        offset = (unit + 1) * sizeof(char16_t);
    }
    return std::u16string_view::npos;
}
#endif

void AppendLineFeeds(std::u16string_view text, std::uint32_t offset,
                     std::vector<std::uint32_t>& feeds) {
    const char16_t* units = text.data();
    const std::size_t size = text.size();
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i feed = _mm_set1_epi16(static_cast<short>(kLineFeed));
    for (; i + 8 <= size; i += 8) {
        const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        // Two bits per unit; one of each pair is enough.
        auto hits =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(eight, feed))) & 0x5555U;
        while (hits != 0) {
            feeds.push_back(offset + static_cast<std::uint32_t>(i) +
                            static_cast<std::uint32_t>(std::countr_zero(hits)) / 2);
            hits &= hits - 1;
        }
    }
#endif
    for (; i < size; ++i) {
        if (units[i] == kLineFeed) {
            feeds.push_back(offset + static_cast<std::uint32_t>(i));
        }
    }
}

int TypeFromLine(std::u16string_view line, std::size_t typeCount) {
    const long long number = ReadTypeNumber(line);
    if (number < 0 || number >= static_cast<long long>(typeCount)) {
        return -1;
    }
    return static_cast<int>(number);
}

}  // namespace model
