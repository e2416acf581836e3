// SPDX-License-Identifier: GPL-3.0-or-later
#include "safe/forms/BackupCopyBeside.h"

#include <system_error>
#include <utility>

#include "safe/files/SafeStream.h"
#include "safe/forms/TestHook.h"

namespace safe {
namespace {

// Starts a thread that runs the test hook and then makes the backup copy; the object's Wait joins
// it.
TestHook copierHook;

}  // namespace

void SetBackupCopierHook(std::function<void()> hook) {
    copierHook.Set(std::move(hook));
}

BackupCopyBeside::BackupCopyBeside(const std::filesystem::path& path) : path_(path) {
    try {
        copier_ = std::thread([this] {
            copierHook.Run();
            static_cast<void>(SafeStream::MakeBackupCopy(path_));
        });
    } catch (const std::system_error&) {
        // When no thread starts, the copy is made here without the hook, and Wait finds nothing to
        // join.
        static_cast<void>(SafeStream::MakeBackupCopy(path_));
    }
}

}  // namespace safe
