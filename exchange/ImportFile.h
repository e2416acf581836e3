// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>

#include "safe/memory/Secret.h"

namespace exchange {

// An import file larger than this is refused before it is read: no export of a personal safe
// comes near it, and it bounds what a hostile file can make the import hold.
inline constexpr std::size_t kMaxImportBytes = 64U * 1024U * 1024U;

// How reading an import file went.
enum class ImportFileRead { kRead, kUnreadable, kTooLarge };

// Reads a whole import file (a regular file, at most kMaxImportBytes) into wiped storage.
[[nodiscard]] ImportFileRead ReadImportFile(const std::filesystem::path& path,
                                            safe::SecretBytes& bytes);

}  // namespace exchange
