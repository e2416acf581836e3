// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>

#include "cli/Session.h"
#include "model/EntryStore.h"
#include "model/SafeDocument.h"

namespace cli {

// An open safe: the document, with its entries and its file at hand for the commands.
struct OpenSafe {
    model::SafeDocument document;
    model::EntryStore& store = document.store();
    const std::filesystem::path& path = document.path();
};

// The one place where commands open safe files: builds the types of the pack in use, then opens
// the safe the first operand names in the session's environment, asking for the password where
// the file has one, and refusing a file in a weaker form than before unless --accept-weaker-form
// is given. kDone or the exit status, reported.
[[nodiscard]] int ReadSafe(Session& session, OpenSafe& safe);
// The one place where commands write safe files, in the session's environment: a change on disk
// since the safe was read is merged in, unless both changed the same entries (kUnwritable,
// nothing written) or the file is now in a weaker form than the safe or than before (kWeakerForm,
// nothing written, unless --accept-weaker-form is given). kDone or the exit status, reported.
[[nodiscard]] int WriteSafe(Session& session, OpenSafe& safe);
// What a refusal of a file that a newer Varnholt wrote says, naming the version of its form.
[[nodiscard]] std::string NewerProblem(const model::SafeDocument& document);
// Whether the file exists at all (a new safe must not overwrite one).
[[nodiscard]] bool SafeExists(const std::filesystem::path& path);

}  // namespace cli
