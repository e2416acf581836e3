// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/SafeAccess.h"

#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <system_error>
#include <vector>

#include "cli/Commands.h"
#include "cli/ExitStatus.h"
#include "cli/Text.h"
#include "form_record/SettingsFormRecord.h"
#include "safe/forms/StrongSafeFile.h"

namespace cli {
namespace {

// Why a safe file could not be opened, as well as the file system can tell.
std::string ReadProblem(const std::filesystem::path& path) {
    std::error_code error;
    // The overload with an error code does not throw. status follows symbolic links, so a link
    // whose target is gone counts as "no such file".
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) {
        return "no such file";
    }
    if (std::filesystem::is_directory(status)) {
        return "is a folder, not a safe file";
    }
    // This runs after the opening has failed and only chooses the wording. The tests go from the
    // most specific cause to the general one, so the last line is reached only for a readable path
    // that is no folder.
    if (::access(path.c_str(), R_OK) != 0) {
        return "cannot be read (no permission)";
    }
    return "cannot be read: damaged, or not a safe file";
}

std::string WriteProblem(const std::filesystem::path& path) {
    // A bare name such as my.safe has an empty parent path, which access would refuse, so the
    // current folder is tested in its place. It is the folder's permission that is tested, not the
    // file's.
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    if (::access(folder.c_str(), W_OK) != 0) {
        return "cannot be written (the folder is not writable); the file is unchanged";
    }
    return "cannot be written; the file is unchanged";
}

std::string WeakerProblem(const std::filesystem::path& path, const model::FormRecord& record) {
    const std::optional<model::SafeForm> found = model::FormOfFile(path);
    const std::optional<model::SafeForm> before = record.Strongest(model::CanonicalSafePath(path));
    std::string problem = "the file is in a weaker form than before";
    // The bracket needs both forms: the one read from the file now and the strongest one on
    // record. If either is unknown the sentence stands without it, and the hint about the option
    // follows in both cases.
    if (found && before) {
        problem += " (" + std::string(model::FormName(*found)) + ", was " +
                   std::string(model::FormName(*before)) + ")";
    }
    return problem + "; nothing done (--accept-weaker-form opens it)";
}

// What a save that found the file replaced by a weaker one says: its form, and the stronger of
// the safe's and the recorded one.
std::string WeakerOnDiskProblem(const model::SafeDocument& document,
                                const model::FormRecord& record) {
    const std::optional<model::SafeForm> found = model::FormOfFile(document.path());
    const std::optional<model::SafeForm> recorded =
        record.Strongest(model::CanonicalSafePath(document.path()));
    // Starts from the form this safe would be saved in and moves up to the recorded one only if
    // that is stronger, so the message compares the file with the strongest form known.
    model::SafeForm ours = document.FormToSave();
    if (recorded && model::IsWeakerForm(ours, *recorded)) {
        ours = *recorded;
    }
    std::string problem = "was replaced since it was read by a file in a weaker form";
    if (found) {
        problem += " (" + std::string(model::FormName(*found)) + ", the safe is " +
                   std::string(model::FormName(ours)) + ")";
    }
    return problem +
           "; nothing merged or written, the file is unchanged (--accept-weaker-form "
           "merges it)";
}

// "1 extra field", "2 extra fields": a count with its noun.
std::string Counted(std::size_t count, const std::string& one, const std::string& many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// What a legacy save left out, the non-zero counts only; empty when it lost nothing.
std::string LossesLine(const model::LegacyLosses& losses) {
    std::vector<std::string> parts;
    if (losses.notes != 0) {
        parts.push_back(Counted(losses.notes, "entry's notes", "entries' notes"));
    }
    if (losses.extraFields != 0) {
        parts.push_back(Counted(losses.extraFields, "extra field", "extra fields"));
    }
    if (losses.versions != 0) {
        parts.push_back(Counted(losses.versions, "previous version", "previous versions"));
    }
    if (losses.deletions != 0) {
        parts.push_back(Counted(losses.deletions, "deletion record", "deletion records"));
    }
    std::string listed;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i != 0) {
            // The last part is joined with " and ", those before it with a comma: three parts give
            // "a, b and c", two give "a and b". One part stands alone, and no parts give the empty
            // text that WriteSafe tests for.
            listed += i + 1 == parts.size() ? " and " : ", ";
        }
        listed += parts[i];
    }
    return listed;
}

}  // namespace

// Shared with merge, so both say the same about a newer file. The document must be the one whose
// Open returned kNewerVersion, since the version number is read from it.
std::string NewerProblem(const model::SafeDocument& document) {
    return "cannot be read: a newer version of Varnholt wrote it, in version " +
           std::to_string(document.newerVersion()) + " of its form (this one reads up to " +
           std::to_string(safe::kStrongVersion) + ")";
}

