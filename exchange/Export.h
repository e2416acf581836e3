// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "exchange/Csv.h"
#include "model/EntryStore.h"
#include "safe/memory/Secret.h"

namespace exchange {

// The formats an export writes.
enum class ExportFormat {
    kJson,        // the tool's own JSON: everything, exactly
    kCsv,         // the tool's own CSV, one column pair per field
    kKeePassXml,  // a KeePass 2 XML file, one group per type, type and code as custom strings
    kKeePassCsv,  // KeePassXC's CSV: no type, no code
};

// The format a name of the tool's --format names ("json", "csv", "keepass-xml",
// "keepass-csv"); nothing for any other name.
[[nodiscard]] std::optional<ExportFormat> ExportFormatNamed(std::string_view name);

// Appends every entry of store in the format to out, calling pass after each entry so that the
// caller can hand out on in pieces. The entries' codes are written as they are: the caller asks
// for them first. The CSV formats guard cells that a spreadsheet would run, unless cells is kRaw.
void WriteExport(const model::EntryStore& store, ExportFormat format, safe::SecretBytes& out,
                 const std::function<void()>& pass, CsvCells cells = CsvCells::kGuarded);

}  // namespace exchange
