// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/SharedList.h"
#include "safe/memory/Secret.h"

namespace model {

// One record layout for an entry type (in the type list) and an entry (in the entry list).
// A plain value: a copy shares nothing observable with its source (captions and flags are held
// once for all copies until one of them changes them).
struct EntryRecord {
    std::int32_t fieldCount = 0;
    std::vector<safe::SecretText> values;  // field values (entries only)
    SharedList<std::u16string> labels;     // captions
    SharedList<std::int32_t> flags;
    safe::SecretText code;  // the entry's own password; empty: none
    std::u16string typeName;
    std::int32_t typeIndex = -1;  // position of its type in the type list, kept beside the name
};

// A record of the type list.
using EntryType = EntryRecord;
// A record of the entry list.
using Entry = EntryRecord;

}  // namespace model
