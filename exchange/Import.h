// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/JsonReader.h"
#include "model/EntryStore.h"
#include "safe/memory/Secret.h"

namespace exchange {

// The visible mark that stands for a line break inside an imported value, since the store's
// text form holds one line per value: U+21B5 DOWNWARDS ARROW WITH CORNER LEFTWARDS.
inline constexpr char16_t kLineBreakMark = u'\u21B5';

// An entry read from an import file, before it becomes an entry of the safe.
struct ImportedEntry {
    long long line = 0;  // where it starts in the file
    int typeIndex = -1;
    bool hasCode = false;  // whether the input said anything about the code
    safe::SecretText code;
    std::vector<safe::SecretText> values;
};

// A row of an import file that was skipped, with its line and the reason.
struct ImportProblem {
    long long line = 0;
    std::string what;
};

// What an import took but could not keep, by kind, so that nothing is dropped in silence.
struct ImportLosses {
    std::size_t tags = 0;           // entries whose tags were dropped
    std::size_t attachments = 0;    // files attached to entries
    std::size_t groups = 0;         // groups or folders the entries were sorted into
    std::size_t noteFields = 0;     // fields without a place of their own, put into the note
    std::size_t droppedFields = 0;  // fields without a place where the type has no note
    std::size_t history = 0;        // earlier versions of entries

    // Whether anything at all was lost.
    [[nodiscard]] bool Any() const {
        return tags + attachments + groups + noteFields + droppedFields + history != 0;
    }
};

// What an import file yielded.
struct ImportBatch {
    std::vector<ImportedEntry> entries;
    std::vector<ImportProblem> skipped;
    ImportLosses losses;
};

// The index of the type a name names (a type name in any language the caller knows, or an
// index in decimal); -1 when it names none.
using TypeFinder = std::function<int(std::u16string_view)>;

// The types an import maps onto: the store's type list and how a type's name is found.
struct ImportTypes {
    const model::EntryStore& store;
    TypeFinder findType;
};

// The formats an import reads.
enum class ImportFormat {
    kJson,           // the tool's own JSON
    kCsv,            // the tool's own CSV
    kKeePassXml,     // KeePass 2 XML, also as KeePassXC and export write it
    kPasswordCsv,    // the CSV of KeePassXC, KeePass 2, 1Password, Chrome, Edge, Firefox, ...
    kBitwardenJson,  // Bitwarden's unencrypted JSON
};

// The format a name of the tool's --format names; nothing for any other name.
[[nodiscard]] std::optional<ImportFormat> ImportFormatNamed(std::string_view name);
// The names --format takes for imports, for messages: "json, csv, ...".
[[nodiscard]] std::string ImportFormatNames();
// Why an import file's format could not be told.
enum class Undetected { kUnknown, kSemicolons, kUtf16 };

// Tells the format of an import file by its content; nothing, with error saying why (the
// formats it knows, a CSV separated by ";", a file in UTF-16) and why set when given, when it
// cannot tell.
[[nodiscard]] std::optional<ImportFormat> DetectImportFormat(std::string_view text,
                                                             std::string& error,
                                                             Undetected* why = nullptr);
// Reads an import file in the format into batch; false, with error, when it cannot be used.
[[nodiscard]] bool ReadImport(std::string_view text, ImportFormat format, const ImportTypes& types,
                              ImportBatch& batch, std::string& error);
// What was not kept, in English for the tool's messages ("2 tags, 1 attachment"); empty when
// nothing was lost.
[[nodiscard]] std::string DescribeLosses(const ImportLosses& losses);

// The readers of the import formats return false, with error, when the file as a whole cannot
// be used (not the format, broken syntax); rows that do not fit go to batch.skipped.

// The JSON that export writes.
[[nodiscard]] bool ReadJsonImport(std::string_view text, const ImportTypes& types,
                                  ImportBatch& batch, std::string& error);
// The CSV that export writes, its columns matched by name.
[[nodiscard]] bool ReadCsvImport(std::string_view text, const ImportTypes& types,
                                 ImportBatch& batch, std::string& error);
// The CSV exports of password managers, their columns matched by name: KeePassXC, KeePass 2,
// 1Password, Chrome and Edge, Firefox, LastPass and Bitwarden.
[[nodiscard]] bool ReadPasswordCsvImport(std::string_view text, ImportBatch& batch,
                                         std::string& error);
// Bitwarden's unencrypted JSON export: logins to Login or Website, secure notes to Website's
// note, cards to Credit card, identities to ID document.
[[nodiscard]] bool ReadBitwardenJsonImport(std::string_view text, ImportBatch& batch,
                                           std::string& error);
// The XML export of KeePass 2 and KeePassXC; entries that carry a Varnholt type come back as
// that type, with their code.
[[nodiscard]] bool ReadKeePassXmlImport(std::string_view text, const ImportTypes& types,
                                        ImportBatch& batch, std::string& error);

// Reads one entry object as export writes it: "typeIndex" (or "type", a name), "code"
// (optional) and "fields", whose items are {"value": ...} objects or strings. fallbackType is
// used when the object names no type (-1: the object must name one). False with problem when
// it does not fit.
[[nodiscard]] bool EntryFromJson(const JsonValue& object, const ImportTypes& types,
                                 int fallbackType, ImportedEntry& entry, std::string& problem);

// A KeePass entry on the built-in types by index: Login (title, user name, password), or
// Website (title, address, user name, password, note) when it has a URL or a note.
[[nodiscard]] ImportedEntry KeePassEntry(long long line, safe::SecretText title,
                                         safe::SecretText userName, safe::SecretText password,
                                         safe::SecretText url, safe::SecretText notes);
// Adds "Name: value" (or the value alone when name is empty) as a further line of a note, after
// kLineBreakMark (for fields without a place of their own, so that nothing is lost).
void AppendToNote(safe::SecretText& notes, std::u16string_view name, std::u16string_view value);

// Replaces every line break (CR LF or LF) by kLineBreakMark; true when it replaced any.
bool MarkLineBreaks(safe::SecretText& text);
// Turns an imported entry into an entry of the store's type; changedValues counts the values
// (and codes) whose line breaks were marked. False with problem when a value holds U+0000.
[[nodiscard]] bool MakeImportedEntry(ImportedEntry& imported, const model::EntryStore& store,
                                     model::Entry& entry, std::size_t& changedValues,
                                     std::string& problem);

}  // namespace exchange
