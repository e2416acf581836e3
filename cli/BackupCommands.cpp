// SPDX-License-Identifier: GPL-3.0-or-later
// The commands on a safe's backup copies: backups and restore. Neither opens the safe itself.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QStandardPaths>
#include <QString>
#include <algorithm>
#include <array>
#include <string>

#include "cli/Backups.h"
#include "cli/CommandList.h"
#include "cli/ExitStatus.h"
#include "cli/Text.h"
#include "exchange/JsonWriter.h"
#include "safe/files/BackupCopies.h"
#include "safe/files/BackupEnvironment.h"
#include "safe/files/PosixFile.h"

namespace cli {
namespace {

// Both commands resolve the safe to its canonical path and match that against the copies the
// backup index lists. RunBackups either prunes or lists, as JSON or as tab-separated lines, while
// RunRestore finds one copy by name and streams its bytes into a new file. A copy with an empty
// safe path belongs to an unknown safe: it is listed with a mark and may be restored for any safe.
// Problems in the index are reported on the way and do not stop a listing or a restore.
constexpr std::string_view kUnknownSafe = "unknown safe";

void ReportProblems(Session& session, const std::vector<safe::IndexProblem>& problems) {
    const std::filesystem::path index =
        safe::BackupIndexPath(session.safeEnvironment.BackupFolder());
    for (const safe::IndexProblem& problem : problems) {
        session.diagnostics.Report(
            index, problem.line == 0
                       ? problem.reason
                       : "line " + std::to_string(problem.line) + " skipped: " + problem.reason);
    }
}

// The copies of the safe, then those of unknown safes; both newest first.
std::vector<safe::BackupCopy> CopiesToList(Session& session, const std::string& safePath) {
    std::vector<safe::IndexProblem> problems;
    const std::vector<safe::BackupCopy> all =
        safe::ListBackupCopies(session.safeEnvironment.BackupFolder(), problems);
    ReportProblems(session, problems);
    std::vector<safe::BackupCopy> listed = safe::CopiesOfSafe(all, safePath);
    for (const safe::BackupCopy& copy : all) {
        // Copies of another known safe match neither step and are left out of the list.
        if (copy.safePath.empty()) {
            listed.push_back(copy);
        }
    }
    return listed;
}

void PutJson(const std::string& safePath, const std::vector<safe::BackupCopy>& copies,
             Output& output) {
    output.Put("{\"safe\": ");
    const std::optional<std::u16string> path = FromUtf8(safePath);
    // When the path cannot be converted from UTF-8, a single U+FFFD stands for the whole of it, so
    // the JSON still holds a string there.
    exchange::PutJsonString(path ? std::u16string_view(*path) : std::u16string_view(u"\uFFFD"),
                            output.buffer());
    output.Put(", \"copies\": [");
    for (std::size_t i = 0; i < copies.size(); ++i) {
        const safe::BackupCopy& copy = copies[i];
        // Names, times and forms are checked ASCII without quotes or backslashes.
        output.Put(std::string(i == 0 ? "\n  " : ",\n  ") + "{\"name\": \"" + copy.name +
                   "\", \"time\": \"" + copy.time + "\", \"form\": \"" + copy.form +
                   "\", \"knownSafe\": " + (copy.safePath.empty() ? "false" : "true") + "}");
    }
    // An empty list closes on the same line as "copies": []; otherwise the bracket gets a line of
    // its own.
    output.Put(copies.empty() ? "]}\n" : "\n]}\n");
}

// With both options the legacy copies go first, so the count of --prune applies to what remains.
// Of five copies, two of them legacy, --prune-weak --prune 2 removes two, then one of the three
// left, and reports 3. The other order could spend the kept places on legacy copies that are then
// removed too.
int Prune(Session& session, const std::filesystem::path& safe, const std::string& safePath) {
    const Invocation& invocation = session.invocation;
    std::size_t removed = 0;
    if (invocation.Has(kOptPruneWeak)) {
        // Tested before anything is removed, so a refusal also leaves a --prune given beside it
        // undone.
        if (safe::FormOfFile(safe) != "VLTS") {
            session.diagnostics.Report(
                safe, "is not in the strong form; its legacy copies stay (convert --strong first)");
            return kBadUsage;
        }
        removed += safe::PruneWeakCopies(session.safeEnvironment.BackupFolder(), safePath);
    }
    if (invocation.Has(kOptPrune)) {
        removed += safe::PruneCopies(session.safeEnvironment.BackupFolder(), safePath,
                                     static_cast<std::size_t>(invocation.prune));
    }
    session.diagnostics.Report(
        safe, std::to_string(removed) +
                  (removed == 1 ? " backup copy removed" : " backup copies removed"));
    return kDone;
}

// Writes the bytes of an open file to a new file, 0600, never through a link and never over
// an existing file; a failure removes what it began.
bool WriteNewFile(safe::PosixFile& source, const std::filesystem::path& target) {
    safe::PosixFile out(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                               S_IRUSR | S_IWUSR));
    // Returns before the unlink below, because a file already at this path was not made here and
    // must stay.
    if (!out.IsOpen()) {
        return false;
    }
    std::array<char, 64 * 1024> chunk{};
    bool written = true;
    for (;;) {
        const long long got = source.ReadFully(chunk.data(), chunk.size());
        // A negative count is a failed read and zero is the end of the source. A last chunk
        // shorter than the buffer is written with its own length.
        if (got < 0 || (got > 0 && !out.WriteAll(chunk.data(), static_cast<std::size_t>(got)))) {
            written = false;
            break;
        }
        if (got == 0) {
            break;
        }
    }
    // Sync and Close count as part of writing, since an error may show up only there. After a
    // failed copy neither is called, and the partial file is unlinked.
    written = written && out.Sync() && out.Close();
    if (!written) {
        ::unlink(target.c_str());
    }
    return written;
}

}  // namespace

