// SPDX-License-Identifier: GPL-3.0-or-later
#include "safe/forms/BackupCopyBeside.h"

#include <mutex>
#include <system_error>
#include <utility>

#include "safe/files/SafeStream.h"

namespace safe {
namespace {

std::mutex copierHookLock;
std::function<void()> copierHook;

// Runs the hook set for the copier, if any.
void RunCopierHook() {
    std::function<void()> hook;
    {
        const std::lock_guard<std::mutex> guard(copierHookLock);
        hook = copierHook;
    }
    if (hook) {
        hook();
    }
}

}  // namespace

void SetBackupCopierHook(std::function<void()> hook) {
    const std::lock_guard<std::mutex> guard(copierHookLock);
    copierHook = std::move(hook);
}

BackupCopyBeside::BackupCopyBeside(const std::filesystem::path& path) : path_(path) {
    try {
        copier_ = std::thread([this] {
            RunCopierHook();
            static_cast<void>(SafeStream::MakeBackupCopy(path_));
        });
    } catch (const std::system_error&) {
        static_cast<void>(SafeStream::MakeBackupCopy(path_));
    }
}

}  // namespace safe
