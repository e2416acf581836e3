// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/Csv.h"

#include "exchange/Text.h"

namespace exchange {
namespace {

// Writes values as CSV fields and reads CSV text back into records. A writer calls PutCsvField for
// each value, puts the commas between the calls itself and closes the record with EndCsvRecord.
// StartsFormula serves both directions: it tells PutCsvField when to add the guard and
// UnguardCsvField when to take it off, so a change to its characters changes both. ParseCsv leaves
// guards in place, so a reader of guarded text has to call UnguardCsvField on the fields.
bool NeedsQuotes(std::u16string_view text) {
    if (text.empty()) {
        return false;
    }
    if (text.front() == u' ' || text.back() == u' ') {
        return true;
    }
    return text.find_first_of(u",\"\r\n") != std::u16string_view::npos;
}

// A first character that makes a spreadsheet take the cell for a formula, and the guard itself,
// so that a value that really begins with the guard stays apart from a guarded one.
bool StartsFormula(std::u16string_view text) {
    return !text.empty() &&
           std::u16string_view(u"=+-@\t\r'").find(text.front()) != std::u16string_view::npos;
}

}  // namespace

void PutCsvField(std::u16string_view text, CsvCells cells, safe::SecretBytes& out) {
    const bool guarded = cells == CsvCells::kGuarded && StartsFormula(text);
    // Quoting is judged on the value without its guard, which is enough: the guard is no character
    // that calls for quotes.
    if (!NeedsQuotes(text)) {
        if (guarded) {
            out.push_back('\'');
        }
        AppendUtf8(text, out);
        return;
    }
    out.push_back('"');
    if (guarded) {
        out.push_back('\'');
    }
    std::size_t start = 0;
    // Each turn copies up to and including a quote and then doubles it: a"b goes out as a", then
    // ", then b.
    for (std::size_t quote = text.find(u'"'); quote != std::u16string_view::npos;
         quote = text.find(u'"', start)) {
        AppendUtf8(text.substr(start, quote + 1 - start), out);
        out.push_back('"');
        start = quote + 1;
    }
    AppendUtf8(text.substr(start), out);
    out.push_back('"');
}

void UnguardCsvField(safe::SecretText& field) {
    // '=1 becomes =1 and ''x becomes 'x, but 'abc stays, since a guarded export never puts a '
    // before an a.
    if (field.size() >= 2 && field[0] == u'\'' && StartsFormula(field.view().substr(1))) {
        safe::SecretText value(field.view().substr(1));
        field.swap(value);
    }
}

void EndCsvRecord(safe::SecretBytes& out) {
    AppendBytes("\r\n", out);
}

void ParseCsv(std::string_view text, std::vector<CsvRecord>& records,
              std::vector<CsvProblem>& problems) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    long long line = 1;
    std::size_t i = 0;
    safe::SecretBytes field;
    while (i < text.size()) {
        CsvRecord record;
        record.line = line;
        bool broken = false;
        bool malformed = false;
        bool ended = false;
        bool blank = true;
        while (!ended) {
            field.clear();
            const bool quoted = i < text.size() && text[i] == '"';
            if (quoted) {
                blank = false;
                ++i;
                bool closed = false;
                while (i < text.size()) {
                    const char c = text[i++];
                    if (c == '"') {
                        // Two quotes in a row stand for one in the value; a single one closes the
                        // field.
                        if (i < text.size() && text[i] == '"') {
                            field.push_back('"');
                            ++i;
                            continue;
                        }
                        closed = true;
                        break;
                    }
                    if (c == '\n') {
                        ++line;
                    }
                    field.push_back(static_cast<std::uint8_t>(c));
                }
                // The open quote has swallowed the rest of the text, so no later record can be
                // told apart. The records found before it stay in the output.
                if (!closed) {
                    problems.push_back({record.line, "a quoted field never ends"});
                    return;
                }
            }
            // Unquoted text runs to the next comma or line end; text after a closing quote is a
            // malformed field, which would otherwise be read as something the file never said.
            while (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
                field.push_back(static_cast<std::uint8_t>(text[i++]));
                blank = false;
                malformed = malformed || quoted;
            }
            safe::SecretText decoded;
            const std::string_view bytes(reinterpret_cast<const char*>(field.data()), field.size());
            // Splitting bytes before decoding is sound because commas, quotes and line ends never
            // occur inside a multi-byte UTF-8 character.
            if (!DecodeUtf8(bytes, decoded)) {
                broken = true;
            }
            record.fields.push_back(std::move(decoded));
            if (i < text.size() && text[i] == ',') {
                blank = false;
                ++i;
                continue;
            }
            // CR LF counts as one line end, and so does a CR or LF alone.
            if (i < text.size() && text[i] == '\r') {
                ++i;
            }
            if (i < text.size() && text[i] == '\n') {
                ++i;
            }
            ++line;
            ended = true;
        }
        if (malformed) {
            problems.push_back({record.line, "a quoted field has text after its closing quote"});
        } else if (broken) {
            // One bad field drops its whole record, but parsing goes on with the next.
            problems.push_back({record.line, "not UTF-8"});
        } else if (!blank) {
            records.push_back(std::move(record));
        }
    }
    safe::SecureWipe(field.data(), field.size());
}

}  // namespace exchange
