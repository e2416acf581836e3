// SPDX-License-Identifier: GPL-3.0-or-later
// Telling an import file's format by its content, and reading it in that format.
#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "exchange/Csv.h"
#include "exchange/Import.h"

namespace exchange {
namespace {

// Maps format names to readers, guesses a format from the text itself, and hands the text to the
// matching reader. Detection goes by the first character after leading space: "<" leads to the XML
// check, "{" or "[" to a JSON parse, anything else to the names in a CSV header. It only picks a
// format and keeps nothing it parsed, so ReadImport parses the text afresh. A last helper puts the
// counts of what an import could not carry over into words.
struct FormatName {
    std::string_view name;
    ImportFormat format;
};

// The names --format takes; the CSV exports of the password managers share one reader, which
// matches their columns by name.
constexpr std::array<FormatName, 10> kFormatNames = {{
    {"json", ImportFormat::kJson},
    {"csv", ImportFormat::kCsv},
    {"keepass-xml", ImportFormat::kKeePassXml},
    {"keepass-csv", ImportFormat::kPasswordCsv},
    {"1password-csv", ImportFormat::kPasswordCsv},
    {"chrome-csv", ImportFormat::kPasswordCsv},
    {"firefox-csv", ImportFormat::kPasswordCsv},
    {"lastpass-csv", ImportFormat::kPasswordCsv},
    {"bitwarden-csv", ImportFormat::kPasswordCsv},
    {"bitwarden-json", ImportFormat::kBitwardenJson},
}};

std::string_view SkipSpace(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' ||
                             text.front() == '\n')) {
        text.remove_prefix(1);
    }
    return text;
}

// The header's names, trimmed and in lower case (the headers are ASCII).
std::vector<std::string> HeaderOf(std::string_view text) {
    std::vector<CsvRecord> records;
    std::vector<CsvProblem> problems;
    // Only the first line is parsed, line break included, so detection does not go through all the
    // rows; without a line break the whole text is the header.
    const std::size_t end = text.find('\n');
    ParseCsv(text.substr(0, end == std::string_view::npos ? text.size() : end + 1), records,
             problems);
    std::vector<std::string> names;
    if (records.empty()) {
        return names;
    }
    for (const safe::SecretText& field : records.front().fields) {
        std::string name;
        for (const char16_t unit : field.view()) {
            // The bound keeps the argument within what std::tolower accepts, and the "?" keeps a
            // name with other characters from matching one of the ASCII names.
            name.push_back(unit < 0x80 ? static_cast<char>(std::tolower(unit)) : '?');
        }
        // For "  URL " first is 2 and last is 4, so 3 characters remain: "url". A name of spaces
        // alone has no such position and becomes empty.
        const std::size_t first = name.find_first_not_of(' ');
        const std::size_t last = name.find_last_not_of(' ');
        names.push_back(first == std::string::npos ? std::string()
                                                   : name.substr(first, last - first + 1));
    }
    return names;
}

// Order and further columns do not matter, so a header that gains a column is still recognised.
bool HasAll(const std::vector<std::string>& names, std::initializer_list<std::string_view> wanted) {
    return std::all_of(wanted.begin(), wanted.end(), [&names](std::string_view name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    });
}

// The headers by which the password managers' CSV exports are told apart.
bool IsPasswordCsv(const std::vector<std::string>& names) {
    // The sets overlap: a header that meets the LastPass set also meets the last, shortest one.
    // That does no harm, since the answer is a plain yes or no and one reader serves them all.
    return HasAll(names, {"login_uri", "login_username", "login_password"}) ||  // Bitwarden
           HasAll(names,
                  {"url", "username", "password", "extra", "name", "grouping"}) ||  // LastPass
           HasAll(names,
                  {"url", "username", "password", "httprealm", "formactionorigin"}) ||  // Firefox
           HasAll(names, {"title", "url", "username", "password", "otpauth"}) ||        // 1Password
           HasAll(names,
                  {"group", "title", "username", "password", "url", "notes"}) ||  // KeePassXC
           HasAll(names,
                  {"account", "login name", "password", "web site", "comments"}) ||  // KeePass 2
           HasAll(names, {"name", "url", "username", "password"});                   // Chrome, Edge
}

constexpr char kKnown[] =
    "it reads Varnholt's JSON and CSV, KeePass 2 XML, Bitwarden's unencrypted JSON and the CSV "
    "exports of KeePassXC, KeePass 2, 1Password, Chrome, Edge, Firefox, LastPass and Bitwarden";

}  // namespace

// The match is exact, so "CSV" finds nothing.
std::optional<ImportFormat> ImportFormatNamed(std::string_view name) {
    for (const FormatName& known : kFormatNames) {
        if (known.name == name) {
            return known.format;
        }
    }
    return std::nullopt;
}

