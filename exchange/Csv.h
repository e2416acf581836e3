// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "safe/memory/Secret.h"

namespace exchange {

// One record of a CSV file and the line it starts on.
struct CsvRecord {
    long long line = 0;
    std::vector<safe::SecretText> fields;
};

// A record that could not be taken, with the line it starts on and why.
struct CsvProblem {
    long long line = 0;
    std::string what;
};

// Appends one CSV field (UTF-8; a lone surrogate becomes U+FFFD), quoted when it holds a comma,
// a quote, a line break or starts or ends with a space.
void PutCsvField(std::u16string_view text, safe::SecretBytes& out);
// Ends a CSV record (CR LF).
void EndCsvRecord(safe::SecretBytes& out);

// Splits UTF-8 CSV text (RFC 4180: commas, double quotes with "" inside, records ended by CR LF
// or LF, line breaks inside quotes; a leading byte order mark is skipped) into records. Blank
// lines are no records. A record that is not UTF-8, has text after a closing quote or whose
// quote never closes is a problem.
void ParseCsv(std::string_view text, std::vector<CsvRecord>& records,
              std::vector<CsvProblem>& problems);

}  // namespace exchange
