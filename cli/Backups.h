// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>

namespace cli {

// The user's documents folder, which holds the backup folder.
[[nodiscard]] std::filesystem::path DocumentsLocation();
// The program's setting "keep the newest N copies of each safe"; 0 (keep all) when unset.
[[nodiscard]] std::size_t StoredBackupRetention();

}  // namespace cli
