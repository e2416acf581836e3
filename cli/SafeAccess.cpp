#include "cli/SafeAccess.h"

#include <unistd.h>

#include <string>
#include <system_error>

#include "cli/ExitStatus.h"
#include "model/StoreFile.h"
#include "safe/forms/StrongSafeFile.h"

namespace cli {
namespace {

// Why a safe file could not be loaded, as well as the file system can tell.
std::string ReadProblem(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) {
        return "no such file";
    }
    if (std::filesystem::is_directory(status)) {
        return "is a folder, not a safe file";
    }
    if (::access(path.c_str(), R_OK) != 0) {
        return "cannot be read (no permission)";
    }
    return "cannot be read: damaged, or not a safe file";
}

std::string WriteProblem(const std::filesystem::path& path) {
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    if (::access(folder.c_str(), W_OK) != 0) {
        return "cannot be written (the folder is not writable); the file is unchanged";
    }
    return "cannot be written; the file is unchanged";
}

// A strong safe needs its password before it can be read: the reading itself is the check.
int ReadStrongSafe(Session& session, const std::filesystem::path& path, OpenSafe& safe) {
    safe.form = SafeForm::kStrong;
    const int asked =
        session.AskSecret(path, "Password for " + path.string() + ": ", safe.password, false);
    if (asked != kDone) {
        return asked;
    }
    const int read = model::LoadStrongStore(safe.store, path, safe.password.view());
    if (read == safe::kStrongOk) {
        return kDone;
    }
    safe.store.Clear();
    safe.password.clear();
    if (read == safe::kStrongWrongPassword) {
        session.diagnostics.Report(path, "wrong password");
        return kWrongSecret;
    }
    session.diagnostics.Report(path, read == safe::kStrongDamagedBody
                                         ? "cannot be read: its content is damaged"
                                         : ReadProblem(path));
    return kUnreadable;
}

}  // namespace

int ReadSafe(Session& session, OpenSafe& safe) {
    session.catalogue.BuildTypes(safe.store);
    const std::filesystem::path path = session.invocation.operands.at(0);
    safe.path = path;
    if (safe::IsStrongSafeFile(path)) {
        return ReadStrongSafe(session, path, safe);
    }
    safe.form = SafeForm::kLegacy;
    safe::SecretText stored;
    if (model::LoadStore(safe.store, path, stored) != 0) {
        safe.store.Clear();
        session.diagnostics.Report(path, ReadProblem(path));
        return kUnreadable;
    }
    if (!stored.empty()) {
        safe::SecretText typed;
        const int asked =
            session.AskSecret(path, "Password for " + path.string() + ": ", typed, false);
        if (asked != kDone) {
            safe.store.Clear();
            return asked;
        }
        if (!(typed == stored)) {
            safe.store.Clear();
            session.diagnostics.Report(path, "wrong password");
            return kWrongSecret;
        }
    }
    safe.password = std::move(stored);
    return kDone;
}

int WriteSafe(Session& session, const OpenSafe& safe) {
    const int saved = safe.form == SafeForm::kStrong
                          ? model::SaveStrongStore(safe.store, safe.path, safe.password.view())
                          : model::SaveStore(safe.store, safe.path, safe.password);
    if (saved != 0) {
        session.diagnostics.Report(safe.path, WriteProblem(safe.path));
        return kUnwritable;
    }
    return kDone;
}

bool SafeExists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() !=
           std::filesystem::file_type::not_found;
}

}  // namespace cli
