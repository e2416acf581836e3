// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "safe/files/BackupEnvironment.h"
#include "safe/files/BackupIndex.h"

namespace safe {

// A copy in the backup folder, with what the index says of it.
struct BackupCopy {
    std::string name;      // its file name in the backup folder
    std::string safePath;  // the canonical path of its safe; empty: an unknown safe
    std::string form;      // its four-letter magic, "?" when unknown
    std::string time;      // "yyyy-MM-dd HH:mm:ss"; for an unknown safe the file's own time
    std::string digest;    // BLAKE2b-256 of the copy as indexed (hex); empty: not indexed with one
};

// Every copy in the backup folder, newest first. A copy without an index line (made by an
// older version, or whose line was lost) belongs to an unknown safe; index lines whose copy is
// gone are left out; the last line of a name holds. Skipped index lines go to problems.
[[nodiscard]] std::vector<BackupCopy> ListBackupCopies(const std::filesystem::path& folder,
                                                       std::vector<IndexProblem>& problems);
// The copies of the safe at that canonical path, newest first.
[[nodiscard]] std::vector<BackupCopy> CopiesOfSafe(const std::vector<BackupCopy>& copies,
                                                   const std::string& safePath);
// True for a copy in the strong form.
[[nodiscard]] bool IsStrongCopy(const BackupCopy& copy);
// Removes all but the newest keep copies of one safe (never those of another or of an unknown
// safe); keep 0 keeps all. The number removed.
std::size_t PruneCopies(const std::filesystem::path& folder, const std::string& safePath,
                        std::size_t keep);
// The copies of one safe in a legacy form, which anyone can read once the safe became strong.
[[nodiscard]] std::vector<BackupCopy> WeakCopiesOf(const std::filesystem::path& folder,
                                                   const std::string& safePath);
// Removes the copies of one safe in a legacy form; the number removed.
std::size_t PruneWeakCopies(const std::filesystem::path& folder, const std::string& safePath);

// Indexes a copy made at that time in the backup folder, with its digest (hex; empty: none), and
// leaves only the newest keep copies of its safe (0 keeps all); false when the index line could
// not be written (the copy stays, as an unknown safe's).
bool RecordBackupCopy(const std::filesystem::path& folder, const std::string& name,
                      const std::filesystem::path& safe, const LocalTime& time, std::size_t keep,
                      const std::string& digest = {});
// The name of a copy of the safe in the folder whose bytes have that digest (hex), as its index
// line says and its bytes still show; empty when there is none.
[[nodiscard]] std::string IdenticalCopyOf(const std::filesystem::path& folder,
                                          const std::filesystem::path& safe,
                                          const std::string& digest);

}  // namespace safe
