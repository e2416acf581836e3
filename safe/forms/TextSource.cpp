// SPDX-License-Identifier: GPL-3.0-or-later
#include "safe/forms/TextSource.h"

#include <algorithm>

namespace safe {

std::uint16_t SumOfUnits(std::u16string_view text) noexcept {
    // In a wide integer, so that the compiler can add many units at once.
    std::uint32_t sum = 0;
    for (const char16_t unit : text) {
        sum += unit;
    }
    return static_cast<std::uint16_t>(sum & 0xFFFF);
}

ViewSource::ViewSource(std::u16string_view text) noexcept
    : text_(text), checksum_(SumOfUnits(text)) {}

void ViewSource::Fill(std::size_t start, std::span<char16_t> out) const noexcept {
    const std::u16string_view window = text_.substr(start, out.size());
    std::copy(window.begin(), window.end(), out.begin());
}

}  // namespace safe
