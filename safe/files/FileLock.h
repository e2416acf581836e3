// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>

#include "safe/files/PosixFile.h"

namespace safe {

// What taking a lock came to.
enum class LockResult {
    kLocked,      // the lock is held
    kCannotMake,  // the lock file cannot be made or opened (a read-only folder)
    kForeign,     // the lock file is not a regular file of the user's own with mode 0600
    kGaveUp,      // another held the lock for the whole wait, or the waiting was cancelled
};

// How long a lock is waited for while another holds it, and who hears of the waiting.
struct LockWait {
    std::chrono::milliseconds giveUpAfter{30'000};
    std::chrono::milliseconds noticeAfter{1'000};
    std::function<void()> onWaiting;    // called once, when the wait has lasted noticeAfter
    std::function<bool()> keepWaiting;  // asked at every try; false gives up at once
};

// An exclusive lock (flock) on a lock file beside a file, so that writers on one machine take
// turns. The lock file is made once (mode 0600, never through a link) and never removed, since
// removing it would let two writers lock two different files. A lock file that another user
// planted (or one of another mode) is refused: whoever holds its lock could stall every save.
class FileLock final {
  public:
    FileLock() noexcept = default;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock() { Unlock(); }

    // Takes the lock of the file at path, trying again in short steps while another holds it,
    // for as long as wait allows.
    [[nodiscard]] LockResult Lock(const std::filesystem::path& path, const LockWait& wait = {});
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
