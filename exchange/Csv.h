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

// How an export writes a cell that a spreadsheet would run as a formula.
enum class CsvCells {
    kGuarded,  // one ' in front of a cell that begins with = + - @ tab, carriage return or '
    kRaw,      // every cell as it is
};

// Appends one CSV field (UTF-8; a lone surrogate becomes U+FFFD), quoted when it holds a comma,
// a quote, a line break or starts or ends with a space. Guarded, a value that begins with one of
// = + - @ tab, carriage return or ' gets one more ' in front.
void PutCsvField(std::u16string_view text, CsvCells cells, safe::SecretBytes& out);
// The value a guarded cell was written from: one leading ' taken off when the character after it
// is one a guarded export puts a ' in front of, so that every value reads back unchanged.
void UnguardCsvField(safe::SecretText& field);
// Ends a CSV record (CR LF).
void EndCsvRecord(safe::SecretBytes& out);

// Splits UTF-8 CSV text (RFC 4180: commas, double quotes with "" inside, records ended by CR LF
// or LF, line breaks inside quotes; a leading byte order mark is skipped) into records. Blank
// lines are no records. A record that is not UTF-8, has text after a closing quote or whose
// quote never closes is a problem.
void ParseCsv(std::string_view text, std::vector<CsvRecord>& records,
              std::vector<CsvProblem>& problems);

}  // namespace exchange
