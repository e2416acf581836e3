// Entries from CSV: the tool's own export, and the CSV exports of KeePassXC and KeePass 2.
#include <QString>

#include <optional>

#include "exchange/Csv.h"
#include "exchange/Import.h"
#include "exchange/Text.h"

namespace exchange {
namespace {

std::u16string Folded(std::u16string_view text) {
    return QString::fromStdU16String(std::u16string(text))
        .trimmed()
        .toCaseFolded()
        .toStdU16String();
}

// The position of each header name (folded), for matching columns by name.
std::vector<std::u16string> HeaderNames(const CsvRecord& header) {
    std::vector<std::u16string> names;
    for (const safe::SecretText& field : header.fields) {
        names.push_back(Folded(field.view()));
    }
    return names;
}

std::optional<std::size_t> ColumnOf(const std::vector<std::u16string>& names,
                                    std::initializer_list<std::u16string_view> wanted) {
    for (const std::u16string_view name : wanted) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] == name) {
                return i;
            }
        }
    }
    return std::nullopt;
}

void TakeProblems(const std::vector<CsvProblem>& problems, ImportBatch& batch) {
    for (const CsvProblem& problem : problems) {
        batch.skipped.push_back({problem.line, problem.what});
    }
}

bool SplitRecords(std::string_view text, std::vector<CsvRecord>& records, ImportBatch& batch,
                  std::string& error) {
    std::vector<CsvProblem> problems;
    ParseCsv(text, records, problems);
    if (records.empty()) {
        TakeProblems(problems, batch);
        error = "holds no header line";
        return false;
    }
    TakeProblems(problems, batch);
    return true;
}

bool RowFits(const CsvRecord& row, std::size_t columns, ImportBatch& batch) {
    if (row.fields.size() == columns) {
        return true;
    }
    batch.skipped.push_back({row.line, "has " + std::to_string(row.fields.size()) +
                                           " fields, the header " + std::to_string(columns)});
    return false;
}

}  // namespace

bool ReadCsvImport(std::string_view text, const ImportTypes& types, ImportBatch& batch,
                   std::string& error) {
    std::vector<CsvRecord> records;
    if (!SplitRecords(text, records, batch, error)) {
        return false;
    }
    const std::vector<std::u16string> names = HeaderNames(records.front());
    const std::optional<std::size_t> typeIndex = ColumnOf(names, {u"typeindex"});
    const std::optional<std::size_t> typeName = ColumnOf(names, {u"type"});
    const std::optional<std::size_t> code = ColumnOf(names, {u"code"});
    std::vector<std::size_t> valueColumns;
    for (std::size_t n = 1;; ++n) {
        const std::u16string name = u"value" + FromUtf8(std::to_string(n)).value();
        const std::optional<std::size_t> column = ColumnOf(names, {name});
        if (!column) {
            break;
        }
        valueColumns.push_back(*column);
    }
    if ((!typeIndex && !typeName) || valueColumns.empty()) {
        error = "has no header with type or typeIndex and value1, value2, ...";
        return false;
    }
    for (std::size_t r = 1; r < records.size(); ++r) {
        CsvRecord& row = records[r];
        if (!RowFits(row, names.size(), batch)) {
            continue;
        }
        int type = -1;
        if (typeIndex) {
            const std::optional<int> number = ParseCount(ToUtf8(row.fields[*typeIndex].view()));
            type = number && static_cast<std::size_t>(*number) < types.store.TypeCount() ? *number
                                                                                         : -1;
        } else {
            type = types.findType(row.fields[*typeName].view());
        }
        if (type < 0) {
            batch.skipped.push_back({row.line, "names no type"});
            continue;
        }
        const auto fieldCount =
            static_cast<std::size_t>(types.store.TypeAt(static_cast<std::size_t>(type)).fieldCount);
        ImportedEntry entry;
        entry.line = row.line;
        entry.typeIndex = type;
        if (code) {
            entry.hasCode = true;
            entry.code = std::move(row.fields[*code]);
        }
        bool fits = true;
        for (std::size_t i = 0; i < valueColumns.size(); ++i) {
            safe::SecretText& value = row.fields[valueColumns[i]];
            if (i < fieldCount) {
                entry.values.push_back(std::move(value));
            } else if (!value.empty()) {
                fits = false;
            }
        }
        if (!fits || entry.values.size() != fieldCount) {
            batch.skipped.push_back({row.line, "its values do not fit the type's " +
                                                   std::to_string(fieldCount) + " fields"});
            continue;
        }
        batch.entries.push_back(std::move(entry));
    }
    return true;
}

bool ReadKeePassCsvImport(std::string_view text, ImportBatch& batch, std::string& error) {
    std::vector<CsvRecord> records;
    if (!SplitRecords(text, records, batch, error)) {
        return false;
    }
    const std::vector<std::u16string> names = HeaderNames(records.front());
    // KeePassXC writes Title, Username, URL, Notes; KeePass 2 Account, Login Name, Web Site,
    // Comments. Both write Password.
    const std::optional<std::size_t> title = ColumnOf(names, {u"title", u"account"});
    const std::optional<std::size_t> user =
        ColumnOf(names, {u"username", u"user name", u"login name", u"login"});
    const std::optional<std::size_t> password = ColumnOf(names, {u"password"});
    const std::optional<std::size_t> url = ColumnOf(names, {u"url", u"web site", u"website"});
    const std::optional<std::size_t> notes = ColumnOf(names, {u"notes", u"comments"});
    if (!title || !password) {
        error = "has no KeePass header (a Title or Account column and a Password column)";
        return false;
    }
    // Columns that only say where or when an entry was kept; anything else goes into the note.
    const std::initializer_list<std::u16string_view> bookkeeping = {
        u"group", u"icon", u"last modified", u"created", u"uuid"};
    for (std::size_t r = 1; r < records.size(); ++r) {
        CsvRecord& row = records[r];
        if (!RowFits(row, names.size(), batch)) {
            continue;
        }
        const auto take = [&row](const std::optional<std::size_t>& column) {
            return column ? std::move(row.fields[*column]) : safe::SecretText();
        };
        safe::SecretText note = take(notes);
        for (std::size_t c = 0; c < names.size(); ++c) {
            const bool known = c == title || c == user || c == password || c == url || c == notes;
            if (known || ColumnOf({names[c]}, bookkeeping)) {
                continue;
            }
            AppendToNote(note, records.front().fields[c].view(), row.fields[c].view());
        }
        safe::SecretText titleText = take(title);
        safe::SecretText userText = take(user);
        safe::SecretText passwordText = take(password);
        safe::SecretText urlText = take(url);
        batch.entries.push_back(KeePassEntry(row.line, std::move(titleText), std::move(userText),
                                             std::move(passwordText), std::move(urlText),
                                             std::move(note)));
    }
    return true;
}

}  // namespace exchange
