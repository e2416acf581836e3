// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Packs.h"

#include <QByteArray>
#include <QFile>
#include <QResource>
#include <QSettings>
#include <QString>

#include <atomic>

#include "cli/Text.h"
#include "pack_table/PackTable.h"

#ifndef VARNHOLT_DATA_FROM_BIN
#error "VARNHOLT_DATA_FROM_BIN must name the data folder relative to the executable's folder"
#endif

namespace cli {
namespace {

// Mounts the file in Qt's resource tree, reads strings.txt from it and unmounts it again. A file
// that is missing, cannot be registered or has no strings gives nothing, which lets LoadPack go on
// to the next folder.
std::optional<PackTable> ReadPackFile(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        return std::nullopt;
    }
    // Each reading gets a root of its own, so that two packs never meet in the resource tree.
    static std::atomic<int> counter{0};
    // The counter is atomic, so two threads reading at once also get different roots, such as
    // /vltclipack0 and /vltclipack1.
    const QString root = QStringLiteral("/vltclipack%1").arg(counter++);
    const QString path = QString::fromStdString(file.string());
    if (!QResource::registerResource(path, root)) {
        return std::nullopt;
    }
    QByteArray source;
    {
        // The inner block closes the file before its resource is unregistered below.
        QFile strings(QStringLiteral(":%1/strings.txt").arg(root));
        if (strings.open(QIODevice::ReadOnly)) {
            source = strings.readAll();
        }
    }
    (void)QResource::unregisterResource(path, root);
    if (source.isEmpty()) {
        return std::nullopt;
    }
    return pack_table::ParseStringTable(source);
}

std::u16string Folded(std::u16string_view text) {
    return QString::fromStdU16String(std::u16string(text)).toCaseFolded().toStdU16String();
}

// A text lookup over a string table; a missing number gives an empty text.
model::TextLookup Lookup(const PackTable& table) {
    // The lookup holds a reference, not a copy: the table must live as long as the lookup is used.
    return [&table](int number) {
        const auto found = table.find(number);
        return found == table.end() ? std::u16string() : found->second.toStdU16String();
    };
}

}  // namespace

std::vector<std::filesystem::path> PackFolders(const std::filesystem::path& programFolder) {
    // The path is tidied by text alone, without asking the file system: a relative part of
    // ../share would turn /opt/app/bin into /opt/app/share.
    return {programFolder, (programFolder / VARNHOLT_DATA_FROM_BIN).lexically_normal()};
}

std::optional<PackTable> LoadPack(const std::filesystem::path& programFolder,
                                  std::u16string_view code) {
    const std::string name = "vlt_l" + ToUtf8(code) + ".rcc";
    for (const std::filesystem::path& folder : PackFolders(programFolder)) {
        if (std::optional<PackTable> table = ReadPackFile(folder / name)) {
            return table;
        }
    }
    return std::nullopt;
}

std::u16string StoredLanguageCode() {
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                             QStringLiteral("TOLVANIX"), QStringLiteral("Varnholt"));
    bool ok = false;
    // A missing or non-numeric setting leaves ok false and so counts as "us".
    const int index = settings.value(QStringLiteral("Config/locale")).toInt(&ok);
    // The program's language indexes: 0 "us", 1 "de"; anything else loads "us".
    return ok && index == 1 ? u"de" : u"us";
}

// Either pack alone is enough. Without the stored language's pack, English takes its place;
// without the English pack, the types still load but english_ stays empty, so FindType knows only
// the names in the store.
bool TypeCatalogue::Load(const std::filesystem::path& programFolder) {
    std::optional<PackTable> english = LoadPack(programFolder, u"us");
    const std::u16string code = StoredLanguageCode();
    // With "us" stored, this copies the table already read, so the move into stored_ below leaves
    // english usable.
    std::optional<PackTable> stored = code == u"us" ? english : LoadPack(programFolder, code);
    if (!stored) {
        stored = english;
    }
    if (!stored) {
        return false;
    }
    stored_ = std::move(*stored);
    english_.clear();
    if (english) {
        // A throwaway store builds the English types just for their names. Their order matters:
        // FindType returns a position in english_ as a type index of the store, so both languages
        // must build their types in the same order.
        model::EntryStore englishTypes;
        englishTypes.BuildDefaultTypes(Lookup(*english));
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
    // A number is taken as an index before any name is tried, and one out of range is not looked
    // up as a name: with 12 types, 11 is the last one accepted and 12 gives -1.
    if (const std::optional<int> number = ParseCount(ToUtf8(name))) {
        return static_cast<std::size_t>(*number) < store.TypeCount() ? *number : -1;
    }
    const int exact = store.FindTypeIndex(name);
    if (exact >= 0) {
        return exact;
    }
    for (std::size_t i = 0; i < english_.size(); ++i) {
        if (english_[i] == name) {
            return static_cast<int>(i);
        }
    }
    // Exact matches in both languages have failed by now. Ignoring case, the store's own names
    // still come before the English ones, and the first match wins.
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
