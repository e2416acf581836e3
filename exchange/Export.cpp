// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/Export.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <algorithm>
#include <array>
#include <charconv>
#include <set>
#include <string>
#include <vector>

#include "exchange/Csv.h"
#include "exchange/Import.h"
#include "exchange/JsonWriter.h"
#include "exchange/KeePassFields.h"
#include "exchange/Text.h"

namespace exchange {
namespace {

// Writes a store's entries as JSON, as CSV or in one of two KeePass forms. WriteExport picks the
// writer, which puts a head, then the entries, and calls pass after each of them. The writers only
// append to out, so pass may empty it; what comes after the last pass, such as the closing JSON or
// XML, is still in out when WriteExport returns and has to be taken then. Both KeePass writers ask
// KeePassPlacesOf which field fills which standard place; the remaining fields become custom
// strings in the XML and are added to the notes in the CSV.
void PutNumber(long long number, safe::SecretBytes& out) {
    std::array<char, 24> digits{};
    // A 64-bit number takes at most 20 characters with its sign, so the buffer always suffices and
    // the result needs no error check.
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), number);
    out.insert(out.end(), digits.data(), result.ptr);
}

// An entry may have fewer labels than values; a field past the labels has an empty caption. The
// view points into the entry and is good only as long as the entry is unchanged.
std::u16string_view CaptionOf(const model::Entry& entry, std::size_t field) {
    return field < entry.labels.size() ? std::u16string_view(entry.labels[field])
                                       : std::u16string_view();
}

void WriteJson(const model::EntryStore& store, safe::SecretBytes& out,
               const std::function<void()>& pass) {
    AppendBytes("{\n  \"format\": \"varnholt-export\",\n  \"version\": 1,\n  \"entries\": [", out);
    for (std::size_t i = 0; i < store.EntryCount(); ++i) {
        // The comma goes in front of every entry but the first, so none trails after the last,
        // which JSON forbids. The entries are numbered from 1.
        AppendBytes(i == 0 ? "\n    " : ",\n    ", out);
        PutEntryJson(store.EntryAt(i), i + 1, EntryDetail::kExport, out);
        pass();
    }
    AppendBytes("\n  ]\n}\n", out);
}

// The widest type decides how many caption and value columns there are.
std::size_t MostFields(const model::EntryStore& store) {
    std::size_t most = 0;
    for (const model::EntryType& type : store.types()) {
        // A negative field count is taken as 0; cast to std::size_t as it is, it would become a
        // huge number of columns.
        most = std::max(most, static_cast<std::size_t>(std::max(0, type.fieldCount)));
    }
    return most;
}

void WriteCsv(const model::EntryStore& store, CsvCells cells, safe::SecretBytes& out,
              const std::function<void()>& pass) {
    const std::size_t columns = MostFields(store);
    AppendBytes("type,typeIndex,code", out);
    // With two columns the header is type,typeIndex,code,caption1,value1,caption2,value2.
    for (std::size_t i = 1; i <= columns; ++i) {
        AppendBytes(",caption" + std::to_string(i) + ",value" + std::to_string(i), out);
    }
    EndCsvRecord(out);
    for (const model::Entry& entry : store.entries()) {
        PutCsvField(entry.typeName, cells, out);
        out.push_back(',');
        PutNumber(std::max(0, entry.typeIndex), out);
        out.push_back(',');
        PutCsvField(entry.code(), cells, out);
        for (std::size_t i = 0; i < columns; ++i) {
            out.push_back(',');
            // An entry with fewer values than the widest type still gets both cells of each pair,
            // left empty, so that its records line up with the header. With two columns and one
            // value, the second pair adds just two commas, which makes seven cells.
            if (i < entry.values.size()) {
                PutCsvField(CaptionOf(entry, i), cells, out);
                out.push_back(',');
                PutCsvField(entry.values[i], cells, out);
            } else {
                out.push_back(',');
            }
        }
        EndCsvRecord(out);
        pass();
    }
}

// A value as other programs hold it: the line-break mark of imports back into line breaks.
safe::SecretText Unmarked(std::u16string_view text) {
    // One unit replaces one unit, so the length stays the same and the copy can be changed in
    // place. The entry itself keeps its marks.
    safe::SecretText plain(text);
    for (std::size_t i = 0; i < plain.size(); ++i) {
        if (plain.view()[i] == kLineBreakMark) {
            plain.data()[i] = u'\n';
        }
    }
    return plain;
}

// The characters XML 1.0 allows. PutXmlText asks only about single units, as it copies surrogate
// pairs before it gets here, and every pair stands for a character that is allowed.
bool FitsXml(char32_t point) {
    return point == 0x9 || point == 0xA || point == 0xD || (point >= 0x20 && point <= 0xD7FF) ||
           (point >= 0xE000 && point <= 0xFFFD) || (point >= 0x10000 && point <= 0x10FFFF);
}

