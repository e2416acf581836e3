// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "model/EntryStore.h"

namespace model {

// The longest text that ParseTextInParts takes: it keeps each line's end in 32 bits.
inline constexpr std::size_t kMostUnitsInParts = std::numeric_limits<std::uint32_t>::max();

// Parses the text form into the entry list on parts threads: the line feeds are found in parts,
// the entries are marked out on this thread, then built in parts, each taking its blocks from the
// secrets' pool in batches. The list gets the entries a parse on one thread appends, in the same
// order. 0, or -1 at a bad type line or a text that ends inside an entry (the entries before it
// are appended); throws std::bad_alloc, the list then as it was.
[[nodiscard]] int ParseTextInParts(EntryStore& store, std::u16string_view text, std::size_t parts);

}  // namespace model
