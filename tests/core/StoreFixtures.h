// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/EntryStore.h"

namespace testing_support {

// A pack that names every text after its language and its number ("us34070").
inline model::TextLookup NumberedPack(const std::u16string& language) {
    return [language](int number) {
        std::u16string text = language;
        for (const char digit : std::to_string(number)) {
            text.push_back(static_cast<char16_t>(digit));
        }
        return text;
    };
}

// A new entry of the type with the first values and the code filled in.
inline model::Entry FilledEntry(const model::EntryStore& store, std::size_t type,
                                const std::vector<std::u16string_view>& values,
                                std::u16string_view code = {}) {
    model::Entry entry = store.MakeEntry(type);
    for (std::size_t i = 0; i < values.size() && i < entry.values.size(); ++i) {
        entry.values.Set(i, values[i]);
    }
    entry.SetCode(code);
    return entry;
}

// True when both stores hold the same entries, field for field.
inline bool SameEntries(const model::EntryStore& a, const model::EntryStore& b) {
    if (a.EntryCount() != b.EntryCount()) {
        return false;
    }
    for (std::size_t i = 0; i < a.EntryCount(); ++i) {
        const model::Entry& left = a.EntryAt(i);
        const model::Entry& right = b.EntryAt(i);
        if (left.values != right.values || !(left.code() == right.code()) ||
            left.labels != right.labels || left.flags != right.flags ||
            left.typeName != right.typeName || left.typeIndex != right.typeIndex ||
            left.fieldCount != right.fieldCount) {
            return false;
        }
    }
    return true;
}

// The titles (first values) of the store's entries, in order.
inline std::vector<std::u16string> Titles(const model::EntryStore& store) {
    std::vector<std::u16string> titles;
    for (const model::Entry& entry : store.entries()) {
        titles.emplace_back(entry.values[0]);
    }
    return titles;
}

}  // namespace testing_support