// XML character data: markup characters as entities, a carriage return as a reference (a
// parser would turn a literal one into a line feed), and what XML cannot carry at all (most
// control characters, lone surrogates) as U+FFFD.
void PutXmlText(std::u16string_view text, safe::SecretBytes& out) {
    safe::SecretText clean;
    // Each unit of the text adds at most one unit to clean, so this room is enough for the whole
    // text.
    clean.reserve(text.size());
    // Plain text gathers in clean and has to go out before an entity does, or the two would change
    // places. For a<b, the a is flushed, then &lt; is written, and the b goes out with the flush
    // after the loop.
    const auto flush = [&clean, &out] {
        AppendUtf8(clean.view(), out);
        clean.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // A valid pair is copied whole, and the increment in the second push skips its low half.
        // Taken one by one, both halves would count as lone surrogates and become U+FFFD.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            clean.push_back(unit);
            clean.push_back(text[++i]);
            continue;
        }
        const char* entity = nullptr;
        switch (unit) {
            case u'&':
                entity = "&amp;";
                break;
            case u'<':
                entity = "&lt;";
                break;
            case u'>':
                entity = "&gt;";
                break;
            case u'"':
                entity = "&quot;";
                break;
            case u'\r':
                entity = "&#13;";
                break;
            default:
                break;
        }
        if (entity != nullptr) {
            flush();
            AppendBytes(entity, out);
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            clean.push_back(u'\uFFFD');
        } else {
            clean.push_back(FitsXml(unit) ? unit : u'\uFFFD');
        }
    }
    flush();
    clean.clear();
}

void PutUuid(safe::SecretBytes& out) {
    // KeePass holds a UUID as the Base64 of its 16 bytes, 24 characters. It is made anew at each
    // call, so two exports of the same entry carry different ones.
    const QByteArray uuid = QUuid::createUuid().toRfc4122().toBase64();
    AppendBytes("<UUID>", out);
    AppendBytes(std::string_view(uuid.constData(), static_cast<std::size_t>(uuid.size())), out);
    AppendBytes("</UUID>", out);
}

void PutXmlString(std::u16string_view key, std::u16string_view value, bool protect,
                  safe::SecretBytes& out) {
    AppendBytes("\t\t\t\t<String><Key>", out);
    // The key may be a caption, so it is escaped like the value.
    PutXmlText(key, out);
    // KeePassXC 2.7 imports nothing from a value marked Protected="True" in an XML file, so the
    // secrets are only marked to be protected in memory.
    AppendBytes(protect ? "</Key><Value ProtectInMemory=\"True\">" : "</Key><Value>", out);
    // The copy from Unmarked lives until the end of this statement, so its view holds during the
    // call. Kept in a variable of its own, the view would outlast the copy.
    PutXmlText(Unmarked(value).view(), out);
    AppendBytes("</Value></String>\n", out);
}

// The custom-string key of each field without a standard place: its caption, made unique
// among the entry's keys with " (2)", " (3)", ... where captions repeat or meet a standard key.
std::vector<std::u16string> CustomKeys(const model::Entry& entry, const KeePassPlaces& places) {
    // The type and code keys are taken from the start as well, because PutKeePassEntry writes both
    // after the custom fields; a caption of the same name gets a number instead.
    std::set<std::u16string> taken = {u"Title",
                                      u"UserName",
                                      u"Password",
                                      u"URL",
                                      u"Notes",
                                      std::u16string(kTypeKey),
                                      std::u16string(kCodeKey)};
    // The keys have the same indexes as the entry's values; a field with a standard place keeps an
    // empty key, which PutKeePassEntry never uses.
    std::vector<std::u16string> keys(entry.values.size());
    for (std::size_t i = 0; i < entry.values.size(); ++i) {
        if (places.IsStandard(i)) {
            continue;
        }
        std::u16string key(CaptionOf(entry, i));
        if (key.empty()) {
            key = u"Field";
        }
        // Numbered names are checked too. The captions PIN (2), PIN and PIN give the keys PIN (2),
        // PIN and PIN (3), as the third finds both PIN and PIN (2) taken.
        for (int n = 2; taken.count(key) != 0; ++n) {
            key = std::u16string(CaptionOf(entry, i)) + u" (" +
                  QString::number(n).toStdU16String() + u")";
        }
        taken.insert(key);
        keys[i] = std::move(key);
    }
    return keys;
}

void PutKeePassEntry(const model::Entry& entry, safe::SecretBytes& out) {
    const KeePassPlaces places = KeePassPlacesOf(entry.typeIndex);
    // Gives an empty text when the type has no such place or the entry is too short for it, so the
    // five standard strings are written for every entry.
    const auto value = [&entry](std::optional<std::size_t> field) {
        return field && *field < entry.values.size() ? entry.values[*field] : std::u16string_view();
    };
    AppendBytes("\t\t\t<Entry>", out);
    PutUuid(out);
    out.push_back('\n');
    PutXmlString(u"Title", value(0), false, out);
    PutXmlString(u"UserName", value(places.userName), false, out);
    PutXmlString(u"Password", value(places.password), true, out);
    PutXmlString(u"URL", value(places.url), false, out);
    PutXmlString(u"Notes", value(places.notes), false, out);
    const std::vector<std::u16string> keys = CustomKeys(entry, places);
    for (std::size_t i = 0; i < entry.values.size(); ++i) {
        if (!places.IsStandard(i)) {
            PutXmlString(keys[i], entry.values[i], false, out);
        }
    }
    PutXmlString(kTypeKey, QString::number(std::max(0, entry.typeIndex)).toStdU16String(), false,
                 out);
    PutXmlString(kCodeKey, entry.code(), true, out);
    AppendBytes("\t\t\t</Entry>\n", out);
}

