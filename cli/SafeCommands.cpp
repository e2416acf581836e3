// The commands that concern a whole safe: new, passwd and convert.
#include <string>

#include "cli/CommandList.h"
#include "cli/ExitStatus.h"
#include "cli/SafeAccess.h"

namespace cli {

int RunNew(Session& session) {
    OpenSafe safe;
    safe.path = session.invocation.operands.at(0);
    if (SafeExists(safe.path)) {
        session.diagnostics.Report(safe.path, "already exists; new never replaces a file");
        return kUnwritable;
    }
    session.catalogue.BuildTypes(safe.store);
    safe.form = session.invocation.Has(kOptStrong) ? SafeForm::kStrong : SafeForm::kLegacy;
    const char* prompt = safe.form == SafeForm::kStrong
                             ? "Password of the new safe: "
                             : "Password of the new safe (empty: none): ";
    if (const int asked = session.AskSecret(safe.path, prompt, safe.password, true);
        asked != kDone) {
        return asked;
    }
    if (safe.form == SafeForm::kStrong && safe.password.empty()) {
        session.diagnostics.Report(safe.path, "a strong safe needs a password");
        return kBadUsage;
    }
    return WriteSafe(session, safe);
}

int RunPasswd(Session& session) {
    OpenSafe safe;
    if (const int opened = ReadSafe(session, safe); opened != kDone) {
        return opened;
    }
    const char* prompt =
        safe.form == SafeForm::kStrong ? "New password: " : "New password (empty: none): ";
    safe::SecretText password;
    if (const int asked = session.AskSecret(safe.path, prompt, password, true); asked != kDone) {
        return asked;
    }
    if (safe.form == SafeForm::kStrong && password.empty()) {
        session.diagnostics.Report(safe.path, "a strong safe needs a password; nothing changed");
        return kBadUsage;
    }
    safe.password = std::move(password);
    return WriteSafe(session, safe);
}

int RunConvert(Session& session) {
    OpenSafe safe;
    if (const int opened = ReadSafe(session, safe); opened != kDone) {
        return opened;
    }
    const SafeForm wanted =
        session.invocation.Has(kOptStrong) ? SafeForm::kStrong : SafeForm::kLegacy;
    if (wanted == SafeForm::kStrong && safe.password.empty()) {
        if (const int asked =
                session.AskSecret(safe.path, "Password for the strong form: ", safe.password, true);
            asked != kDone) {
            return asked;
        }
        if (safe.password.empty()) {
            session.diagnostics.Report(safe.path, "a strong safe needs a password");
            return kBadUsage;
        }
    }
    safe.form = wanted;
    return WriteSafe(session, safe);
}

}  // namespace cli
