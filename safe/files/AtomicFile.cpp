// SPDX-License-Identifier: GPL-3.0-or-later
#include "safe/files/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <vector>

#include "safe/files/BackupEnvironment.h"
#include "safe/memory/Secret.h"

namespace safe {
namespace {

constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr std::size_t kRandomLetters = 6;
// Bytes written before their writeback is started.
constexpr long long kWritebackBytes = 1024 * 1024;
// Whatever a replaced file allowed, the new content is for its owner only: it holds secrets.
constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;
// The kernel gives up after 40 links in a row; so does the resolution of a target.
constexpr int kLargestLinkChain = 40;
constexpr int kNameAttempts = 100;
// How many suffixed names a commit that never replaces tries before it gives up.
constexpr int kLargestSuffix = 10000;

bool IsAlphanumeric(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A fresh temporary name for the target: "." + target + ".tmp-" + six random letters.
std::string TemporaryName(std::string_view targetName) {
    static constexpr std::string_view kLetters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::array<unsigned char, kRandomLetters> random{};
    if (::getrandom(random.data(), random.size(), 0) != static_cast<ssize_t>(random.size())) {
        // Only the name's uniqueness matters; a clash is retried with O_EXCL or EEXIST.
        const auto seed =
            static_cast<unsigned>(::getpid()) ^ static_cast<unsigned>(::time(nullptr));
        for (std::size_t i = 0; i < random.size(); ++i) {
            random[i] = static_cast<unsigned char>(seed >> (3 * i));
        }
    }
    std::string name = ".";
    name += targetName;
    name += kTemporaryMark;
    for (const unsigned char byte : random) {
        name += kLetters[byte % kLetters.size()];
    }
    return name;
}

// Follows symbolic links to the file they name, which need not exist yet; false for a loop or a
// link that cannot be read.
bool ResolveLinks(const std::filesystem::path& target, std::filesystem::path& resolved) {
    std::filesystem::path current = target;
    for (int hop = 0; hop <= kLargestLinkChain; ++hop) {
        struct stat status {};
        if (::lstat(current.c_str(), &status) != 0) {
            resolved = current;
            return errno == ENOENT;
        }
        if (!S_ISLNK(status.st_mode)) {
            resolved = current;
            return true;
        }
        std::error_code error;
        const std::filesystem::path link = std::filesystem::read_symlink(current, error);
        if (error) {
            return false;
        }
        current = link.is_absolute() ? link : current.parent_path() / link;
    }
    return false;
}

// True when the file may not be written: no write bit at all (checked by hand, since root may
// write anything), or the system refuses this process write access.
bool IsReadOnly(const std::filesystem::path& path, const struct stat& status) {
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        return true;
    }
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 &&
           (errno == EACCES || errno == EPERM || errno == EROFS);
}

// True when name is a temporary file that Open must remove.
bool IsStale(std::string_view name, AtomicFile::Cleanup cleanup, std::string_view targetName) {
    if (cleanup == AtomicFile::Cleanup::kSameTarget) {
        return AtomicFile::IsTemporaryOf(name, targetName);
    }
    const std::size_t mark = name.rfind(kTemporaryMark);
    if (name.empty() || name.front() != '.' || mark == std::string_view::npos || mark < 1) {
        return false;
    }
    const std::string_view copyName = name.substr(1, mark - 1);
    return IsBackupFileName(copyName) && AtomicFile::IsTemporaryOf(name, copyName);
}

// The name tried at attempt n (from 1) of a commit that never replaces: the target's own name,
// then with "-n" before its extension.
std::string SuffixedName(const std::string& targetName, int attempt) {
    if (attempt == 1) {
        return targetName;
    }
    const std::size_t dot = targetName.rfind('.');
    const std::size_t stemEnd = dot == std::string::npos || dot == 0 ? targetName.size() : dot;
    return targetName.substr(0, stemEnd) + "-" + std::to_string(attempt) +
           targetName.substr(stemEnd);
}

// Removes the stale temporary files of this process's user from the folder. A folder that
// cannot be listed (mode 0300) keeps them; the save goes ahead all the same.
void RemoveStaleTemporaries(int folder, AtomicFile::Cleanup cleanup, std::string_view targetName) {
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) {
        return;
    }
    DIR* directory = ::fdopendir(listing);
    if (directory == nullptr) {
        ::close(listing);
        return;
    }
    std::vector<std::string> stale;
    while (const dirent* item = ::readdir(directory)) {
        if (IsStale(item->d_name, cleanup, targetName)) {
            stale.emplace_back(item->d_name);
        }
    }
    for (const std::string& name : stale) {
        struct stat status {};
        if (::fstatat(listing, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode) && status.st_uid == ::geteuid()) {
            ::unlinkat(listing, name.c_str(), 0);
        }
    }
    ::closedir(directory);
}

}  // namespace

