// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes, taken as little-endian UTF-16 units, to the parser of the store's text,
// on one thread and in three parts, which must give the same list and result; then to the parser
// of the strong form's newest plain text (the text form and the details section), which no input
// of the strong form's own fuzzer can reach behind its tag.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/EntryStore.h"
#include "model/StoreFile.h"
#include "model/TextForm.h"

namespace {

std::u16string Caption(int number) {
    return u"caption " + std::u16string(1, char16_t(number));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto makeStore = [] {
        model::EntryStore made;
        made.BuildDefaultTypes(&Caption);
        return made;
    };
    static model::EntryStore store = makeStore();
    static model::EntryStore inParts = makeStore();
    std::u16string text(size / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    }
    store.Clear();
    inParts.Clear();
    const int result = model::ParseStoreText(store, text, 1);
    if (model::ParseStoreText(inParts, text, 3) != result ||
        inParts.entries().size() != store.entries().size()) {
        std::abort();
    }
    for (std::size_t i = 0; i < store.EntryCount(); ++i) {
        const model::Entry& one = store.EntryAt(i);
        const model::Entry& other = inParts.EntryAt(i);
        if (one.typeIndex != other.typeIndex || one.code() != other.code() ||
            !(one.values == other.values)) {
            std::abort();
        }
    }
    for (const model::Entry& entry : store.entries()) {
        const auto count = static_cast<std::size_t>(entry.fieldCount);
        if (entry.typeIndex < 0 || static_cast<std::size_t>(entry.typeIndex) >= store.TypeCount() ||
            entry.values.size() != count || entry.labels.size() != count ||
            entry.flags.size() != count) {
            std::abort();
        }
    }
    static model::EntryStore detailed = makeStore();
    detailed.Clear();
    const int plain = model::ParseStrongText(detailed, text, safe::kStrongVersion);
    if (plain != 0 && plain != -1) {
        std::abort();
    }
    if (plain == 0) {
        for (const model::Entry& entry : detailed.entries()) {
            const std::size_t times = entry.details.Get().slotTimes.size();
            if (!model::IsGiven(entry.id) || (times != 0 && times != entry.values.size() + 1)) {
                std::abort();
            }
        }
    }
    return result == 0 || result == -1 ? 0 : 1;
}
