// Entries from the XML export of KeePass 2 (its unencrypted "KeePass XML (2.x)" file).
#include <QByteArray>
#include <QXmlStreamReader>

#include "exchange/Import.h"

namespace exchange {
namespace {

safe::SecretText Secret(QStringView text) {
    return safe::SecretText(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                static_cast<std::size_t>(text.size())));
}

// The texts of one <Entry>, by their KeePass keys.
struct KeePassStrings {
    safe::SecretText title, userName, password, url, notes;
    safe::SecretText others;  // further keys, as "Key: value" lines of the note
    bool unreadable = false;  // a value was stored obfuscated, which this export never does
};

void TakeString(QXmlStreamReader& reader, KeePassStrings& strings) {
    safe::SecretText key;
    safe::SecretText value;
    while (reader.readNextStartElement()) {
        if (reader.name() == u"Key") {
            key = Secret(reader.readElementText());
        } else if (reader.name() == u"Value") {
            if (reader.attributes().value(QStringLiteral("Protected")) == u"True") {
                strings.unreadable = true;
            }
            value = Secret(reader.readElementText());
        } else {
            reader.skipCurrentElement();
        }
    }
    const std::u16string_view name = key.view();
    if (name == u"Title") {
        strings.title = std::move(value);
    } else if (name == u"UserName") {
        strings.userName = std::move(value);
    } else if (name == u"Password") {
        strings.password = std::move(value);
    } else if (name == u"URL") {
        strings.url = std::move(value);
    } else if (name == u"Notes") {
        strings.notes = std::move(value);
    } else {
        AppendToNote(strings.others, name, value.view());
    }
}

void TakeEntry(QXmlStreamReader& reader, ImportBatch& batch) {
    const long long line = reader.lineNumber();
    KeePassStrings strings;
    while (reader.readNextStartElement()) {
        if (reader.name() == u"String") {
            TakeString(reader, strings);
        } else {
            // History holds earlier versions of this entry; they are not entries of their own.
            reader.skipCurrentElement();
        }
    }
    if (strings.unreadable) {
        batch.skipped.push_back({line, "a value is stored protected, which cannot be read here"});
        return;
    }
    if (!strings.others.empty()) {
        if (!strings.notes.empty()) {
            strings.notes.push_back(u'\n');
        }
        strings.notes.append(strings.others.view());
    }
    batch.entries.push_back(KeePassEntry(line, std::move(strings.title),
                                         std::move(strings.userName), std::move(strings.password),
                                         std::move(strings.url), std::move(strings.notes)));
}

// Deeper nesting than any real file has is refused, so that hostile input cannot exhaust the
// stack.
constexpr int kMaxGroupDepth = 64;

// False when the groups are nested too deeply.
bool TakeGroup(QXmlStreamReader& reader, ImportBatch& batch, int depth) {
    if (depth > kMaxGroupDepth) {
        return false;
    }
    while (reader.readNextStartElement()) {
        if (reader.name() == u"Entry") {
            TakeEntry(reader, batch);
        } else if (reader.name() == u"Group") {
            if (!TakeGroup(reader, batch, depth + 1)) {
                return false;
            }
        } else {
            reader.skipCurrentElement();
        }
    }
    return true;
}

}  // namespace

bool ReadKeePassXmlImport(std::string_view text, ImportBatch& batch, std::string& error) {
    const QByteArray bytes =
        QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size()));
    QXmlStreamReader reader(bytes);
    if (!reader.readNextStartElement() || reader.name() != u"KeePassFile") {
        error = "is not a KeePass XML file";
        return false;
    }
    ImportBatch found;
    while (reader.readNextStartElement()) {
        if (reader.name() != u"Root") {
            reader.skipCurrentElement();
            continue;
        }
        while (reader.readNextStartElement()) {
            if (reader.name() == u"Group") {
                if (!TakeGroup(reader, found, 1)) {
                    error = "line " + std::to_string(reader.lineNumber()) + ": nested too deeply";
                    return false;
                }
            } else {
                reader.skipCurrentElement();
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
    return true;
}

}  // namespace exchange
