// SPDX-License-Identifier: GPL-3.0-or-later
#include "safe/files/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace safe {
namespace {

constexpr mode_t kLockMode = S_IRUSR | S_IWUSR;
constexpr std::chrono::milliseconds kTryStep{20};

// Opens the lock file, making it when missing; never through a link, never blocking on a FIFO.
// Read and write, since an exclusive lock over NFS needs a descriptor open for writing.
PosixFile OpenLockFile(const std::filesystem::path& lockPath) {
    constexpr int kFlags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    for (;;) {
        PosixFile file(::open(lockPath.c_str(), kFlags));
        if (file.IsOpen() || errno != ENOENT) {
            return file;
        }
        PosixFile made(::open(lockPath.c_str(), kFlags | O_CREAT | O_EXCL, kLockMode));
        if (made.IsOpen()) {
            // The umask may have narrowed the mode below what the check asks.
            static_cast<void>(::fchmod(made.Descriptor(), kLockMode));
            return made;
        }
        if (errno != EEXIST) {
            return made;
        }
    }
}

bool IsOwnLockFile(const struct stat& status) {
    return S_ISREG(status.st_mode) && status.st_uid == ::geteuid() &&
           (status.st_mode & 07777) == kLockMode;
}

}  // namespace

LockResult FileLock::Lock(const std::filesystem::path& path, const LockWait& wait) {
    Unlock();
    const std::filesystem::path lockPath = LockPathOf(path);
    if (lockPath.empty()) {
        return LockResult::kCannotMake;
    }
    PosixFile file = OpenLockFile(lockPath);
    struct stat status {};
    if (!file.IsOpen()) {
        // A link, another user's file or one of another mode in its place is foreign; only a
        // missing one that cannot be made (a read-only folder) is not.
        return ::lstat(lockPath.c_str(), &status) == 0 && !IsOwnLockFile(status)
                   ? LockResult::kForeign
                   : LockResult::kCannotMake;
    }
    if (::fstat(file.Descriptor(), &status) != 0 || !IsOwnLockFile(status)) {
        return LockResult::kForeign;
    }
    const auto start = std::chrono::steady_clock::now();
    bool noticed = false;
    for (;;) {
        if (::flock(file.Descriptor(), LOCK_EX | LOCK_NB) == 0) {
            file_ = std::move(file);
            return LockResult::kLocked;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            return LockResult::kCannotMake;
        }
        const auto waited = std::chrono::steady_clock::now() - start;
        if (waited >= wait.giveUpAfter || (wait.keepWaiting && !wait.keepWaiting())) {
            return LockResult::kGaveUp;
        }
        if (!noticed && waited >= wait.noticeAfter) {
            noticed = true;
            if (wait.onWaiting) {
                wait.onWaiting();
            }
        }
        std::this_thread::sleep_for(kTryStep);
    }
}

void FileLock::Unlock() noexcept {
    if (file_.IsOpen()) {
        static_cast<void>(::flock(file_.Descriptor(), LOCK_UN));
        file_.Close();
    }
}

std::filesystem::path FileLock::LockPathOf(const std::filesystem::path& path) {
    if (!path.has_filename()) {
        return {};
    }
    std::filesystem::path lockPath = path;
    lockPath += ".lock";
    return lockPath;
}

}  // namespace safe
