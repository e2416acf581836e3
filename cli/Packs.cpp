// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Packs.h"

#include <QString>

#include "cli/Text.h"
#include "pack_file/PackFile.h"
#include "pack_file/ResourcePack.h"
#include "settings_file/FileSettingsStore.h"
#include "settings_file/Settings.h"

namespace cli {
namespace {

// Folding goes through QString because it covers letters beyond ASCII, such as the umlauts in
// German type names. Both sides of a comparison must be folded.
std::u16string Folded(std::u16string_view text) {
    return QString::fromStdU16String(std::u16string(text)).toCaseFolded().toStdU16String();
}

// A text lookup over a string table; a missing number gives an empty text.
model::TextLookup Lookup(const PackTable& table) {
    // The lookup holds a reference to the table, not a copy, so the table must outlive it.
    return [&table](int number) {
        const auto found = table.find(number);
        return found == table.end() ? std::u16string() : found->second.toStdU16String();
    };
}

}  // namespace

std::optional<PackTable> LoadPack(const std::filesystem::path& programFolder,
                                  std::u16string_view code) {
    const QStringList folders =
        pack_file::ProgramFoldersOf(QString::fromStdString(programFolder.string()));
    // Each candidate is loaded into this same object, so after a successful search it holds the
    // pack that was accepted.
    pack_file::ResourcePack pack;
    // A pack without texts is no use to the tool, so the next folder is tried.
    if (!pack_file::FindPack(
            folders, QString::fromStdU16String(std::u16string(code)),
            [&pack](const QString& path) { return pack.Load(path) && pack.HasStringTable(); })) {
        return std::nullopt;
    }
    return pack.Texts();
}

std::u16string StoredLanguageCode() {
    return pack_file::LanguageCode(
               settings_file::ReadLanguageIndex(settings_file::FileSettingsStore()))
        .toStdU16String();
}

bool TypeCatalogue::Load(const std::filesystem::path& programFolder) {
    std::optional<PackTable> english = LoadPack(programFolder, u"us");
    const std::u16string code = StoredLanguageCode();
    // When the stored language is "us" the table already read is reused. A missing pack for
    // another language falls back to English below, and Load fails only when both are missing,
    // leaving the members as they were.
    std::optional<PackTable> stored = code == u"us" ? english : LoadPack(programFolder, code);
    if (!stored) {
        stored = english;
    }
    if (!stored) {
        return false;
    }
    // After a fallback, stored is a copy of english, so moving from it leaves the English table
    // whole for the loop below.
    stored_ = std::move(*stored);
    english_.clear();
    if (english) {
        model::EntryStore englishTypes;
        englishTypes.BuildDefaultTypes(Lookup(*english));
        // The names keep the order of the built types, so a position in english_ serves as a type
        // index in FindType. Without an English pack the list stays empty.
        for (const model::EntryType& type : englishTypes.types()) {
            english_.push_back(type.typeName);
        }
    }
    return true;
}

void TypeCatalogue::BuildTypes(model::EntryStore& store) const {
    store.BuildDefaultTypes(Lookup(stored_));
}

int TypeCatalogue::FindType(std::u16string_view name, const model::EntryStore& store) const {
    // A number is tried first and settles the matter: with 8 types, "7" gives 7 and "8" gives -1,
    // without a search for a type of that name.
    if (const std::optional<int> number = ParseCount(ToUtf8(name))) {
        return static_cast<std::size_t>(*number) < store.TypeCount() ? *number : -1;
    }
    const int exact = store.FindTypeIndex(name);
    if (exact >= 0) {
        return exact;
    }
    // The position found here is returned as an index into store, which holds only while store has
    // its default types in the order BuildTypes gave them.
    for (std::size_t i = 0; i < english_.size(); ++i) {
        if (english_[i] == name) {
            return static_cast<int>(i);
        }
    }
    // Exact matches in both languages have been ruled out by now, so a name that differs only in
    // case cannot win over an exact one.
    const std::u16string folded = Folded(name);
    for (std::size_t i = 0; i < store.TypeCount(); ++i) {
        if (Folded(store.TypeAt(i).typeName) == folded) {
            return static_cast<int>(i);
        }
    }
    for (std::size_t i = 0; i < english_.size(); ++i) {
        if (Folded(english_[i]) == folded) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

exchange::TypeFinder TypeCatalogue::FinderFor(const model::EntryStore& store) const {
    return [this, &store](std::u16string_view name) { return FindType(name, store); };
}

}  // namespace cli
