// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace testing_support {

// The bytes that a text of hexadecimal digits spells.
inline std::vector<std::uint8_t> FromHex(std::string_view hex) {
    // Only lower-case digits count: 'A' to 'F' throw like any other character.
    const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        throw std::invalid_argument("not a hexadecimal digit");
    };
    std::vector<std::uint8_t> bytes;
    // Testing i + 1 keeps the bound from wrapping below zero when the text is empty.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        // For "ff" this is 15 * 16 + 15 = 255.
        bytes.push_back(static_cast<std::uint8_t>(digit(hex[i]) * 16 + digit(hex[i + 1])));
    }
    return bytes;
}

}  // namespace testing_support
