// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes, taken as little-endian UTF-16 units, to the parser of the store's text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/EntryStore.h"
#include "model/TextForm.h"

namespace {

std::u16string Caption(int number) {
    return u"caption " + std::u16string(1, char16_t(number));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static model::EntryStore store = [] {
        model::EntryStore made;
        made.BuildDefaultTypes(&Caption);
        return made;
    }();
    std::u16string text(size / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    }
    store.Clear();
    const int result = model::ParseStoreText(store, text);
    for (const model::Entry& entry : store.entries()) {
        const auto count = static_cast<std::size_t>(entry.fieldCount);
        if (entry.typeIndex < 0 || static_cast<std::size_t>(entry.typeIndex) >= store.TypeCount() ||
            entry.values.size() != count || entry.labels.size() != count ||
            entry.flags.size() != count) {
            std::abort();
        }
    }
    return result == 0 || result == -1 ? 0 : 1;
}
