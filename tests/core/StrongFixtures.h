// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "safe/forms/StrongSafeFile.h"

namespace testing_support {

// While alive, strong safes are written with libsodium's smallest cost, so that a test can open
// hundreds of them; the cost before is restored at the end.
class CheapStrongKeys final {
  public:
    CheapStrongKeys() : previous_(safe::StrongKeyCost()) {
        static_cast<void>(safe::SetStrongKeyCost(safe::MinimalKeyCost()));
    }
    CheapStrongKeys(const CheapStrongKeys&) = delete;
    CheapStrongKeys& operator=(const CheapStrongKeys&) = delete;
    ~CheapStrongKeys() { static_cast<void>(safe::SetStrongKeyCost(previous_)); }

  private:
    safe::KeyCost previous_;
};

// The bytes that a text of hexadecimal digits spells.
inline std::vector<std::uint8_t> FromHex(std::string_view hex) {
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
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(digit(hex[i]) * 16 + digit(hex[i + 1])));
    }
    return bytes;
}

}  // namespace testing_support
