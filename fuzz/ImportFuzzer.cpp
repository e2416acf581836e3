// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to every import reader, as told by content and as each format, and turns
// what they yield into entries: no crash, no unbounded work, and every entry fits its type.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "exchange/Import.h"

namespace {

std::u16string Caption(int number) {
    return u"caption " + std::u16string(1, char16_t(number));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const model::EntryStore store = [] {
        model::EntryStore made;
        made.BuildDefaultTypes(&Caption);
        return made;
    }();
    const exchange::ImportTypes types{store, [](std::u16string_view) { return -1; }};
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    (void)exchange::DetectImportFormat(text, error);
    for (const exchange::ImportFormat format :
         {exchange::ImportFormat::kJson, exchange::ImportFormat::kCsv,
          exchange::ImportFormat::kKeePassXml, exchange::ImportFormat::kPasswordCsv,
          exchange::ImportFormat::kBitwardenJson}) {
        exchange::ImportBatch batch;
        if (!exchange::ReadImport(text, format, types, batch, error)) {
            continue;
        }
        std::size_t changed = 0;
        for (exchange::ImportedEntry& imported : batch.entries) {
            model::Entry entry;
            std::string problem;
            if (exchange::MakeImportedEntry(imported, store, entry, changed, problem) &&
                entry.values.size() != static_cast<std::size_t>(entry.fieldCount)) {
                std::abort();
            }
        }
        (void)exchange::DescribeLosses(batch.losses);
    }
    return 0;
}
