// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/KeyFields.h"

#include <array>

namespace model {
namespace {

// By type index: Login, Website, Bank account, Credit card, Email account, PIN, License and
// ID document, counted from the title. A licence's name field is its Licensee.
constexpr std::array<KeyFields, 8> kKeyFields{{
    {1, 2},
    {2, 3},
    {5, 6},
    {1, 4},
    {2, 3},
    {std::nullopt, 1},
    {3, 2},
    {std::nullopt, 1},
}};

}  // namespace

std::optional<KeyFields> KeyFieldsOf(std::int32_t typeIndex) noexcept {
    if (typeIndex < 0 || typeIndex >= static_cast<std::int32_t>(kKeyFields.size())) {
        return std::nullopt;
    }
    return kKeyFields[static_cast<std::size_t>(typeIndex)];
}

}  // namespace model
