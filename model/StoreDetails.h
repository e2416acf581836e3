// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>

#include "model/EntryDetails.h"
#include "model/EntryStore.h"
#include "safe/memory/Secret.h"

namespace model {

// Writes the details section of the strong form (docs/FORMAT.md) for every entry of store and
// for the safe as safe gives it into out, as UTF-16 units whose little-endian bytes are the
// section's bytes.
void BuildDetailsSection(const EntryStore& store, const SafeDetails& safe, safe::SecretText& out);

// Appends the record of the entry's identity, times and details to out, as the details section
// holds it, for what keeps entries elsewhere (the sealed entries of a locked safe).
void AppendEntryRecord(const Entry& entry, safe::SecretText& out);
// Reads such a record off the front of rest into entry, whose values must be set already; false
// when it is damaged.
[[nodiscard]] bool TakeEntryRecord(std::u16string_view& rest, Entry& entry);

// Reads a details section into the entries of store from first on (those the section's text
// form just gave) and into the store's safe details. 0, or -1 when the section is damaged (a count
// past its end, a flag it does not know, another number of entries, units left over); the entries
// may then hold part of it.
[[nodiscard]] int ReadDetailsSection(EntryStore& store, std::size_t first,
                                     std::u16string_view section);

}  // namespace model
