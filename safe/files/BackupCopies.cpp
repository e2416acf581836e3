// SPDX-License-Identifier: GPL-3.0-or-later
#include "safe/files/BackupCopies.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <map>

#include "safe/files/BackupEnvironment.h"

namespace safe {
namespace {

// Joins what lies in the backup folder with what its index says, and thins out one safe's copies
// by that list. ListBackupCopies does the joining; the pruning and lookup functions list afresh,
// narrow the result to one canonical path with CopiesOfSafe, and pass bare names to
// RemoveBackupCopies where something is to go. No list is cached between calls. The order newest
// first is a contract, because PruneCopies cuts by position alone.
constexpr std::string_view kStrongForm = "VLTS";

std::string FileTime(const struct stat& status) {
    std::tm parts{};
    const std::time_t when = status.st_mtim.tv_sec;
    // A time that cannot be converted becomes "0000-01-01 00:00:00", which sorts as the oldest.
    if (localtime_r(&when, &parts) == nullptr) {
        return IndexTime({});
    }
    // struct tm counts years from 1900 and months from 0: tm_year 124 and tm_mon 0 give 2024 and
    // 1.
    return IndexTime({parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                      parts.tm_min, parts.tm_sec});
}

struct Found {
    BackupCopy copy;
    long order = -1;  // its index line's position; -1 without one
};

std::vector<std::string> NamesOf(const std::vector<BackupCopy>& copies) {
    std::vector<std::string> names;
    names.reserve(copies.size());
    for (const BackupCopy& copy : copies) {
        names.push_back(copy.name);
    }
    return names;
}

}  // namespace

std::vector<BackupCopy> ListBackupCopies(const std::filesystem::path& folder,
                                         std::vector<IndexProblem>& problems) {
    std::vector<BackupCopy> result;
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr) {
        return result;
    }
    IndexContents index = ReadBackupIndex(folder);
    problems.insert(problems.end(), index.problems.begin(), index.problems.end());
    std::map<std::string, long> lastLine;
    for (std::size_t i = 0; i < index.records.size(); ++i) {
        lastLine[index.records[i].name] = static_cast<long>(i);
    }
    std::vector<Found> found;
    while (const dirent* item = ::readdir(directory)) {
        const std::string name = item->d_name;
        struct stat status {};
        // The entry itself is examined, not what a link points to, so a symbolic link or a folder
        // with a fitting name is not listed.
        if (!IsBackupFileName(name) ||
            ::fstatat(::dirfd(directory), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(status.st_mode)) {
            continue;
        }
        Found entry;
        const auto line = lastLine.find(name);
        if (line != lastLine.end()) {
            const BackupRecord& record = index.records[static_cast<std::size_t>(line->second)];
            entry.copy = {record.name, record.safePath, record.form, record.time, record.digest};
            entry.order = line->second;
        } else {
            // The empty path marks an unknown safe. CopiesOfSafe refuses an empty path, so pruning
            // by safe cannot reach such a copy.
            entry.copy = {name, {}, FormOfFile(folder / name), FileTime(status), {}};
        }
        found.push_back(std::move(entry));
    }
    ::closedir(directory);
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        // Comparing the texts compares the times, because every field has a fixed width and the
        // year comes first.
        if (a.copy.time != b.copy.time) {
            return a.copy.time > b.copy.time;
        }
        // Within the same second the copy indexed later counts as newer, and one without a line
        // (-1) comes after those that have one.
        if (a.order != b.order) {
            return a.order > b.order;
        }
        return a.copy.name > b.copy.name;
    });
    result.reserve(found.size());
    for (Found& entry : found) {
        result.push_back(std::move(entry.copy));
    }
    return result;
}

std::vector<BackupCopy> CopiesOfSafe(const std::vector<BackupCopy>& copies,
                                     const std::string& safePath) {
    std::vector<BackupCopy> mine;
    if (safePath.empty()) {
        return mine;
    }
    std::copy_if(copies.begin(), copies.end(), std::back_inserter(mine),
                 [&safePath](const BackupCopy& copy) { return copy.safePath == safePath; });
    return mine;
}

bool IsStrongCopy(const BackupCopy& copy) {
    return copy.form == kStrongForm;
}

std::size_t PruneCopies(const std::filesystem::path& folder, const std::string& safePath,
                        std::size_t keep) {
    // Without this early return a keep of 0 would remove every copy of the safe, not none.
    if (keep == 0) {
        return 0;
    }
    std::vector<IndexProblem> ignored;
    std::vector<BackupCopy> mine = CopiesOfSafe(ListBackupCopies(folder, ignored), safePath);
    if (mine.size() <= keep) {
        return 0;
    }
    // The newest copies stand in front, so dropping the first keep entries leaves those to delete:
    // of 5 copies with keep 3, the last two.
    mine.erase(mine.begin(), mine.begin() + static_cast<std::ptrdiff_t>(keep));
    return RemoveBackupCopies(folder, NamesOf(mine));
}

std::vector<BackupCopy> WeakCopiesOf(const std::filesystem::path& folder,
                                     const std::string& safePath) {
    std::vector<IndexProblem> ignored;
    std::vector<BackupCopy> weak = CopiesOfSafe(ListBackupCopies(folder, ignored), safePath);
    // The form comes from the index line, and whatever is not the strong form counts as weak, "?"
    // included.
    std::erase_if(weak, [](const BackupCopy& copy) { return IsStrongCopy(copy); });
    return weak;
}

std::size_t PruneWeakCopies(const std::filesystem::path& folder, const std::string& safePath) {
    return RemoveBackupCopies(folder, NamesOf(WeakCopiesOf(folder, safePath)));
}

// The copy must already be in the folder, since FormOfFile reads its first bytes for the index
// line. Pruning waits until the line is written: only then does the new copy count among the
// newest keep.
bool RecordBackupCopy(const std::filesystem::path& folder, const std::string& name,
                      const std::filesystem::path& safe, const LocalTime& time, std::size_t keep,
                      const std::string& digest) {
    const std::string safePath = CanonicalSafePath(safe);
    const bool indexed = AppendBackupRecord(
        folder, {name, safePath, FormOfFile(folder / name), IndexTime(time), digest});
    if (indexed) {
        PruneCopies(folder, safePath, keep);
    }
    return indexed;
}

std::string IdenticalCopyOf(const std::filesystem::path& folder, const std::filesystem::path& safe,
                            const std::string& digest) {
    // An empty digest would equal that of a copy indexed without one, and also the empty result
    // DigestOfFile gives for an unreadable file.
    if (digest.empty()) {
        return {};
    }
    std::vector<IndexProblem> ignored;
    for (const BackupCopy& copy :
         CopiesOfSafe(ListBackupCopies(folder, ignored), CanonicalSafePath(safe))) {
        // The index only points the way: a copy changed since it was made is no match.
        if (copy.digest == digest && DigestOfFile(folder / copy.name) == digest) {
            return copy.name;
        }
    }
    return {};
}

}  // namespace safe
