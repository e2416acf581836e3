// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>

#include "model/Entry.h"
#include "safe/memory/Secret.h"

namespace exchange {

// How much of an entry its JSON object carries.
enum class EntryDetail {
    kListing,  // position, title, type, typeIndex, hasCode
    kFields,   // and the fields with their captions
    kExport,   // and the code
};

// Appends text as a JSON string: UTF-8, with lone surrogates as \uXXXX escapes so that every
// text a safe holds comes back unchanged, and DEL, C1 and bidirectional controls as \uXXXX too so
// that no JSON shown in a terminal can steer it.
void PutJsonString(std::u16string_view text, safe::SecretBytes& out);
// Appends an entry's JSON object on one line; position counts from 1.
void PutEntryJson(const model::Entry& entry, std::size_t position, EntryDetail detail,
                  safe::SecretBytes& out);

}  // namespace exchange
