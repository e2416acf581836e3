// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

namespace cli {

// The user's documents folder, which holds the backup folder.
[[nodiscard]] std::filesystem::path DocumentsLocation();

}  // namespace cli
