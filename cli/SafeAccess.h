#pragma once

#include <filesystem>

#include "cli/Session.h"
#include "model/EntryStore.h"
#include "safe/memory/Secret.h"

namespace cli {

// The two families of safe files: the legacy forms ("JWCC", "JWNC", "JWNN") and the strong one.
enum class SafeForm { kLegacy, kStrong };

// An open safe: its file, its entries, the password it is protected with and its form.
struct OpenSafe {
    std::filesystem::path path;
    model::EntryStore store;
    safe::SecretText password;  // empty: no password (legacy forms only)
    SafeForm form = SafeForm::kLegacy;
};

// The one place where commands read safe files: builds the types of the pack in use, then loads
// the safe the first operand names into safe, asking for the password where the file has one.
// kDone or the exit status, reported.
[[nodiscard]] int ReadSafe(Session& session, OpenSafe& safe);
// The one place where commands write safe files: the legacy forms through SaveStore (which
// chooses among them as the program does), the strong form as such. kDone or kUnwritable.
[[nodiscard]] int WriteSafe(Session& session, const OpenSafe& safe);
// Whether the file exists at all (a new safe must not overwrite one).
[[nodiscard]] bool SafeExists(const std::filesystem::path& path);

}  // namespace cli
