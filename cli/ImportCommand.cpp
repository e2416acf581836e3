// SPDX-License-Identifier: GPL-3.0-or-later
// import: the entries of an exported file, or of another password manager's, appended to a safe.
#include <optional>
#include <string>

#include "cli/CommandList.h"
#include "cli/ExitStatus.h"
#include "cli/SafeAccess.h"
#include "exchange/Import.h"
#include "exchange/ImportFile.h"

namespace cli {

// Converts the records of an exported file into entries, appends them to the safe in memory and
// writes the safe once at the end. The format name, the source file and its detected format are
// checked before ReadSafe, so a bad source fails without the safe being opened. Failures before
// WriteSafe return without writing, while a single record that cannot be converted is only skipped
// and reported.
int RunImport(Session& session) {
    const std::filesystem::path source = session.invocation.operands.at(1);
    std::optional<exchange::ImportFormat> format;
    if (session.invocation.Has(kOptFormat)) {
        format = exchange::ImportFormatNamed(session.invocation.format);
        if (!format) {
            session.diagnostics.Report("import reads --format " + exchange::ImportFormatNames() +
                                       ", not \"" + session.invocation.format + "\"");
            return kBadUsage;
        }
    }
    safe::SecretBytes bytes;
    const exchange::ImportFileRead read = exchange::ReadImportFile(source, bytes);
    if (read != exchange::ImportFileRead::kRead) {
        session.diagnostics.Report(source, read == exchange::ImportFileRead::kTooLarge
                                               ? "is larger than an import reads (64 MiB)"
                                               : "cannot be read");
        return kUnreadable;
    }
    // A view into bytes, not a copy: bytes must stay alive and unchanged until ReadImport is done.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::string error;
    // Detection runs only without --format; a named format is taken as given.
    if (!format) {
        format = exchange::DetectImportFormat(text, error);
        if (!format) {
            session.diagnostics.Report(source, error + "; nothing imported");
            return kUnreadable;
        }
    }
    OpenSafe safe;
    if (const int opened = ReadSafe(session, safe); opened != kDone) {
        return opened;
    }
    // Needs the opened safe, because types are looked up in its store.
    const exchange::ImportTypes types{safe.store, session.catalogue.FinderFor(safe.store)};
    exchange::ImportBatch batch;
    if (!exchange::ReadImport(text, *format, types, batch, error)) {
        session.diagnostics.Report(source, error + "; nothing imported");
        return kUnreadable;
    }
    // Counts values, not entries, and adds up over all passes of the loop.
    std::size_t changed = 0;
    std::size_t added = 0;
    for (exchange::ImportedEntry& imported : batch.entries) {
        model::Entry entry;
        std::string problem;
        if (!exchange::MakeImportedEntry(imported, safe.store, entry, changed, problem)) {
            // Joins the problems already in the batch, so the reports and the final count cover
            // both. Of five records with two failing here, three are added.
            batch.skipped.push_back({imported.line, problem});
            continue;
        }
        safe.store.Append(std::move(entry));
        ++added;
    }
    // Reported before the save, so the skipped lines are known even if writing fails; the totals
    // appear only after a successful write.
    for (const exchange::ImportProblem& problem : batch.skipped) {
        session.diagnostics.Report(
            source, "line " + std::to_string(problem.line) + ": " + problem.what + "; skipped");
    }
    if (const int written = WriteSafe(session, safe); written != kDone) {
        return written;
    }
    if (batch.losses.Any()) {
        session.diagnostics.Report(source, "not kept: " + exchange::DescribeLosses(batch.losses));
    }
    session.diagnostics.Report(source, "imported " + std::to_string(added) + " entries, skipped " +
                                           std::to_string(batch.skipped.size()) + ", " +
                                           std::to_string(changed) +
                                           " values had line breaks, now marked U+21B5");
    return kDone;
}

}  // namespace cli
