// SPDX-License-Identifier: GPL-3.0-or-later
#include "safe/forms/BackupCopyBeside.h"

#include <system_error>

#include "safe/files/SafeStream.h"

namespace safe {

BackupCopyBeside::BackupCopyBeside(const std::filesystem::path& path,
                                   const Environment& environment)
    : path_(path), environment_(environment) {
    // Without a backup folder there is nothing to copy, and no thread is worth starting.
    if (environment_.documentsFolder.empty()) {
        return;
    }
    try {
        copier_ = std::thread([this] {
            if (environment_.beforeBackupCopy) {
                environment_.beforeBackupCopy();
            }
            static_cast<void>(SafeStream::MakeBackupCopy(path_, environment_));
        });
    } catch (const std::system_error&) {
        static_cast<void>(SafeStream::MakeBackupCopy(path_, environment_));
    }
}

}  // namespace safe
