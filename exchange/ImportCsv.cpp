// SPDX-License-Identifier: GPL-3.0-or-later
// Entries from CSV: the tool's own export, and the CSV exports of password managers.
#include <QString>
#include <QUrl>

#include <algorithm>
#include <optional>
#include <set>

#include "exchange/Csv.h"
#include "exchange/Import.h"
#include "exchange/Text.h"

namespace exchange {
namespace {

// Turns CSV text into import entries in two ways, one for the layout with type and value1, value2,
// ... columns and one for the exports of password managers. Both split the text into records, take
// the first as the header and find columns by its folded names, so the order of columns does not
// matter. A row that does not fit is noted in batch.skipped and reading goes on, while a missing
// header or missing key columns ends the import with an error. Cells are moved out of their
// record, so a row is used up once its entry is built.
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
        // Empty names are kept too, so an index into names is also an index into the fields of a
        // row.
        names.push_back(Folded(field.view()));
    }
    return names;
}

// The order of wanted is a preference: with both "name" and "title" in the header, {title,
// account, name} finds title wherever it stands. The wanted names are compared exactly, so they
// must be given already folded. Of two columns with the same name the first one wins.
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

// On success records holds at least the header, which lets the callers use records.front()
// unchecked. What the parser complained about reaches the batch in both cases.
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

// Column positions come from the header, so only a row with the same number of fields may be
// indexed by them. A row of 4 fields under a header of 5 is reported and left out, not padded.
bool RowFits(const CsvRecord& row, std::size_t columns, ImportBatch& batch) {
    if (row.fields.size() == columns) {
        return true;
    }
    batch.skipped.push_back({row.line, "has " + std::to_string(row.fields.size()) +
                                           " fields, the header " + std::to_string(columns)});
    return false;
}

