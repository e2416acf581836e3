// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "model/EntryStore.h"
#include "safe/forms/Environment.h"
#include "safe/memory/Secret.h"

namespace bench {

// Captions of a realistic length, as a pack would have them.
[[nodiscard]] std::u16string Caption(int number);
// A store of entries of every type with values of realistic lengths, the same in every run.
[[nodiscard]] const model::EntryStore& StoreOf(std::size_t entries);
// One folder for the whole run, removed at its end; it is also the documents folder of
// RunEnvironment, so backup copies are made as in the program.
[[nodiscard]] const std::filesystem::path& Folder();
// The environment of the run's safes: Folder() as the documents folder, syncs as in the program,
// and the key cost given for strong saves.
[[nodiscard]] safe::Environment RunEnvironment(
    const safe::KeyCost& keyCost = safe::ModerateKeyCost());
// The password of the protected safes below.
[[nodiscard]] const safe::SecretText& ProtectedPassword();
// The protected legacy safe file of StoreOf(entries) in Folder(), written once.
[[nodiscard]] std::filesystem::path ProtectedSafeOf(std::size_t entries);

}  // namespace bench
