// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace safe {

// The file-sync engines whose conflict copies are recognised.
enum class SyncEngine {
    kSyncthing,  // "NAME.sync-conflict-YYYYMMDD-HHMMSS-DEVICE.EXT"
    kNextcloud,  // Nextcloud's and ownCloud's "NAME (conflicted copy ...).EXT", older
                 // ownCloud's "NAME_conflict-YYYYMMDD-HHMMSS.EXT"
    kDropbox,    // "NAME (WHO's conflicted copy YYYY-MM-DD).EXT", also with a number
};

// The engine that left a file named name as a conflict copy of the file named safeName, from
// the names each engine gives; nothing when name is no such copy.
[[nodiscard]] std::optional<SyncEngine> ConflictEngine(std::string_view name,
                                                       std::string_view safeName);

// A conflict copy found beside a safe.
struct ConflictCopy {
    std::filesystem::path path;
    SyncEngine engine;
};

// The conflict copies in the safe's folder (regular files only), sorted by name.
[[nodiscard]] std::vector<ConflictCopy> FindConflictCopies(const std::filesystem::path& safe);

}  // namespace safe