std::filesystem::path DocumentsLocation() {
    return std::filesystem::path(
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdU16String());
}

// The parser has already ensured one operand and refused --json beside a prune option, so the
// order of the branches hides no option.
int RunBackups(Session& session) {
    const std::filesystem::path safe = session.invocation.operands.at(0);
    const std::string safePath = safe::CanonicalSafePath(safe);
    if (session.invocation.Has(kOptPrune) || session.invocation.Has(kOptPruneWeak)) {
        return Prune(session, safe, safePath);
    }
    const std::vector<safe::BackupCopy> copies = CopiesToList(session, safePath);
    Output output(session.environment.output);
    if (session.invocation.Has(kOptJson)) {
        PutJson(safePath, copies, output);
    } else {
        for (const safe::BackupCopy& copy : copies) {
            std::string line = copy.name + '\t' + copy.time + '\t' + copy.form;
            if (copy.safePath.empty()) {
                line += '\t';
                line += kUnknownSafe;
            }
            line += '\n';
            output.Put(line);
        }
    }
    // Write errors are judged once, after the whole list has been put.
    if (!output.Finish()) {
        session.diagnostics.Report("the output cannot be written");
        return kUnwritable;
    }
    return kDone;
}

// Checks the name, the owner, the source and the target in that order, and creates nothing until
// all of them pass.
int RunRestore(Session& session) {
    const std::filesystem::path safe = session.invocation.operands.at(0);
    const std::string& name = session.invocation.operands.at(1);
    const std::filesystem::path target = session.invocation.output;
    const std::string safePath = safe::CanonicalSafePath(safe);
    std::vector<safe::IndexProblem> problems;
    const std::vector<safe::BackupCopy> all =
        safe::ListBackupCopies(session.safeEnvironment.BackupFolder(), problems);
    ReportProblems(session, problems);
    const auto copy = std::find_if(all.begin(), all.end(),
                                   [&name](const safe::BackupCopy& c) { return c.name == name; });
    // The name is arbitrary input up to here, hence ForMessage. Once past this test it is known to
    // be a listed backup file name and can be joined to the folder.
    if (!safe::IsBackupFileName(name) || copy == all.end()) {
        session.diagnostics.Report(safe, "has no backup copy named \"" + ForMessage(name) +
                                             "\" (see varnholt-cli backups)");
        return kBadUsage;
    }
    if (!copy->safePath.empty() && copy->safePath != safePath) {
        session.diagnostics.Report(safe, "the copy \"" + name + "\" is a copy of another safe");
        return kBadUsage;
    }
    safe::PosixFile source;
    if (!source.OpenForReading(session.safeEnvironment.BackupFolder() / name)) {
        session.diagnostics.Report(session.safeEnvironment.BackupFolder() / name, "cannot be read");
        return kUnreadable;
    }
    struct stat status {};
    // Using lstat makes a dangling symbolic link count as existing too. This gives the clearer
    // message; O_EXCL in WriteNewFile still decides if a file appears in between.
    if (::lstat(target.c_str(), &status) == 0) {
        session.diagnostics.Report(target, "already exists; restore never replaces a file");
        return kUnwritable;
    }
    if (!WriteNewFile(source, target)) {
        session.diagnostics.Report(target, "cannot be written");
        return kUnwritable;
    }
    // A notice, not a failure: the file is written and the status stays kDone.
    if (copy->form != "VLTS") {
        session.diagnostics.Report(target, "restored in the legacy form " + copy->form +
                                               "; convert --strong moves it to the strong form");
    }
    return kDone;
}

}  // namespace cli
