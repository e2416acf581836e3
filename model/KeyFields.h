// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

namespace model {

// The fields of a built-in type that people copy and that exchange formats map onto a user
// name and a password, as positions in the entry's values (from 0; the title is 0).
struct KeyFields {
    std::optional<std::int32_t> name;  // none: the type has no user-name field
    std::int32_t secret = 0;
};

// The key fields of the built-in type at typeIndex (0 to 7); none for any other index.
[[nodiscard]] std::optional<KeyFields> KeyFieldsOf(std::int32_t typeIndex) noexcept;

}  // namespace model
