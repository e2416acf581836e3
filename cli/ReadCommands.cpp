// SPDX-License-Identifier: GPL-3.0-or-later
// The commands that only read a safe: ls, show and export. None of them makes a backup copy.
#include <optional>
#include <set>
#include <string>

#include "cli/CommandList.h"
#include "cli/EntryLookup.h"
#include "cli/ExitStatus.h"
#include "cli/SafeAccess.h"
#include "cli/Text.h"
#include "exchange/Export.h"
#include "exchange/ExportFile.h"
#include "exchange/JsonWriter.h"

namespace cli {
namespace {

int Finish(Session& session, Output& output, const std::filesystem::path& file) {
    // Put and Pass return nothing, so a write that failed earlier comes to light only here. Each
    // command that prints must end through this call, or it would report success for lost output.
    // The file given only names the target in the message.
    if (!output.Finish()) {
        session.diagnostics.Report(file, "cannot be written");
        return kUnwritable;
    }
    return kDone;
}

}  // namespace

int RunList(Session& session) {
    OpenSafe safe;
    if (const int opened = ReadSafe(session, safe); opened != kDone) {
        return opened;
    }
    // -1 leaves the filter off, so that entries of every type are listed.
    int type = -1;
    if (const int found = FindNamedType(session, safe, type); found != kDone) {
        return found;
    }
    const bool json = session.invocation.Has(kOptJson);
    Output output(session.environment.output);
    output.Put(json ? "{\n  \"entries\": [" : "");
    // The comma depends on what was printed, not on i: if the filter skips entry 1, entry 2 is the
    // first one out and must not follow a comma.
    bool first = true;
    for (std::size_t i = 0; i < safe.store.EntryCount(); ++i) {
        const model::Entry& entry = safe.store.EntryAt(i);
        if (type >= 0 && entry.typeIndex != type) {
            continue;
        }
        if (json) {
            output.Put(first ? "\n    " : ",\n    ");
            // The number is the entry's place in the whole safe, not in the filtered list. If only
            // the third entry matches --type it is still numbered 3, as in show's JSON.
            exchange::PutEntryJson(entry, i + 1, exchange::EntryDetail::kListing, output.buffer());
        } else {
            // One line holds four columns separated by tabs: number, type name, "code" or "-", and
            // title. The type name and title come from the safe and so go through PutText, which
            // escapes them for the terminal.
            output.Put(std::to_string(i + 1) + "\t");
            output.PutText(entry.typeName);
            output.Put(entry.code().empty() ? "\t-\t" : "\tcode\t");
            output.PutText(TitleOf(entry));
            output.Put("\n");
        }
        first = false;
        output.Pass();
    }
    output.Put(json ? "\n  ]\n}\n" : "");
    return Finish(session, output, "standard output");
}

int RunShow(Session& session) {
    OpenSafe safe;
    std::size_t index = 0;
    if (const int opened = OpenNamedEntry(session, safe, index); opened != kDone) {
        return opened;
    }
    const model::Entry& entry = safe.store.EntryAt(index);
    Output output(session.environment.output);
    if (session.invocation.Has(kOptField)) {
        const auto field = static_cast<std::size_t>(session.invocation.field);
        // Fields count from 1, so with 5 values field 5 reads values[4] and field 6 is refused.
        // Only the upper bound is tested here; the field must already be at least 1, since field -
        // 1 is the index below.
        if (field > entry.values.size()) {
            session.diagnostics.Report(safe.path, "the entry has " +
                                                      std::to_string(entry.values.size()) +
                                                      " fields, not " + std::to_string(field));
            return kBadUsage;
        }
        output.PutText(entry.values[field - 1]);
        output.Put("\n");
    } else if (session.invocation.Has(kOptJson)) {
        exchange::PutEntryJson(entry, index + 1, exchange::EntryDetail::kFields, output.buffer());
        output.Put("\n");
    } else {
        for (std::size_t i = 0; i < entry.values.size(); ++i) {
            // An entry may have more values than labels; a value past the last label is shown
            // after an empty one, as ": value".
            output.PutText(i < entry.labels.size() ? std::u16string_view(entry.labels[i])
                                                   : std::u16string_view());
            output.Put(": ");
            output.PutText(entry.values[i]);
            output.Put("\n");
        }
    }
    return Finish(session, output, "standard output");
}

int RunExport(Session& session) {
    // The format is checked before the safe is opened, so a mistyped one ends the command before
    // any password is asked for.
    const std::optional<exchange::ExportFormat> format =
        exchange::ExportFormatNamed(session.invocation.format);
    if (!format) {
        session.diagnostics.Report(
            "export writes --format json, csv, keepass-xml or keepass-csv, not \"" +
            session.invocation.format + "\"");
        return kBadUsage;
    }
    OpenSafe safe;
    if (const int opened = ReadSafe(session, safe); opened != kDone) {
        return opened;
    }
    // Every entry's code guards its values here as it does in show; one code given unlocks
    // every entry that has the same code.
    std::set<std::u16string_view> unlocked;
    // With codes A, none, A the user is asked once: entry 2 has no code and entry 3 finds A in the
    // set. The set holds views, so the store's entries must not change during the loop. All codes
    // are settled before the target is opened, so a wrong one leaves the target untouched.
    for (std::size_t i = 0; i < safe.store.EntryCount(); ++i) {
        const model::Entry& entry = safe.store.EntryAt(i);
        if (entry.code().empty() || unlocked.count(entry.code()) != 0) {
            continue;
        }
        if (const int result = UnlockEntry(session, safe, i); result != kDone) {
            return result;
        }
        unlocked.insert(entry.code());
    }
    const bool toFile = session.invocation.Has(kOptOutput);
    const std::filesystem::path target =
        toFile ? std::filesystem::path(session.invocation.output) : "standard output";
    // Declared before output so that it is destroyed after it: output only borrows this file's
    // descriptor.
    exchange::ExportFile file;
    if (toFile) {
        const exchange::ExportFile::Start started = file.Open(target);
        if (started != exchange::ExportFile::Start::kStarted) {
            session.diagnostics.Report(target, started == exchange::ExportFile::Start::kLink
                                                   ? "is a symbolic link, which an export never "
                                                     "writes through"
                                                   : "cannot be written");
            return kUnwritable;
        }
    }
    // Output gets a plain descriptor in both cases and its own OpenFile is not used, so its Finish
    // only sends the bytes. Putting the file in place is left to file.Commit below.
    Output output(toFile ? file.Descriptor() : session.environment.output);
    // The writer appends to the buffer directly and calls the lambda along the way, so a large
    // export leaves in pieces instead of collecting in memory.
    exchange::WriteExport(
        safe.store, *format, output.buffer(), [&output] { output.Pass(); },
        session.invocation.Has(kOptRawCsv) ? exchange::CsvCells::kRaw
                                           : exchange::CsvCells::kGuarded);
    const int finished = Finish(session, output, target);
    // Commit must come after Finish, which sends the last piece; the other way round the file
    // would be put in place without its end. When Finish failed, Commit is skipped and the failure
    // has already been reported.
    if (finished == kDone && toFile && !file.Commit()) {
        session.diagnostics.Report(target, "cannot be written");
        return kUnwritable;
    }
    return finished;
}

}  // namespace cli