// Opens the safe named by the first operand and turns each result into an exit status. Anything
// but kDone has been dealt with already, so callers return it without a message of their own. The
// environment and the default types are set before Open, which works with both.
int ReadSafe(Session& session, OpenSafe& safe) {
    safe.document.SetEnvironment(session.safeEnvironment);
    session.catalogue.BuildTypes(safe.store);
    const std::filesystem::path path = session.invocation.operands.at(0);
    form_record::SettingsFormRecord record;
    model::OpenOptions options;
    options.record = &record;
    options.acceptWeakerForm = session.invocation.Has(kOptAcceptWeaker);
    // Keeps the status of the password prompt, which Open cannot pass on: the callback can only
    // answer yes or no. The kCancelled case reads it afterwards.
    int asked = kDone;
    options.askSecret = [&](const model::SecretRequest& request, safe::SecretText& secret) {
        // The tool asks once: a wrong password ends the run.
        if (request.afterWrong) {
            return false;
        }
        asked = session.AskSecret(path, "Password for " + path.string() + ": ", secret, false);
        return asked == kDone;
    };
    switch (safe.document.Open(path, options)) {
        case model::SafeResult::kOpened:
            return kDone;
        case model::SafeResult::kCancelled:
            // If the prompt failed, its own status is returned; otherwise the opening was
            // cancelled for another reason and counts as bad usage.
            return asked != kDone ? asked : kBadUsage;
        case model::SafeResult::kWrongPassword:
            session.diagnostics.Report(path, "wrong password");
            return kWrongSecret;
        case model::SafeResult::kDamaged:
            session.diagnostics.Report(path, "cannot be read: its content is damaged");
            return kUnreadable;
        case model::SafeResult::kNewerVersion:
            session.diagnostics.Report(path, NewerProblem(safe.document));
            return kUnreadable;
        case model::SafeResult::kWeakerThanBefore:
            session.diagnostics.Report(path, WeakerProblem(path, record));
            return kWeakerForm;
        default:
            session.diagnostics.Report(path, ReadProblem(path));
            return kUnreadable;
    }
}

// Saves the document and turns the result into an exit status, reporting every failure here. The
// same acceptWeakerForm option that let ReadSafe open a weaker file also applies to a weaker file
// found on disk while saving.
int WriteSafe(Session& session, OpenSafe& safe) {
    safe.document.SetEnvironment(session.safeEnvironment);
    form_record::SettingsFormRecord record;
    model::SaveOptions options;
    // A file that changed since it was read is merged into the save unless the two changes
    // conflict; a conflict comes back as kChangedOnDisk.
    options.onChange = model::ChangePolicy::kMergeUnlessConflict;
    options.record = &record;
    options.rules = session.storeRules;
    options.acceptWeakerForm = session.invocation.Has(kOptAcceptWeaker);
    // Kept in a local because the waiting callback holds a reference to it while Save runs, and
    // the lock messages below name it too.
    const std::filesystem::path lock = safe.document.LockPath();
    const int seconds = session.invocation.waitSeconds;
    options.lockWait.giveUpAfter = std::chrono::seconds(seconds);
    options.lockWait.onWaiting = [&session, &lock] {
        session.diagnostics.Report("Waiting for the lock on " + ForMessage(lock.string()) +
                                   " (another writer holds it)...");
    };
    switch (safe.document.Save(options)) {
        case model::SafeResult::kSaved:
            // Only a save in a form other than the strong one can leave something out. The loss is
            // reported as a warning, and the command still ends with kDone because the file was
            // written.
            if (safe.document.FormToSave() != model::SafeForm::kStrong) {
                // What the store still holds after the save is what the file could not take.
                const std::string lost = LossesLine(model::CountLegacyLosses(safe.store));
                if (!lost.empty()) {
                    session.diagnostics.Report(
                        safe.path,
                        "the legacy form keeps no notes, extra fields, history or deletion "
                        "records; not saved: " +
                            lost);
                }
            }
            return kDone;
        case model::SafeResult::kLockForeign:
            session.diagnostics.Report(
                lock,
                "the lock file is not a regular file of your own with mode 0600 (another user "
                "may have placed it); nothing written, the safe is unchanged");
            return kUnwritable;
        // Differs from kLockForeign in what helps: here the lock is in use and a longer wait may
        // do, whereas a foreign lock file stops the command however long it waits.
        case model::SafeResult::kLockBusy:
            session.diagnostics.Report(
                lock, "another writer held the lock for " + std::to_string(seconds) +
                          " s; nothing written, the safe is unchanged (--wait SECONDS waits "
                          "longer)");
            return kUnwritable;
        case model::SafeResult::kChangedOnDisk:
            session.diagnostics.Report(
                safe.path,
                "changed since it was read, and the change cannot be merged (both changed the "
                "same entries, or another password protects it); the file is unchanged");
            return kUnwritable;
        case model::SafeResult::kWeakerThanBefore:
            session.diagnostics.Report(safe.path, WeakerOnDiskProblem(safe.document, record));
            return kWeakerForm;
        default:
            session.diagnostics.Report(safe.path, WriteProblem(safe.path));
            return kUnwritable;
    }
}

bool SafeExists(const std::filesystem::path& path) {
    std::error_code error;
    // symlink_status does not follow links, so a link whose target is gone still counts as
    // existing. So does a path that cannot be examined, for instance for lack of permission: only
    // a definite "not found" gives false.
    return std::filesystem::symlink_status(path, error).type() !=
           std::filesystem::file_type::not_found;
}

}  // namespace cli