// A title for an entry that has none (Firefox writes none): the address's host, else the
// address itself.
safe::SecretText TitleFromAddress(std::u16string_view address) {
    const QString host = QUrl(QString::fromStdU16String(std::u16string(address))).host();
    if (host.isEmpty()) {
        // An address without a scheme, such as example.com/login, is a mere path to QUrl and has
        // no host, so it is kept whole; an empty address gives an empty title.
        return safe::SecretText(address);
    }
    return safe::SecretText(std::u16string_view(reinterpret_cast<const char16_t*>(host.utf16()),
                                                static_cast<std::size_t>(host.size())));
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
    // Collects value1, value2, ... up to the first number the header lacks: after value1 and
    // value2, a value4 without a value3 is not looked at. The columns may stand in any order;
    // valueColumns lists them by number.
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
        // The tool's export guards cells a spreadsheet would run; the guard is no part of them.
        for (safe::SecretText& field : row.fields) {
            UnguardCsvField(field);
        }
        int type = -1;
        // A typeIndex column decides alone when it exists; the type name is only looked up without
        // one.
        if (typeIndex) {
            const std::optional<int> number = ParseCount(ToUtf8(row.fields[*typeIndex].view()));
            // With 10 types, 9 is the last index taken; 10 or text that is no count becomes -1 and
            // the row is skipped below. This check keeps the later TypeAt within the list.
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
            // The column alone settles this, so an empty cell means an empty code, not that the
            // file was silent about it.
            entry.hasCode = true;
            entry.code = std::move(row.fields[*code]);
        }
        bool fits = true;
        // Columns beyond the type's fields must be empty, since one header serves types of
        // different sizes. With value1 to value5 and a type of 3 fields, value4 and value5 have to
        // be empty; with only value1 and value2 the same type gets 2 values, and the row is
        // skipped as well.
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

bool ReadPasswordCsvImport(std::string_view text, ImportBatch& batch, std::string& error) {
    std::vector<CsvRecord> records;
    if (!SplitRecords(text, records, batch, error)) {
        return false;
    }
    const std::vector<std::u16string> names = HeaderNames(records.front());
    // KeePassXC and 1Password write Title, Username, URL, Notes; KeePass 2 Account, Login Name,
    // Web Site, Comments; Chrome and Edge name, url, username, password, note; LastPass name,
    // extra and grouping; Bitwarden name, notes, folder and login_...; Firefox has no title.
    const std::optional<std::size_t> title = ColumnOf(names, {u"title", u"account", u"name"});
    const std::optional<std::size_t> user =
        ColumnOf(names, {u"username", u"user name", u"login name", u"login", u"login_username"});
    const std::optional<std::size_t> password = ColumnOf(names, {u"password", u"login_password"});
    const std::optional<std::size_t> url =
        ColumnOf(names, {u"url", u"web site", u"website", u"login_uri"});
    const std::optional<std::size_t> notes =
        ColumnOf(names, {u"notes", u"comments", u"note", u"extra"});
    const std::optional<std::size_t> group = ColumnOf(names, {u"group", u"grouping", u"folder"});
    const std::optional<std::size_t> tags = ColumnOf(names, {u"tags"});
    const std::optional<std::size_t> fields = ColumnOf(names, {u"fields"});
    // Either a title or an address will do, because a missing title is made from the address
    // further down. The user name, note and other columns are optional.
    if ((!title && !url) || !password) {
        error = "has no header of a password manager (a title or URL column and a password column)";
        return false;
    }
    // Columns that only say where, when or how an entry was kept; anything else goes into the
    // note.
    const std::initializer_list<std::u16string_view> bookkeeping = {
        u"icon",      u"last modified",    u"created",     u"uuid",         u"guid",
        u"httprealm", u"formactionorigin", u"timecreated", u"timelastused", u"timepasswordchanged",
        u"fav",       u"favorite",         u"archived",    u"reprompt",     u"type"};
    // Gathered over all rows, so that twenty entries in one group count as one lost group.
    std::set<std::u16string> groups;
    for (std::size_t r = 1; r < records.size(); ++r) {
        CsvRecord& row = records[r];
        if (!RowFits(row, names.size(), batch)) {
            continue;
        }
        // Moves the cell out, so a column is taken at most once for a row. A column the header
        // lacks gives an empty text.
        const auto take = [&row](const std::optional<std::size_t>& column) {
            return column ? std::move(row.fields[*column]) : safe::SecretText();
        };
        safe::SecretText note = take(notes);
        for (std::size_t c = 0; c < names.size(); ++c) {
            // A column that was not found is an empty optional, which equals no index. A column
            // that lost to a preferred name, such as "name" beside "title", is not known here and
            // goes into the note.
            const bool known = c == title || c == user || c == password || c == url || c == notes ||
                               c == group || c == tags || c == fields;
            if (known || ColumnOf({names[c]}, bookkeeping) || row.fields[c].empty()) {
                continue;
            }
            // The label is the header's own spelling, not the folded one used for matching.
            AppendToNote(note, records.front().fields[c].view(), row.fields[c].view());
            ++batch.losses.noteFields;
        }
        if (fields && !row.fields[*fields].empty()) {
            // Bitwarden writes its custom fields as "name: value" lines.
            const std::u16string_view lines = row.fields[*fields].view();
            // At the last line find gives npos, which min cuts to the size, and start then passes
            // the size and ends the loop. For "a: 1\nb: 2" (9 units) the lines are 0 to 4 and 5 to
            // 9, then start is 10. A trailing line break only yields an empty line, which is
            // skipped.
            for (std::size_t start = 0; start <= lines.size();) {
                const std::size_t end = std::min(lines.find(u'\n', start), lines.size());
                std::u16string_view line = lines.substr(start, end - start);
                if (!line.empty() && line.back() == u'\r') {
                    line.remove_suffix(1);
                }
                if (!line.empty()) {
                    AppendToNote(note, {}, line);
                    ++batch.losses.noteFields;
                }
                start = end + 1;
            }
        }
        if (group) {
            const std::u16string name(row.fields[*group].view());
            // Root by itself sorts nothing, so it is no loss; any other name, "Root/Work"
            // included, counts.
            if (!name.empty() && name != u"Root") {
                groups.insert(name);
            }
        }
        if (tags && !row.fields[*tags].empty()) {
            // Counts the entry once, however many tags its cell lists.
            ++batch.losses.tags;
        }
        safe::SecretText titleText = take(title);
        safe::SecretText userText = take(user);
        safe::SecretText passwordText = take(password);
        safe::SecretText urlText = take(url);
        // LastPass gives its secure notes this address.
        if (urlText.view() == u"http://sn") {
            urlText.clear();
        }
        if (titleText.empty()) {
            titleText = TitleFromAddress(urlText.view());
        }
        // KeePassEntry chooses between Login and Website by whether there is an address or a note,
        // so both must be final by now.
        batch.entries.push_back(KeePassEntry(row.line, std::move(titleText), std::move(userText),
                                             std::move(passwordText), std::move(urlText),
                                             std::move(note)));
    }
    batch.losses.groups += groups.size();
    return true;
}

}  // namespace exchange
