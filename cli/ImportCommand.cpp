// import: the entries of an exported or KeePass file appended to a safe.
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "cli/CommandList.h"
#include "cli/ExitStatus.h"
#include "cli/SafeAccess.h"
#include "exchange/Import.h"
#include "safe/files/PosixFile.h"

namespace cli {
namespace {

// The whole import file, in wiped storage; false when it cannot be read.
bool ReadWhole(const std::filesystem::path& path, safe::SecretBytes& bytes) {
    safe::PosixFile file;
    if (!file.OpenForReading(path)) {
        return false;
    }
    const long long length = file.Length();
    if (length < 0) {
        return false;
    }
    bytes.resize(static_cast<std::size_t>(length));
    const long long got = file.ReadFully(bytes.data(), bytes.size());
    if (got != length) {
        return false;
    }
    return true;
}

bool KnownFormat(const std::string& format) {
    return format == "json" || format == "csv" || format == "keepass-csv" ||
           format == "keepass-xml";
}

}  // namespace

int RunImport(Session& session) {
    const std::string& format = session.invocation.format;
    const std::filesystem::path source = session.invocation.operands.at(1);
    if (!KnownFormat(format)) {
        session.diagnostics.Report(
            "import reads --format json, csv, keepass-csv or keepass-xml, "
            "not \"" +
            format + "\"");
        return kBadUsage;
    }
    safe::SecretBytes bytes;
    if (!ReadWhole(source, bytes)) {
        session.diagnostics.Report(source, "cannot be read");
        return kUnreadable;
    }
    OpenSafe safe;
    if (const int opened = ReadSafe(session, safe); opened != kDone) {
        return opened;
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const exchange::ImportTypes types{safe.store, session.catalogue.FinderFor(safe.store)};
    exchange::ImportBatch batch;
    std::string error;
    bool usable = false;
    if (format == "json") {
        usable = exchange::ReadJsonImport(text, types, batch, error);
    } else if (format == "csv") {
        usable = exchange::ReadCsvImport(text, types, batch, error);
    } else if (format == "keepass-csv") {
        usable = exchange::ReadKeePassCsvImport(text, batch, error);
    } else {
        usable = exchange::ReadKeePassXmlImport(text, types, batch, error);
    }
    if (!usable) {
        session.diagnostics.Report(source, error + "; nothing imported");
        return kUnreadable;
    }
    std::size_t changed = 0;
    std::size_t added = 0;
    for (exchange::ImportedEntry& imported : batch.entries) {
        model::Entry entry;
        std::string problem;
        if (!exchange::MakeImportedEntry(imported, safe.store, entry, changed, problem)) {
            batch.skipped.push_back({imported.line, problem});
            continue;
        }
        safe.store.Append(std::move(entry));
        ++added;
    }
    for (const exchange::ImportProblem& problem : batch.skipped) {
        session.diagnostics.Report(
            source, "line " + std::to_string(problem.line) + ": " + problem.what + "; skipped");
    }
    if (const int written = WriteSafe(session, safe); written != kDone) {
        return written;
    }
    session.diagnostics.Report(source, "imported " + std::to_string(added) + " entries, skipped " +
                                           std::to_string(batch.skipped.size()) + ", " +
                                           std::to_string(changed) +
                                           " values had line breaks, now marked U+21B5");
    return kDone;
}

}  // namespace cli
