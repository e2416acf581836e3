// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace model {

// The unit that ends each line of the text form.
inline constexpr char16_t kLineFeed = u'\n';

// The position of the first line feed in text, or npos.
[[nodiscard]] std::size_t FindLineFeed(std::u16string_view text) noexcept;

// Appends where each line feed of text stands, counted from offset (text ends before 2^32 units
// from there).
void AppendLineFeeds(std::u16string_view text, std::uint32_t offset,
                     std::vector<std::uint32_t>& feeds);

// The type index a type line names (read the way strtol reads it), or -1 when it names none of
// typeCount types.
[[nodiscard]] int TypeFromLine(std::u16string_view line, std::size_t typeCount);

}  // namespace model
