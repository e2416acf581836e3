// SPDX-License-Identifier: GPL-3.0-or-later
#include "safe/files/SafeStream.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

#include "safe/files/BackupCopies.h"

namespace safe {
namespace {

constexpr mode_t kOwnerOnlyFolder = S_IRWXU;

bool IsRegularFile(const std::filesystem::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// Copies the file into the backup folder under a name of its own and indexes it as a copy of
// the safe, with its digest; when a copy of the safe with the same bytes is there already, makes
// none and names that one. The bytes come from readFrom (the file itself unless given). False
// when the folder holds no such copy.
bool CopyIntoBackupFolder(const std::filesystem::path& path, const std::filesystem::path& safe,
                          const FileEnvironment& environment, std::string* madeName,
                          std::filesystem::path readFrom = {}) {
    if (readFrom.empty()) {
        readFrom = path;
    }
    if (path.empty() || !IsRegularFile(readFrom)) {
        return false;
    }
    const std::filesystem::path folder = environment.BackupFolder();
    if (folder.empty()) {
        return false;
    }
    if (::mkdir(folder.c_str(), kOwnerOnlyFolder) != 0 && errno != EEXIST) {
        return false;
    }
    // A backup copy that is read (to merge with it, or opened by hand) is not copied again.
    std::error_code error;
    if (std::filesystem::equivalent(std::filesystem::absolute(path).parent_path(), folder, error)) {
        return false;
    }
    // Every save opens its file again; the same bytes are kept once, not once per opening.
    if (std::string same = IdenticalCopyOf(folder, safe, DigestOfFile(readFrom)); !same.empty()) {
        if (madeName != nullptr) {
            *madeName = std::move(same);
        }
        return true;
    }
    PosixFile source;
    if (!source.OpenForReading(readFrom)) {
        return false;
    }
    // Through a temporary file, so that a failed copy never spoils an earlier one.
    AtomicFile copy;
    const LocalTime now = environment.Now();
    if (copy.OpenNew(folder / BackupFileName(now), AtomicFile::Cleanup::kAnyBackupCopy) != 0 ||
        copy.CopyFrom(source) != 0) {
        return false;
    }
    std::string placed;
    if (copy.CommitAsNew(placed, AtomicFile::Durability::kUnsynced) != 0) {
        return false;
    }
    // The copy's own bytes, which may differ from those looked for if the file changed meanwhile.
    RecordBackupCopy(folder, placed, safe, now, environment.backupRetention,
                     DigestOfFile(folder / placed));
    if (madeName != nullptr) {
        *madeName = std::move(placed);
    }
    return true;
}

}  // namespace

SafeStream::~SafeStream() {
    Close();
}

int SafeStream::OpenRead(const std::filesystem::path& path, Backup backup) {
    std::string made;
    if (backup == Backup::kMake) {
        MakeBackupCopy(path, environment_, &made);
    }
    Close();
    backupName_ = std::move(made);
    if (path.empty() || !reader_.OpenForReading(path)) {
        return -1;
    }
    path_ = path;
    return 0;
}

int SafeStream::OpenRead(const std::filesystem::path& path, PosixFile file) {
    Close();
    backupName_.clear();
    if (path.empty() || !file.IsOpen()) {
        return -1;
    }
    reader_ = std::move(file);
    path_ = path;
    return 0;
}

int SafeStream::OpenWrite(const std::filesystem::path& path, Backup backup) {
    std::string made;
    if (backup == Backup::kMake) {
        MakeBackupCopy(path, environment_, &made);
    }
    Close();
    backupName_ = std::move(made);
    if (path.empty() || writer_.Open(path) != 0) {
        return -1;
    }
    path_ = path;
    mode_ = kWriting;
    return 0;
}

long long SafeStream::Read(void* buffer, std::size_t count) noexcept {
    if (mode_ != kReading || !reader_.IsOpen()) {
        return -1;
    }
    return reader_.ReadFully(buffer, count);
}

int SafeStream::Write(const void* bytes, std::size_t count) noexcept {
    if (mode_ != kWriting) {
        return -1;
    }
    return writer_.Write(bytes, count);
}

int SafeStream::Commit() {
    if (mode_ != kWriting) {
        return -1;
    }
    const int result = environment_.Commit(writer_);
    Close();
    return result;
}

long long SafeStream::Length() const noexcept {
    if (mode_ == kWriting) {
        return writer_.IsOpen() ? writer_.Written() : -1;
    }
    return reader_.Length();
}

void SafeStream::Close() noexcept {
    reader_.Close();
    writer_.Discard();
    path_.clear();
    mode_ = kReading;
}

int SafeStream::MakeBackupCopy(const std::filesystem::path& path,
                               const FileEnvironment& environment, std::string* madeName) {
    try {
        return CopyIntoBackupFolder(path, path, environment, madeName) ? 1 : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

int SafeStream::MakeBackupCopyOf(const PosixFile& file, const std::filesystem::path& path,
                                 const FileEnvironment& environment, std::string* madeName) {
    if (!file.IsOpen()) {
        return 0;
    }
    try {
        // The process's own name for the open file: every opening of it is of the same bytes.
        // Without that folder (no /proc mounted) only the path is left to copy from.
        const std::filesystem::path folder = "/proc/self/fd";
        std::error_code error;
        const std::filesystem::path own = std::filesystem::is_directory(folder, error)
                                              ? folder / std::to_string(file.Descriptor())
                                              : path;
        return CopyIntoBackupFolder(path, path, environment, madeName, own) ? 1 : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

bool SafeStream::MoveToBackupFolder(const std::filesystem::path& file,
                                    const std::filesystem::path& safe,
                                    const FileEnvironment& environment, std::string* madeName) {
    try {
        struct stat status {};
        // Only a regular file of its own is moved, never what a link points at.
        return ::lstat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
               CopyIntoBackupFolder(file, safe, environment, madeName) &&
               ::unlink(file.c_str()) == 0;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace safe