AtomicFile::~AtomicFile() {
    Discard();
}

bool AtomicFile::IsTemporaryOf(std::string_view name, std::string_view targetName) {
    const std::size_t prefix = 1 + targetName.size() + kTemporaryMark.size();
    if (name.size() != prefix + kRandomLetters || name.front() != '.' ||
        name.substr(1, targetName.size()) != targetName ||
        name.substr(1 + targetName.size(), kTemporaryMark.size()) != kTemporaryMark) {
        return false;
    }
    for (const char c : name.substr(prefix)) {
        if (!IsAlphanumeric(c)) {
            return false;
        }
    }
    return true;
}

int AtomicFile::Open(const std::filesystem::path& target, Cleanup cleanup) {
    Discard();
    try {
        std::filesystem::path resolved;
        if (target.empty() || !ResolveLinks(target, resolved) || !resolved.has_filename()) {
            return -1;
        }
        struct stat status {};
        if (::stat(resolved.c_str(), &status) == 0) {
            if (!S_ISREG(status.st_mode) || IsReadOnly(resolved, status)) {
                return -1;
            }
        }
        return Start(resolved, cleanup);
    } catch (const std::exception&) {
        Discard();
        return -1;
    }
}

int AtomicFile::OpenNew(const std::filesystem::path& target, Cleanup cleanup) {
    Discard();
    try {
        if (target.empty() || !target.has_filename()) {
            return -1;
        }
        return Start(target, cleanup);
    } catch (const std::exception&) {
        Discard();
        return -1;
    }
}

int AtomicFile::Start(const std::filesystem::path& resolved, Cleanup cleanup) {
    std::filesystem::path folder = resolved.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    // O_PATH needs no read permission, so a folder of mode 0300 still takes the save.
    folder_ = PosixFile(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder_.IsOpen()) {
        return -1;
    }
    targetName_ = resolved.filename().string();
    RemoveStaleTemporaries(folder_.Descriptor(), cleanup, targetName_);
    if (!CreateTemporary()) {
        Discard();
        return -1;
    }
    written_ = 0;
    handedToDisk_ = 0;
    failed_ = false;
    return 0;
}

