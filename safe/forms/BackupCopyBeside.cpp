// SPDX-License-Identifier: GPL-3.0-or-later
#include "safe/forms/BackupCopyBeside.h"

#include <fcntl.h>

#include <system_error>

#include "safe/files/SafeStream.h"

namespace safe {

// Makes a backup copy on a second thread: both constructors set what the copy reads from, then
// call Start, which launches the thread that Wait joins.
BackupCopyBeside::BackupCopyBeside(const std::filesystem::path& path,
                                   const Environment& environment)
    : path_(path), environment_(environment) {
    Start();
}

BackupCopyBeside::BackupCopyBeside(const PosixFile& file, const std::filesystem::path& path,
                                   const Environment& environment)
    : path_(path), environment_(environment) {
    // With no backup folder Start returns without copying, so no descriptor is duplicated.
    if (!environment_.documentsFolder.empty() && file.IsOpen()) {
        source_ = PosixFile(::fcntl(file.Descriptor(), F_DUPFD_CLOEXEC, 0));
    }
    Start();
}

void BackupCopyBeside::Start() {
    // Without a backup folder there is nothing to copy, and no thread is worth starting.
    if (environment_.documentsFolder.empty()) {
        return;
    }
    const auto copy = [this] {
        static_cast<void>(source_.IsOpen()
                              ? SafeStream::MakeBackupCopyOf(source_, path_, environment_)
                              : SafeStream::MakeBackupCopy(path_, environment_));
    };
    try {
        // The closure is captured by value because the local one is gone once Start returns, while
        // the thread may still be running it.
        copier_ = std::thread([this, copy] {
            if (environment_.beforeBackupCopy) {
                environment_.beforeBackupCopy();
            }
            copy();
        });
    } catch (const std::system_error&) {
        // The copy is finished before the constructor returns; copier_ stays unjoinable, so Wait
        // has nothing to join, and beforeBackupCopy is not run.
        copy();
    }
}

}  // namespace safe
