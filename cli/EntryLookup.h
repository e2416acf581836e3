// SPDX-License-Identifier: GPL-3.0-or-later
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
// Reads the safe the first operand names, then finds the entry the second names and asks for
// its code: FindEntry and UnlockEntry after ReadSafe. kDone with its index, or the status.
[[nodiscard]] int OpenNamedEntry(Session& session, OpenSafe& safe, std::size_t& index);
// The type --type names, by name of the pack in use or English, or by index; -1 without the
// option. kDone, or kBadUsage for a type the safe's types do not have (reported).
[[nodiscard]] int FindNamedType(Session& session, const OpenSafe& safe, int& type);
// The title of an entry: its first value.
[[nodiscard]] std::u16string_view TitleOf(const model::Entry& entry);

}  // namespace cli
