// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace safe {

// One line of the backup index: a copy in the backup folder and the safe it was copied from.
struct BackupRecord {
    std::string name;      // the copy's file name in the backup folder
    std::string safePath;  // the canonical path of the safe it was copied from
    std::string form;      // the copy's four-letter magic ("VLTS", "JWCC", ...), "?" when unknown
    std::string time;      // when it was made, "yyyy-MM-dd HH:mm:ss" local time
    std::string digest;    // BLAKE2b-256 of the copy, 64 lower-case hex digits; empty: not known
};

// A line of the index that was skipped: its number (from 1) and why.
struct IndexProblem {
    std::size_t line = 0;
    std::string reason;
};

// What reading the index gave: its records in file order and the lines it skipped.
struct IndexContents {
    std::vector<BackupRecord> records;
    std::vector<IndexProblem> problems;
};

// The index file of a backup folder.
[[nodiscard]] std::filesystem::path BackupIndexPath(const std::filesystem::path& folder);
// The index line of a record, ending in a line feed (the safe's path with its tabs, line breaks
// and backslashes escaped): a "copy2" line with the digest, or an older "copy" line without.
[[nodiscard]] std::string IndexLine(const BackupRecord& record);
// Appends a record to the folder's index (created 0600, never through a link), in one write
// under an exclusive lock of the index, so that writers at once lose no line; true when written.
[[nodiscard]] bool AppendBackupRecord(const std::filesystem::path& folder,
                                      const BackupRecord& record);
// Reads the folder's index; a missing index is empty, a damaged or foreign line is skipped and
// named in the problems, never fatal.
[[nodiscard]] IndexContents ReadBackupIndex(const std::filesystem::path& folder);
// Parses the text of an index; the same rules as ReadBackupIndex.
[[nodiscard]] IndexContents ParseBackupIndex(std::string_view text);
// Removes copies from the folder and their lines from the index, under the index's lock; names
// that are not copies' names are left alone. The number of copies removed.
std::size_t RemoveBackupCopies(const std::filesystem::path& folder,
                               const std::vector<std::string>& names);
// The BLAKE2b-256 digest of a file's bytes in 64 lower-case hex digits; empty when it cannot be
// read (or is not a regular file).
[[nodiscard]] std::string DigestOfFile(const std::filesystem::path& file);
// The four-letter magic at the start of a file, "?" when it has none.
[[nodiscard]] std::string FormOfFile(const std::filesystem::path& file);
// The path by which the index knows a safe: absolute, with links and dots resolved as far as
// the file exists.
[[nodiscard]] std::string CanonicalSafePath(const std::filesystem::path& safe);

}  // namespace safe