bool AtomicFile::CreateTemporary() {
    const int unnamed =
        ::openat(folder_.Descriptor(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (unnamed >= 0) {
        file_ = PosixFile(unnamed);
        return true;
    }
    // Without O_TMPFILE the file has its name from the start; the next save removes it if a
    // crash leaves it behind.
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name = TemporaryName(targetName_);
        const int named = ::openat(folder_.Descriptor(), name.c_str(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (named >= 0) {
            file_ = PosixFile(named);
            temporaryName_ = std::move(name);
            return true;
        }
        if (errno != EEXIST) {
            return false;
        }
    }
    return false;
}

bool AtomicFile::NameTemporary() {
    std::array<char, 64> self{};
    std::snprintf(self.data(), self.size(), "/proc/self/fd/%d", file_.Descriptor());
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name = TemporaryName(targetName_);
        // linkat cannot replace a name, hence a temporary one and then the rename.
        if (::linkat(AT_FDCWD, self.data(), folder_.Descriptor(), name.c_str(),
                     AT_SYMLINK_FOLLOW) == 0 ||
            (errno != EEXIST && ::linkat(file_.Descriptor(), "", folder_.Descriptor(), name.c_str(),
                                         AT_EMPTY_PATH) == 0)) {
            temporaryName_ = std::move(name);
            return true;
        }
        if (errno != EEXIST) {
            return false;
        }
    }
    return false;
}

int AtomicFile::Write(const void* bytes, std::size_t count) noexcept {
    if (!file_.IsOpen() || failed_) {
        return -1;
    }
    if (!file_.WriteAll(bytes, count)) {
        failed_ = true;
        return -1;
    }
    written_ += static_cast<long long>(count);
    // A large file is handed to the disk while it is written, so that the sync at the commit
    // waits only for its last part; a mere hint, whose failure changes nothing.
    if (written_ - handedToDisk_ >= kWritebackBytes) {
        static_cast<void>(::sync_file_range(file_.Descriptor(), handedToDisk_,
                                            written_ - handedToDisk_, SYNC_FILE_RANGE_WRITE));
        handedToDisk_ = written_;
    }
    return 0;
}

int AtomicFile::CopyFrom(PosixFile& source) noexcept {
    if (!file_.IsOpen() || failed_ || !source.IsOpen()) {
        return -1;
    }
    constexpr std::size_t kLargestCopy = std::size_t{1} << 30;
    for (;;) {
        const ssize_t copied = ::copy_file_range(source.Descriptor(), nullptr, file_.Descriptor(),
                                                 nullptr, kLargestCopy, 0);
        if (copied > 0) {
            written_ += copied;
            continue;
        }
        if (copied == 0) {
            return 0;
        }
        if (errno == EINTR) {
            continue;
        }
        break;
    }
    // Some file systems cannot copy in the kernel; then the bytes pass through a wiped buffer.
    std::array<unsigned char, 64 * 1024> chunk{};
    int result = 0;
    for (;;) {
        const long long got = source.ReadFully(chunk.data(), chunk.size());
        if (got <= 0) {
            result = got == 0 ? 0 : -1;
            break;
        }
        if (Write(chunk.data(), static_cast<std::size_t>(got)) != 0) {
            result = -1;
            break;
        }
    }
    SecureWipe(chunk.data(), chunk.size());
    if (result != 0) {
        failed_ = true;
    }
    return result;
}

bool AtomicFile::PrepareCommit(bool synced) {
    if (!file_.IsOpen() || failed_ || (synced && (flushesFail_ || !file_.Sync())) ||
        ::fchmod(file_.Descriptor(), kOwnerOnly) != 0 ||
        (temporaryName_.empty() && !NameTemporary())) {
        return false;
    }
    // Closing reports delayed write errors; a synced file has reported them already.
    return synced || file_.Close();
}

int AtomicFile::Commit(Durability durability) {
    const bool synced = durability == Durability::kSynced;
    if (!PrepareCommit(synced) || ::renameat(folder_.Descriptor(), temporaryName_.c_str(),
                                             folder_.Descriptor(), targetName_.c_str()) != 0) {
        Discard();
        return -1;
    }
    temporaryName_.clear();
    // The new content is in place: from here on the result is 0, since -1 would say that the
    // previous file is still there.
    if (synced) {
        SyncFolder();
    }
    Discard();
    return 0;
}

int AtomicFile::CommitAsNew(std::string& placedName, Durability durability) {
    const bool synced = durability == Durability::kSynced;
    if (!PrepareCommit(synced)) {
        Discard();
        return -1;
    }
    // linkat never replaces a name: a taken one fails with EEXIST and the next suffix is tried.
    for (int attempt = 1; attempt <= kLargestSuffix; ++attempt) {
        std::string name = SuffixedName(targetName_, attempt);
        if (::linkat(folder_.Descriptor(), temporaryName_.c_str(), folder_.Descriptor(),
                     name.c_str(), 0) == 0) {
            if (synced) {
                SyncFolder();
            }
            placedName = std::move(name);
            Discard();
            return 0;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    Discard();
    return -1;
}

void AtomicFile::SyncFolder() noexcept {
    PosixFile directory(::openat(folder_.Descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.IsOpen()) {
        static_cast<void>(directory.Sync());
        return;
    }
    // A folder that cannot be read cannot be synced by itself; its whole file system can.
    static_cast<void>(::syncfs(file_.Descriptor()));
}

void AtomicFile::Discard() noexcept {
    file_.Close();
    if (!temporaryName_.empty() && folder_.IsOpen()) {
        ::unlinkat(folder_.Descriptor(), temporaryName_.c_str(), 0);
    }
    temporaryName_.clear();
    folder_.Close();
    failed_ = false;
    written_ = 0;
    handedToDisk_ = 0;
}

}  // namespace safe
