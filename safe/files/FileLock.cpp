// SPDX-License-Identifier: GPL-3.0-or-later
#include "safe/files/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>

namespace safe {

// Takes turns between writers through flock on a separate lock file. Lock moves the descriptor
// into file_ only once the lock is obtained, so an open file_ means a held lock, and an early
// return closes the local descriptor.
bool FileLock::Lock(const std::filesystem::path& path) {
    // A second descriptor of the same lock file would wait for the first even within this process.
    Unlock();
    const std::filesystem::path lockPath = LockPathOf(path);
    if (lockPath.empty()) {
        return false;
    }
    PosixFile file(
        ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600));
    struct stat status {};
    if (!file.IsOpen() || ::fstat(file.Descriptor(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return false;
    }
    int locked = -1;
    do {
        // A signal may interrupt the wait; O_NONBLOCK above does not shorten it.
        locked = ::flock(file.Descriptor(), LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        return false;
    }
    file_ = std::move(file);
    return true;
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
