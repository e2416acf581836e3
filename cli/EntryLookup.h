#pragma once

#include <cstddef>
#include <string>

#include "cli/SafeAccess.h"
#include "cli/Session.h"

namespace cli {

// Finds the entry a command names, as the main window does: the first entry whose title equals
// TITLE exactly, or with --index N the entry at position N, whose title must equal TITLE.
// kDone with its index, or kBadUsage (reported).
[[nodiscard]] int FindEntry(Session& session, const OpenSafe& safe, const std::string& title,
                            std::size_t& index);
// Asks for the code of the entry at index when it has one. kDone, or the exit status (reported).
[[nodiscard]] int UnlockEntry(Session& session, const OpenSafe& safe, std::size_t index);
// The title of an entry: its first value.
[[nodiscard]] std::u16string_view TitleOf(const model::Entry& entry);

}  // namespace cli
