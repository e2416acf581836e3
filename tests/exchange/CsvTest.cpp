// SPDX-License-Identifier: GPL-3.0-or-later
// The CSV writer and reader: which fields are quoted, which are guarded against spreadsheets,
// and that every field reads back as written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/Csv.h"
#include "exchange/Text.h"

namespace {

// Turns the written bytes into a string, so that they compare with plain literals and show up
// readably when a test fails.
std::string AsString(const safe::SecretBytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

struct QuotingCase {
    const char* name;
    std::u16string field;
    std::string written;
};

TEST(CsvTest, EachQuotingTriggerAloneQuotesTheFieldAndReadsBack) {
    // Each row after the first holds a single trigger, so a rule that stops working fails under
    // its own name. In the quote row the eight characters become twelve: two inner quotes are
    // doubled and two enclose the field.
    const std::vector<QuotingCase> cases = {
        {"none", u"plain text", "plain text"},
        {"comma", u"a,b", "\"a,b\""},
        {"quote", u"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"lone CR", u"a\rb", "\"a\rb\""},
        {"lone LF", u"a\nb", "\"a\nb\""},
        {"leading space", u" a", "\" a\""},
        {"trailing space", u"a ", "\"a \""},
    };
    for (const QuotingCase& c : cases) {
        SCOPED_TRACE(c.name);
        safe::SecretBytes out;
        // Raw cells get no guard, so quoting is the only change that can appear here.
        exchange::PutCsvField(c.field, exchange::CsvCells::kRaw, out);
        EXPECT_EQ(AsString(out), c.written);
        // The field between two others, so that a quote that leaks shifts the record.
        safe::SecretBytes record;
        // PutCsvField appends to the buffer and writes no separator. The caller adds the commas
        // and ends the record.
        exchange::PutCsvField(u"x", exchange::CsvCells::kRaw, record);
        record.push_back(',');
        exchange::PutCsvField(c.field, exchange::CsvCells::kRaw, record);
        record.push_back(',');
        exchange::PutCsvField(u"y", exchange::CsvCells::kRaw, record);
        exchange::EndCsvRecord(record);
        std::vector<exchange::CsvRecord> records;
        std::vector<exchange::CsvProblem> problems;
        exchange::ParseCsv(AsString(record), records, problems);
        EXPECT_TRUE(problems.empty());
        // A CR or LF inside quotes must not end the record; if it did, there would be more than
        // one.
        ASSERT_EQ(records.size(), 1U);
        ASSERT_EQ(records[0].fields.size(), 3U);
        EXPECT_EQ(records[0].fields[1].view(), c.field);
        EXPECT_EQ(records[0].fields[2].view(), u"y");
    }
}

// One value with both of its written forms, so each row also shows what the guard alone adds.
struct GuardCase {
    const char* name;
    std::u16string value;
    std::string guarded;  // as a guarded export writes it
    std::string raw;      // as a raw export writes it
};

TEST(CsvTest, AGuardedCellThatASpreadsheetWouldRunGetsOneQuoteAndEveryValueReadsBack) {
    // The guard goes on first and quoting is decided separately: the carriage return and the comma
    // cause double quotes in both forms, while a tab is guarded but not quoted. A value that
    // already begins with a single quote gets another, or reading back would strip its own. The
    // value " =1" stays unguarded because its first character is a space.
    const std::vector<GuardCase> cases = {
        {"formula", u"=1+1", "'=1+1", "=1+1"},
        {"plus", u"+1", "'+1", "+1"},
        {"minus alone", u"-", "'-", "-"},
        {"at", u"@SUM(A1)", "'@SUM(A1)", "@SUM(A1)"},
        {"tab", u"\tx", "'\tx", "\tx"},
        {"carriage return, quoted", u"\rx", "\"'\rx\"", "\"\rx\""},
        {"formula with a comma, quoted", u"=A1,B1", "\"'=A1,B1\"", "\"=A1,B1\""},
        {"the guard alone", u"'", "''", "'"},
        {"two guards", u"''", "'''", "''"},
        {"a guard before a formula", u"'=1", "''=1", "'=1"},
        {"a guard before a letter", u"'a", "''a", "'a"},
        {"normal", u"normal", "normal", "normal"},
        {"a formula later on", u"a=b-c", "a=b-c", "a=b-c"},
        {"a leading space", u" =1", "\" =1\"", "\" =1\""},
    };
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(c.name);
        safe::SecretBytes raw;
        exchange::PutCsvField(c.value, exchange::CsvCells::kRaw, raw);
        EXPECT_EQ(AsString(raw), c.raw);
        safe::SecretBytes guarded;
        exchange::PutCsvField(c.value, exchange::CsvCells::kGuarded, guarded);
        EXPECT_EQ(AsString(guarded), c.guarded);
        exchange::EndCsvRecord(guarded);
        std::vector<exchange::CsvRecord> records;
        std::vector<exchange::CsvProblem> problems;
        exchange::ParseCsv(AsString(guarded), records, problems);
        EXPECT_TRUE(problems.empty());
        ASSERT_EQ(records.size(), 1U);
        ASSERT_EQ(records[0].fields.size(), 1U);
        // Parsing removes only the CSV quoting. The guard is still in the field and is taken off
        // in place by this second step, in the reverse order of writing.
        exchange::UnguardCsvField(records[0].fields[0]);
        EXPECT_EQ(records[0].fields[0].view(), c.value);
    }
}

TEST(CsvTest, UnguardingTakesOneQuoteOnlyBeforeWhatTheGuardStandsBefore) {
    // The character after the leading quote decides: =, +, -, @, tab, CR or another quote. So
    // "'''" loses one quote, while "'a" and a lone "'" stay whole, as a guarded export would have
    // written them "''a" and "''". A quote further in, as in "a'=", does not count.
    const std::vector<std::pair<std::u16string, std::u16string>> cases = {
        {u"'=1", u"=1"},  {u"'+", u"+"},    {u"'-", u"-"},   {u"'@", u"@"}, {u"'\t", u"\t"},
        {u"'\r", u"\r"},  {u"''", u"'"},    {u"'''", u"''"}, {u"'", u"'"},  {u"'a", u"'a"},
        {u"a'=", u"a'="}, {u"' =", u"' ="}, {u"=1", u"=1"},  {u"", u""},
    };
    for (const auto& [cell, value] : cases) {
        safe::SecretText field(cell);
        exchange::UnguardCsvField(field);
        EXPECT_EQ(field.view(), value) << exchange::ToUtf8(cell);
    }
}

}  // namespace
