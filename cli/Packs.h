// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "exchange/Import.h"
#include "model/EntryStore.h"

namespace cli {

// A language pack's string table, read from its binary resource file.
using PackTable = std::map<int, QString>;

// Reads the string table of the pack with this code ("us", "de") from the first of the
// program's folders (pack_file::ProgramFolders) that has it; nothing when none has.
[[nodiscard]] std::optional<PackTable> LoadPack(const std::filesystem::path& programFolder,
                                                std::u16string_view code);
// The code of the language the program was last set to ("us" when none is stored).
[[nodiscard]] std::u16string StoredLanguageCode();

// The entry types of the stored language, with the English ones beside them for --type.
class TypeCatalogue final {
  public:
    // Loads the pack of the stored language (or "us") and the "us" pack; false when neither
    // can be found.
    [[nodiscard]] bool Load(const std::filesystem::path& programFolder);
    // Builds the default types of the loaded language into store.
    void BuildTypes(model::EntryStore& store) const;
    // The index of the type NAME names: a type index in decimal, or a type name of the stored
    // language or of "us" (exact first, then ignoring case); -1 when it names none.
    [[nodiscard]] int FindType(std::u16string_view name, const model::EntryStore& store) const;
    // FindType over store, for the import readers; store must outlive it, as must this.
    [[nodiscard]] exchange::TypeFinder FinderFor(const model::EntryStore& store) const;

  private:
    PackTable stored_;
    std::vector<std::u16string> english_;
};

}  // namespace cli
