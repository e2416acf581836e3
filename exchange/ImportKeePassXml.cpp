// SPDX-License-Identifier: GPL-3.0-or-later
// Entries from the XML export of KeePass 2 (its unencrypted "KeePass XML (2.x)" file), also as
// KeePassXC writes it and as export writes it.
#include <QByteArray>
#include <QXmlStreamReader>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "exchange/Import.h"
#include "exchange/KeePassFields.h"
#include "exchange/Text.h"

namespace exchange {
namespace {

// Deeper nesting than any real file has is refused, so that hostile input cannot exhaust the
// stack.
constexpr int kMaxGroupDepth = 64;

safe::SecretText Secret(QStringView text) {
    return safe::SecretText(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                static_cast<std::size_t>(text.size())));
}

// One <String> of an entry.
struct KeePassString {
    std::u16string key;
    safe::SecretText value;
};

// The strings of one <Entry> in file order, and what it holds beside them.
struct KeePassStrings {
    std::vector<KeePassString> strings;
    bool unreadable = false;  // a value was stored obfuscated, which an export never does
    bool tagged = false;
    std::size_t attachments = 0;
    std::size_t history = 0;

    // The value under key, taken out (empty when there is none).
    safe::SecretText Take(std::u16string_view key) {
        for (KeePassString& string : strings) {
            if (string.key == key) {
                string.key.clear();
                return std::move(string.value);
            }
        }
        return {};
    }
};

void TakeString(QXmlStreamReader& reader, KeePassStrings& entry) {
    KeePassString string;
    while (reader.readNextStartElement()) {
        if (reader.name() == u"Key") {
            string.key = reader.readElementText().toStdU16String();
        } else if (reader.name() == u"Value") {
            if (reader.attributes().value(QStringLiteral("Protected")) == u"True") {
                entry.unreadable = true;
            }
            string.value = Secret(reader.readElementText());
        } else {
            reader.skipCurrentElement();
        }
    }
    if (!string.key.empty()) {
        entry.strings.push_back(std::move(string));
    }
}

std::size_t CountEntries(QXmlStreamReader& reader) {
    std::size_t count = 0;
    while (reader.readNextStartElement()) {
        if (reader.name() == u"Entry") {
            ++count;
        }
        reader.skipCurrentElement();
    }
    return count;
}

// The type index an entry carries as the custom string export writes; nothing without one.
std::optional<int> CarriedType(const KeePassStrings& entry, const ImportTypes& types) {
    for (const KeePassString& string : entry.strings) {
        if (string.key == kTypeKey) {
            const std::optional<int> index = ParseCount(ToUtf8(string.value.view()));
            if (index && static_cast<std::size_t>(*index) < types.store.TypeCount()) {
                return index;
            }
            return -1;
        }
    }
    return std::nullopt;
}

// An entry export wrote: the standard strings back to their fields, the custom strings by
// caption, else in order; what has no field goes into the note where the type has one.
ImportedEntry VarnholtEntry(long long line, int typeIndex, KeePassStrings& entry,
                            const ImportTypes& types, ImportLosses& losses) {
    const model::EntryType& type = types.store.TypeAt(static_cast<std::size_t>(typeIndex));
    const KeePassPlaces places = KeePassPlacesOf(typeIndex);
    ImportedEntry imported;
    imported.line = line;
    imported.typeIndex = typeIndex;
    imported.hasCode = true;
    imported.values.resize(static_cast<std::size_t>(std::max(0, type.fieldCount)));
    (void)entry.Take(kTypeKey);
    imported.code = entry.Take(kCodeKey);
    std::vector<KeePassString> homeless;
    const auto place = [&](std::u16string_view key, std::optional<std::size_t> field) {
        safe::SecretText value = entry.Take(key);
        if (field && *field < imported.values.size()) {
            imported.values[*field] = std::move(value);
        } else if (!value.empty()) {
            homeless.push_back({std::u16string(key), std::move(value)});
        }
    };
    place(u"Title", 0);
    place(u"UserName", places.userName);
    place(u"Password", places.password);
    place(u"URL", places.url);
    place(u"Notes", places.notes);
    std::vector<bool> filled(imported.values.size(), false);
    for (std::size_t i = 0; i < filled.size(); ++i) {
        filled[i] = places.IsStandard(i);
    }
    for (std::size_t i = 0; i < filled.size(); ++i) {
        if (!filled[i] && i < type.labels.size()) {
            for (KeePassString& string : entry.strings) {
                if (!string.key.empty() && string.key == type.labels[i]) {
                    imported.values[i] = entry.Take(type.labels[i]);
                    filled[i] = true;
                    break;
                }
            }
        }
    }
    for (KeePassString& string : entry.strings) {
        if (string.key.empty()) {
            continue;
        }
        const auto free = std::find(filled.begin(), filled.end(), false);
        if (free != filled.end()) {
            *free = true;
            imported.values[static_cast<std::size_t>(free - filled.begin())] =
                std::move(string.value);
        } else if (places.notes) {
            AppendToNote(imported.values[*places.notes], string.key, string.value.view());
            ++losses.noteFields;
        } else if (!string.value.empty()) {
            ++losses.droppedFields;
        }
        string.key.clear();
    }
    for (const KeePassString& string : homeless) {
        if (places.notes) {
            AppendToNote(imported.values[*places.notes], string.key, string.value.view());
            ++losses.noteFields;
        } else {
            ++losses.droppedFields;
        }
    }
    return imported;
}

// An entry of another program: Login or Website, further strings into the note.
ImportedEntry ForeignEntry(long long line, KeePassStrings& entry, ImportLosses& losses) {
    safe::SecretText title = entry.Take(u"Title");
    safe::SecretText userName = entry.Take(u"UserName");
    safe::SecretText password = entry.Take(u"Password");
    safe::SecretText url = entry.Take(u"URL");
    safe::SecretText notes = entry.Take(u"Notes");
    for (KeePassString& string : entry.strings) {
        if (!string.key.empty() && !string.value.empty()) {
            AppendToNote(notes, string.key, string.value.view());
            ++losses.noteFields;
        }
    }
    return KeePassEntry(line, std::move(title), std::move(userName), std::move(password),
                        std::move(url), std::move(notes));
}

class XmlReader final {
  public:
    XmlReader(QXmlStreamReader& reader, const ImportTypes& types, ImportBatch& batch)
        : reader_(reader), types_(types), batch_(batch) {}

