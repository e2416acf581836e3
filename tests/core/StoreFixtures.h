#pragma once

#include <string>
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

// The titles (first values) of the store's entries, in order.
inline std::vector<std::u16string> Titles(const model::EntryStore& store) {
    std::vector<std::u16string> titles;
    for (const model::Entry& entry : store.entries()) {
        titles.emplace_back(entry.values[0].view());
    }
    return titles;
}

}  // namespace testing_support
