// SPDX-License-Identifier: GPL-3.0-or-later
// The commands that concern a whole safe: new, passwd and convert.
#include <string>

#include "cli/CommandList.h"
#include "cli/ExitStatus.h"
#include "cli/SafeAccess.h"

namespace cli {

int RunNew(Session& session) {
    OpenSafe safe;
    const std::filesystem::path path = session.invocation.operands.at(0);
    // Comes before the prompt, so nobody types a password for a safe that cannot be made.
    if (SafeExists(path)) {
        session.diagnostics.Report(path, "already exists; new never replaces a file");
        return kUnwritable;
    }
    session.catalogue.BuildTypes(safe.store);
    // No file has been read here, so the document must be told where WriteSafe is to save it.
    safe.document.SetPath(path);
    const bool legacy = session.invocation.Has(kOptLegacy);
    // --strong asks for what a password gives anyway, and insists on one.
    const bool strong = session.invocation.Has(kOptStrong);
    if (legacy) {
        safe.document.MoveToLegacyForm(true);
    }
    const char* prompt = strong ? "Password of the new safe: "
                                : "Password of the new safe (empty: none, a plain safe): ";
    safe::SecretText password;
    if (const int asked = session.AskSecret(path, prompt, password, true); asked != kDone) {
        return asked;
    }
    // Has to come before the password is moved into the document, after which the local one can no
    // longer be relied on.
    if (strong && password.empty()) {
        session.diagnostics.Report(path, "a strong safe needs a password");
        return kBadUsage;
    }
    safe.document.SetPassword(std::move(password));
    return WriteSafe(session, safe);
}

// The safe is opened first, so a protected one asks for its present password before the new one.
int RunPasswd(Session& session) {
    OpenSafe safe;
    if (const int opened = ReadSafe(session, safe); opened != kDone) {
        return opened;
    }
    // The form read from the file decides, not an option: a strong safe must keep a password,
    // while in another form an empty one removes it.
    const bool strong = safe.document.readForm() == model::SafeForm::kStrong;
    const char* prompt = strong ? "New password: " : "New password (empty: none): ";
    safe::SecretText password;
    if (const int asked = session.AskSecret(safe.path, prompt, password, true); asked != kDone) {
        return asked;
    }
    if (strong && password.empty()) {
        session.diagnostics.Report(safe.path, "a strong safe needs a password; nothing changed");
        return kBadUsage;
    }
    safe.document.SetPassword(std::move(password));
    return WriteSafe(session, safe);
}

// Without --strong the safe goes to the legacy form. It is written even when it already had the
// form asked for.
int RunConvert(Session& session) {
    OpenSafe safe;
    if (const int opened = ReadSafe(session, safe); opened != kDone) {
        return opened;
    }
    const bool strong = session.invocation.Has(kOptStrong);
    // A safe that already has a password keeps it for the strong form; only one without is asked
    // for a new one.
    if (strong && safe.document.password().empty()) {
        safe::SecretText password;
        if (const int asked =
                session.AskSecret(safe.path, "Password for the strong form: ", password, true);
            asked != kDone) {
            return asked;
        }
        if (password.empty()) {
            session.diagnostics.Report(safe.path, "a strong safe needs a password");
            return kBadUsage;
        }
        safe.document.SetPassword(std::move(password));
    }
    // The form changes only after the password is settled, so a refused or empty password returns
    // with nothing converted or written.
    safe.document.MoveToLegacyForm(!strong);
    return WriteSafe(session, safe);
}

}  // namespace cli
