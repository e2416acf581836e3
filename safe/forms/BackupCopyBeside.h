// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <thread>

#include "safe/files/PosixFile.h"
#include "safe/forms/Environment.h"

namespace safe {

// Makes the backup copy of a file that is opened, for reading or for a save, on a thread of its
// own beside the work on the file (deciphering, key derivation), which takes longer; the copy is
// complete once Wait returns or this object is gone, as with every opening. The environment must
// outlive it.
class BackupCopyBeside final {
  public:
    // Starts the copy of path into the environment's backup folder (made at once where no thread
    // can be had); nothing where the environment has no backup folder.
    BackupCopyBeside(const std::filesystem::path& path, const Environment& environment);
    // The same from the bytes of a file open for reading, named path; its descriptor is taken
    // over by a duplicate of its own, so the caller may close the file meanwhile.
    BackupCopyBeside(const PosixFile& file, const std::filesystem::path& path,
                     const Environment& environment);
    BackupCopyBeside(const BackupCopyBeside&) = delete;
    BackupCopyBeside& operator=(const BackupCopyBeside&) = delete;
    ~BackupCopyBeside() { Wait(); }

    // Returns once the copy is made (or has failed, which only means there is none).
    void Wait() {
        if (copier_.joinable()) {
            copier_.join();
        }
    }

  private:
    // Starts the copier.
    void Start();

    const std::filesystem::path path_;
    PosixFile source_;  // the duplicate to copy from; closed: copied from the path
    const Environment& environment_;
    std::thread copier_;
};

}  // namespace safe
