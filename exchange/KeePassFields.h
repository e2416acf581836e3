// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace exchange {

// Where an entry's fields go in a KeePass entry: the standard strings by the type's index and
// field index, every other field a custom string named by its caption.
struct KeePassPlaces {
    std::optional<std::size_t> userName;
    std::optional<std::size_t> password;
    std::optional<std::size_t> url;
    std::optional<std::size_t> notes;

    // Whether field (from 0; the title is 0) has a standard string of its own.
    [[nodiscard]] bool IsStandard(std::size_t field) const {
        return field == 0 || field == userName || field == password || field == url ||
               field == notes;
    }
};

// The places for the built-in type at typeIndex; only the title for any other type.
[[nodiscard]] KeePassPlaces KeePassPlacesOf(int typeIndex);

// The custom strings that carry what KeePass has no place for.
inline constexpr std::u16string_view kTypeKey = u"Varnholt type";
inline constexpr std::u16string_view kCodeKey = u"Varnholt code";

}  // namespace exchange
