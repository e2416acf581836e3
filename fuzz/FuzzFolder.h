// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "safe/forms/Environment.h"

namespace fuzzing {

// A private folder for one fuzzing process; removed when the process ends.
[[nodiscard]] const std::filesystem::path& FuzzFolder();

// The environment the fuzzers read and write safes in: no backup copies and no syncs, which
// would cost far more than the reading and writing they check, and which no input can change.
[[nodiscard]] const safe::Environment& FuzzEnvironment();

// Writes the input to a file in the fuzz folder and returns its path.
[[nodiscard]] std::filesystem::path WriteInput(const std::uint8_t* data, std::size_t size);

}  // namespace fuzzing
