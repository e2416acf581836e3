// SPDX-License-Identifier: GPL-3.0-or-later
// merge: the entries of another safe (a sync engine's conflict copy, or any safe) taken into a
// safe by the two-way merge: entries in both once, those only in the other appended.
#include <string>

#include "cli/CommandList.h"
#include "cli/ExitStatus.h"
#include "cli/SafeAccess.h"
#include "cli/Text.h"
#include "exchange/JsonWriter.h"
#include "model/SafeDocument.h"
#include "model/SafeMerge.h"
#include "safe/files/ConflictCopies.h"
#include "safe/files/SafeStream.h"

namespace cli {
namespace {

// The exit status of an opening that did not succeed, reported.
int OpenFailure(Session& session, const std::filesystem::path& path,
                const model::SafeDocument& document, model::SafeResult result) {
    switch (result) {
        case model::SafeResult::kWrongPassword:
            session.diagnostics.Report(path, "wrong password");
            return kWrongSecret;
        case model::SafeResult::kCancelled:
            session.diagnostics.Report(path, "no password given");
            return kBadUsage;
        case model::SafeResult::kDamaged:
            session.diagnostics.Report(path, "cannot be read: its content is damaged");
            return kUnreadable;
        case model::SafeResult::kNewerVersion:
            session.diagnostics.Report(path, NewerProblem(document));
            return kUnreadable;
        default:
            session.diagnostics.Report(path,
                                       "cannot be read: missing, damaged, or not a safe file");
            return kUnreadable;
    }
}

// Opens a document, asking for its password; first tries the one given, when there is one.
model::SafeResult OpenDocument(Session& session, const std::filesystem::path& path,
                               model::SafeDocument& document, const safe::SecretText* first,
                               int& asked) {
    document.SetEnvironment(session.safeEnvironment);
    session.catalogue.BuildTypes(document.store());
    bool triedFirst = first == nullptr || first->empty();
    bool prompted = false;
    model::OpenOptions options;
    // Asked once: a wrong password ends the command, as in every other command.
    options.askSecret = [&](const model::SecretRequest&, safe::SecretText& secret) {
        if (!triedFirst) {
            triedFirst = true;
            secret = *first;
            return true;
        }
        if (prompted || asked != kDone) {
            return false;
        }
        prompted = true;
        asked = session.AskSecret(path, "Password for " + path.string() + ": ", secret, false);
        return asked == kDone;
    };
    return document.Open(path, options);
}

std::string FormText(const model::SafeDocument& document) {
    return document.readForm() ? std::string(model::FormName(*document.readForm())) : "new";
}

}  // namespace

int RunMerge(Session& session) {
    const std::filesystem::path safePath = session.invocation.operands.at(0);
    const std::filesystem::path otherPath = session.invocation.operands.at(1);
    // The safe opens as in every command: its password, and the check against a weaker form.
    OpenSafe opened;
    if (const int status = ReadSafe(session, opened); status != kDone) {
        return status;
    }
    model::SafeDocument& safe = opened.document;
    int asked = kDone;
    model::SafeDocument other;
    if (const model::SafeResult opened =
            OpenDocument(session, otherPath, other, &safe.password(), asked);
        opened != model::SafeResult::kOpened) {
        return asked != kDone ? asked : OpenFailure(session, otherPath, other, opened);
    }
    // A weaker copy may be one put there to slip entries into the safe: taken only on consent.
    if (other.readForm() && safe.readForm() &&
        model::IsWeakerForm(*other.readForm(), *safe.readForm())) {
        if (!session.invocation.Has(kOptAcceptWeaker)) {
            session.diagnostics.Report(otherPath, "is in a weaker form (" + FormText(other) +
                                                      ") than the safe (" + FormText(safe) +
                                                      "); nothing taken (--accept-weaker-form "
                                                      "takes its entries)");
            return kWeakerForm;
        }
        session.diagnostics.Report(otherPath, "is in a weaker form (" + FormText(other) +
                                                  ") than the safe (" + FormText(safe) +
                                                  "); its entries are taken as asked");
    }
    const std::size_t before = safe.store().EntryCount();
    model::MergedEntries merged =
        model::MergeEntriesTwoWay(safe.store().entries(), other.store().entries());
    for (std::size_t i = before; i < merged.entries.size(); ++i) {
        safe.store().Append(std::move(merged.entries[i]));
    }
    const std::size_t taken = safe.store().EntryCount() - before;
    if (taken > 0) {
        if (const int status = WriteSafe(session, opened); status != kDone) {
            return status;
        }
    }
    // A sync engine's conflict copy of the safe has served once merged: it moves into the backup
    // folder, indexed as a copy of the safe, never deleted.
    std::string moved;
    const bool isConflictCopy =
        std::filesystem::absolute(otherPath).parent_path() ==
            std::filesystem::absolute(safePath).parent_path() &&
        safe::ConflictEngine(otherPath.filename().string(), safePath.filename().string());
    if (isConflictCopy && !safe::SafeStream::MoveToBackupFolder(otherPath, safePath,
                                                                session.safeEnvironment, &moved)) {
        session.diagnostics.Report(otherPath,
                                   "could not be moved into the backup folder; it stays");
    }
    Output output(session.environment.output);
    if (session.invocation.Has(kOptJson)) {
        output.Put("{\"otherForm\": \"" + FormText(other) + "\", \"taken\": [");
        for (std::size_t i = before; i < safe.store().EntryCount(); ++i) {
            output.Put(i == before ? "\n  " : ",\n  ");
            exchange::PutEntryJson(safe.store().EntryAt(i), i + 1, exchange::EntryDetail::kListing,
                                   output.buffer());
        }
        output.Put(std::string(taken == 0 ? "" : "\n") +
                   "], \"entries\": " + std::to_string(safe.store().EntryCount()) +
                   ", \"movedToBackup\": " + (moved.empty() ? "null" : "\"" + moved + "\"") +
                   "}\n");
    } else {
        output.Put("taken " + std::to_string(taken) + (taken == 1 ? " entry" : " entries") +
                   " from " + ForMessage(otherPath.string()) + "; the safe holds " +
                   std::to_string(safe.store().EntryCount()) + "\n");
        if (!moved.empty()) {
            output.Put("the conflict copy moved into the backup folder as " + moved + "\n");
        }
    }
    if (!output.Finish()) {
        session.diagnostics.Report("the output cannot be written");
        return kUnwritable;
    }
    return kDone;
}

}  // namespace cli