void WriteKeePassXml(const model::EntryStore& store, safe::SecretBytes& out,
                     const std::function<void()>& pass) {
    AppendBytes(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<KeePassFile>\n\t<Meta>\n\t\t<Generator>Varnholt</Generator>\n"
        "\t\t<DatabaseName>Varnholt</DatabaseName>\n\t</Meta>\n\t<Root>\n\t\t<Group>",
        out);
    PutUuid(out);
    AppendBytes("<Name>Varnholt</Name>\n", out);
    for (std::size_t t = 0; t < store.TypeCount(); ++t) {
        const model::EntryType& type = store.TypeAt(t);
        // A type without entries gets no group.
        const bool used = std::any_of(
            store.entries().begin(), store.entries().end(),
            [&type](const model::Entry& entry) { return entry.typeIndex == type.typeIndex; });
        if (!used) {
            continue;
        }
        AppendBytes("\t\t<Group>", out);
        PutUuid(out);
        AppendBytes("<Name>", out);
        PutXmlText(type.typeName, out);
        AppendBytes("</Name>\n", out);
        // The entries come out grouped by type and in store order within each group, so the order
        // of the file can differ from that of the other formats, which follow the store alone.
        for (const model::Entry& entry : store.entries()) {
            if (entry.typeIndex == type.typeIndex) {
                PutKeePassEntry(entry, out);
                pass();
            }
        }
        AppendBytes("\t\t</Group>\n", out);
    }
    // Closes the outer group opened in the head; the group of each type was closed in the loop.
    AppendBytes("\t\t</Group>\n\t</Root>\n</KeePassFile>\n", out);
}

void WriteKeePassCsv(const model::EntryStore& store, CsvCells cells, safe::SecretBytes& out,
                     const std::function<void()>& pass) {
    AppendBytes(
        "\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\",\"TOTP\",\"Icon\","
        "\"Last Modified\",\"Created\"",
        out);
    EndCsvRecord(out);
    for (const model::Entry& entry : store.entries()) {
        const KeePassPlaces places = KeePassPlacesOf(entry.typeIndex);
        const auto value = [&entry](std::optional<std::size_t> field) {
            return Unmarked(field && *field < entry.values.size() ? entry.values[*field]
                                                                  : std::u16string_view());
        };
        // The notes are gathered with their marks still in and converted once when written, which
        // covers the note and the values added to it alike.
        safe::SecretText notes(places.notes && *places.notes < entry.values.size()
                                   ? entry.values[*places.notes]
                                   : std::u16string_view());
        for (std::size_t i = 0; i < entry.values.size(); ++i) {
            if (!places.IsStandard(i)) {
                AppendToNote(notes, CaptionOf(entry, i), entry.values[i]);
            }
        }
        PutCsvField(entry.typeName, cells, out);
        // The order has to match the header: Title, which is field 0, then Username, Password and
        // URL.
        for (const std::optional<std::size_t> field :
             {std::optional<std::size_t>(0), places.userName, places.password, places.url}) {
            out.push_back(',');
            PutCsvField(value(field).view(), cells, out);
        }
        out.push_back(',');
        PutCsvField(Unmarked(notes.view()).view(), cells, out);
        // Fills the last four of the ten columns: TOTP empty, Icon 0, Last Modified and Created
        // empty.
        AppendBytes(",,0,,", out);
        EndCsvRecord(out);
        pass();
    }
}

}  // namespace

// The match is exact and minds case: JSON in capitals gives nothing.
std::optional<ExportFormat> ExportFormatNamed(std::string_view name) {
    if (name == "json") {
        return ExportFormat::kJson;
    }
    if (name == "csv") {
        return ExportFormat::kCsv;
    }
    if (name == "keepass-xml") {
        return ExportFormat::kKeePassXml;
    }
    if (name == "keepass-csv") {
        return ExportFormat::kKeePassCsv;
    }
    return std::nullopt;
}

void WriteExport(const model::EntryStore& store, ExportFormat format, safe::SecretBytes& out,
                 const std::function<void()>& pass, CsvCells cells) {
    // Only the two CSV writers take cells; the choice has no effect on JSON or XML. A new format
    // needs a case here and a name in ExportFormatNamed.
    switch (format) {
        case ExportFormat::kJson:
            WriteJson(store, out, pass);
            return;
        case ExportFormat::kCsv:
            WriteCsv(store, cells, out, pass);
            return;
        case ExportFormat::kKeePassXml:
            WriteKeePassXml(store, out, pass);
            return;
        case ExportFormat::kKeePassCsv:
            WriteKeePassCsv(store, cells, out, pass);
            return;
    }
}

}  // namespace exchange
