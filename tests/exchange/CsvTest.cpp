// SPDX-License-Identifier: GPL-3.0-or-later
// The CSV writer and reader: which fields are quoted, and that every field reads back as written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/Csv.h"

namespace {

std::string AsString(const safe::SecretBytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

struct QuotingCase {
    const char* name;
    std::u16string field;
    std::string written;
};

TEST(CsvTest, EachQuotingTriggerAloneQuotesTheFieldAndReadsBack) {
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
        exchange::PutCsvField(c.field, exchange::CsvCells::kRaw, out);
        EXPECT_EQ(AsString(out), c.written);
        // The field between two others, so that a quote that leaks shifts the record.
        safe::SecretBytes record;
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
        ASSERT_EQ(records.size(), 1U);
        ASSERT_EQ(records[0].fields.size(), 3U);
        EXPECT_EQ(records[0].fields[1].view(), c.field);
        EXPECT_EQ(records[0].fields[2].view(), u"y");
    }
}

}  // namespace
