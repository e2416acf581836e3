#include "safe/forms/BackupCopyBeside.h"

#include <system_error>

#include "safe/files/SafeStream.h"

namespace safe {

BackupCopyBeside::BackupCopyBeside(const std::filesystem::path& path) : path_(path) {
    try {
        copier_ = std::thread([this] { static_cast<void>(SafeStream::MakeBackupCopy(path_)); });
    } catch (const std::system_error&) {
        static_cast<void>(SafeStream::MakeBackupCopy(path_));
    }
}

}  // namespace safe
