// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/EntryDetails.h"
#include "model/EntryValues.h"
#include "model/SharedList.h"
#include "model/SharedText.h"

namespace model {

// One record layout for an entry type (in the type list) and an entry (in the entry list).
// A plain value: a copy shares nothing observable with its source (the name, captions and flags
// are held once for all copies until one of them changes them).
struct EntryRecord {
    std::int32_t fieldCount = 0;
    std::int32_t typeIndex = -1;  // position of its type in the type list, kept beside the name
    // Field values and the entry's own password (entries only), one block of the secrets' pool.
    EntryValues values;
    SharedList<std::u16string> labels;  // captions
    SharedList<std::int32_t> flags;
    SharedText typeName;
    Identity id{};  // entries only; all zero until given
    StoreTime created = 0;
    StoreTime modified = 0;
    // Notes, extra fields, each field's modified time and the previous versions.
    DetailsHolder details;

    // The entry's own password; empty: none. Valid until the values or the code change.
    [[nodiscard]] std::u16string_view code() const noexcept { return values.Code(); }
    // Replaces the entry's own password.
    void SetCode(std::u16string_view code) { values.SetCode(code); }
    // The modified time of slot (0: the code, i + 1: value i): its own, else the creation's.
    [[nodiscard]] StoreTime SlotTime(std::size_t slot) const noexcept {
        const std::vector<StoreTime>& times = details.Get().slotTimes;
        return slot < times.size() ? times[slot] : created;
    }
};

// A record of the type list.
using EntryType = EntryRecord;
// A record of the entry list.
using Entry = EntryRecord;

}  // namespace model
