// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace fuzzing {

// A private folder for one fuzzing process, which also serves as the documents folder so that
// the backup copies are made as in the program; removed when the process ends.
[[nodiscard]] const std::filesystem::path& FuzzFolder();

// Writes the input to a file in the fuzz folder and returns its path.
[[nodiscard]] std::filesystem::path WriteInput(const std::uint8_t* data, std::size_t size);

}  // namespace fuzzing