    // Reads one <Group>; false when the groups are nested too deeply.
    bool Group(int depth) {
        if (depth > kMaxGroupDepth) {
            return false;
        }
        bool foreignHere = false;
        while (reader_.readNextStartElement()) {
            if (reader_.name() == u"Entry") {
                foreignHere = Entry() || foreignHere;
            } else if (reader_.name() == u"Group") {
                if (!Group(depth + 1)) {
                    return false;
                }
            } else {
                reader_.skipCurrentElement();
            }
        }
        // The top group is the database itself; the groups below it sort the entries.
        if (foreignHere && depth > 1) {
            ++batch_.losses.groups;
        }
        return true;
    }

  private:
    // Reads one <Entry>; true when it was another program's entry, whose group is lost.
    bool Entry() {
        const long long line = reader_.lineNumber();
        KeePassStrings entry;
        while (reader_.readNextStartElement()) {
            if (reader_.name() == u"String") {
                TakeString(reader_, entry);
            } else if (reader_.name() == u"Tags") {
                entry.tagged = !reader_.readElementText().trimmed().isEmpty() || entry.tagged;
            } else if (reader_.name() == u"Binary") {
                ++entry.attachments;
                reader_.skipCurrentElement();
            } else if (reader_.name() == u"History") {
                // Earlier versions of this entry; they are not entries of their own.
                entry.history += CountEntries(reader_);
            } else {
                reader_.skipCurrentElement();
            }
        }
        if (entry.unreadable) {
            batch_.skipped.push_back(
                {line, "a value is stored protected, which cannot be read here"});
            return false;
        }
        batch_.losses.tags += entry.tagged ? 1 : 0;
        batch_.losses.attachments += entry.attachments;
        batch_.losses.history += entry.history;
        const std::optional<int> carried = CarriedType(entry, types_);
        if (carried && *carried < 0) {
            batch_.skipped.push_back({line, "\"Varnholt type\" names no type"});
            return false;
        }
        if (carried) {
            batch_.entries.push_back(VarnholtEntry(line, *carried, entry, types_, batch_.losses));
            return false;
        }
        batch_.entries.push_back(ForeignEntry(line, entry, batch_.losses));
        return true;
    }

    QXmlStreamReader& reader_;
    const ImportTypes& types_;
    ImportBatch& batch_;
};

}  // namespace

bool ReadKeePassXmlImport(std::string_view text, const ImportTypes& types, ImportBatch& batch,
                          std::string& error) {
    const QByteArray bytes =
        QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size()));
    QXmlStreamReader reader(bytes);
    if (!reader.readNextStartElement() || reader.name() != u"KeePassFile") {
        error = "is not a KeePass XML file";
        return false;
    }
    ImportBatch found;
    XmlReader entries(reader, types, found);
    while (reader.readNextStartElement()) {
        if (reader.name() != u"Root") {
            reader.skipCurrentElement();
            continue;
        }
        while (reader.readNextStartElement()) {
            if (reader.name() != u"Group") {
                reader.skipCurrentElement();
            } else if (!entries.Group(1)) {
                error = "line " + std::to_string(reader.lineNumber()) + ": nested too deeply";
                return false;
            }
        }
    }
    if (reader.hasError()) {
        error = "line " + std::to_string(reader.lineNumber()) + ": " +
                reader.errorString().toStdString();
        return false;
    }
    for (ImportedEntry& entry : found.entries) {
        batch.entries.push_back(std::move(entry));
    }
    for (ImportProblem& problem : found.skipped) {
        batch.skipped.push_back(std::move(problem));
    }
    batch.losses = found.losses;
    return true;
}

}  // namespace exchange
