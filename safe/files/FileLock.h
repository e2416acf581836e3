// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

#include "safe/files/PosixFile.h"

namespace safe {

// An exclusive lock (flock) on a lock file beside a file, so that writers on one machine take
// turns. The lock file is made once (mode 0600, never through a link) and never removed, since
// removing it would let two writers lock two different files.
class FileLock final {
  public:
    FileLock() noexcept = default;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock() { Unlock(); }

    // Takes the lock of the file at path, waiting while another holds it; false when the lock
    // file cannot be made or locked (a read-only folder).
    [[nodiscard]] bool Lock(const std::filesystem::path& path);
    // Gives the lock up.
    void Unlock() noexcept;
    // True while the lock is held.
    [[nodiscard]] bool Held() const noexcept { return file_.IsOpen(); }

    // The lock file of the file at path: "NAME.lock" in the same folder.
    [[nodiscard]] static std::filesystem::path LockPathOf(const std::filesystem::path& path);

  private:
    PosixFile file_;
};

}  // namespace safe