std::string ImportFormatNames() {
    std::string names;
    for (const FormatName& known : kFormatNames) {
        names += (names.empty() ? "" : ", ") + std::string(known.name);
    }
    return names;
}

std::optional<ImportFormat> DetectImportFormat(std::string_view text, std::string& error,
                                               Undetected* why) {
    Undetected reason = Undetected::kUnknown;
    // Holds reason by reference and reads it when called, so a branch must set reason before it
    // refuses. The caller may pass no why; error is set in either case.
    const auto refuse = [&error, &reason, why](std::string what) -> std::optional<ImportFormat> {
        error = std::move(what);
        if (why != nullptr) {
            *why = reason;
        }
        return std::nullopt;
    };
    // Besides the two byte order marks, a zero among the first two bytes is taken as UTF-16: an
    // ASCII "{" is stored there as 7B 00 or 00 7B.
    if (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF" ||
        (text.size() >= 2 && (text[0] == '\0' || text[1] == '\0'))) {
        reason = Undetected::kUtf16;
        return refuse("is in UTF-16; save it as UTF-8 and import it again");
    }
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        // Shortens only this function's view; the caller's text still begins with the mark.
        text.remove_prefix(3);
    }
    const std::string_view start = SkipSpace(text);
    if (!start.empty() && start.front() == '<') {
        // The root element may follow an XML declaration or comments, so it is looked for within
        // the first 4096 characters, which also bounds the search in a large file.
        if (start.substr(0, 4096).find("<KeePassFile") != std::string_view::npos) {
            return ImportFormat::kKeePassXml;
        }
    } else if (!start.empty() && (start.front() == '{' || start.front() == '[')) {
        JsonValue document;
        std::string problem;
        // Text that does not parse falls through to the general refusal below, and the parser's
        // own message is dropped.
        if (ParseJson(text, document, problem)) {
            // Tested before "entries", so an object holding both counts as Bitwarden's.
            if (document.kind == JsonValue::Kind::kObject && document.Find(u"items") != nullptr) {
                return ImportFormat::kBitwardenJson;
            }
            if (document.kind == JsonValue::Kind::kArray || document.Find(u"entries") != nullptr) {
                return ImportFormat::kJson;
            }
        }
    } else {
        const std::vector<std::string> names = HeaderOf(text);
        if (HasAll(names, {"typeindex", "value1"}) || HasAll(names, {"type", "value1"})) {
            return ImportFormat::kCsv;
        }
        if (IsPasswordCsv(names)) {
            return ImportFormat::kPasswordCsv;
        }
        const std::string_view firstLine = text.substr(0, text.find('\n'));
        // Reached only when the header matched nothing. A semicolon with no comma in the first
        // line points to another separator, which gets advice of its own instead of the general
        // refusal.
        if (firstLine.find(';') != std::string_view::npos &&
            firstLine.find(',') == std::string_view::npos) {
            reason = Undetected::kSemicolons;
            return refuse(
                "is a CSV separated by \";\"; export it separated by commas and import it again");
        }
    }
    // Shared end for XML without the KeePass root, JSON without a known shape and unmatched
    // headers; reason is still kUnknown here.
    return refuse(std::string("has a format this import cannot tell; ") + kKnown);
}

bool ReadImport(std::string_view text, ImportFormat format, const ImportTypes& types,
                ImportBatch& batch, std::string& error) {
    // The two readers for other password managers' files take no types.
    switch (format) {
        case ImportFormat::kJson:
            return ReadJsonImport(text, types, batch, error);
        case ImportFormat::kCsv:
            return ReadCsvImport(text, types, batch, error);
        case ImportFormat::kKeePassXml:
            return ReadKeePassXmlImport(text, types, batch, error);
        case ImportFormat::kPasswordCsv:
            return ReadPasswordCsvImport(text, batch, error);
        case ImportFormat::kBitwardenJson:
            return ReadBitwardenJsonImport(text, batch, error);
    }
    // Reached when format matches none of the cases.
    return false;
}

// Counts of zero are left out, so an import that lost nothing gives an empty text. Tags 2,
// attachments 0 and groups 1 give "2 entries' tags, 1 groups".
std::string DescribeLosses(const ImportLosses& losses) {
    std::string text;
    const auto add = [&text](std::size_t count, std::string_view what) {
        if (count != 0) {
            text += (text.empty() ? "" : ", ") + std::to_string(count) + " " + std::string(what);
        }
    };
    add(losses.tags, "entries' tags");
    add(losses.attachments, "attachments");
    add(losses.groups, "groups");
    add(losses.noteFields, "fields put into the note");
    add(losses.droppedFields, "fields with no place");
    add(losses.history, "history versions");
    return text;
}

}  // namespace exchange
