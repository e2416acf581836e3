#include "safe/files/SafeStream.h"

#include <sys/stat.h>
#include <cerrno>

#include "safe/files/BackupEnvironment.h"

namespace safe {
namespace {

constexpr mode_t kOwnerOnlyFolder = S_IRWXU;

bool IsRegularFile(const std::filesystem::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

SafeStream::~SafeStream() {
    Close();
}

int SafeStream::OpenRead(const std::filesystem::path& path, Backup backup) {
    if (backup == Backup::kMake) {
        MakeBackupCopy(path);
    }
    Close();
    if (path.empty() || !reader_.OpenForReading(path)) {
        return -1;
    }
    path_ = path;
    return 0;
}

int SafeStream::OpenWrite(const std::filesystem::path& path, Backup backup) {
    if (backup == Backup::kMake) {
        MakeBackupCopy(path);
    }
    Close();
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
    const int result = writer_.Commit();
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

int SafeStream::MakeBackupCopy(const std::filesystem::path& path) {
    try {
        if (path.empty() || !IsRegularFile(path)) {
            return 0;
        }
        const std::filesystem::path folder = BackupFolder();
        if (folder.empty()) {
            return 0;
        }
        if (::mkdir(folder.c_str(), kOwnerOnlyFolder) != 0 && errno != EEXIST) {
            return 0;
        }
        PosixFile source;
        if (!source.OpenForReading(path)) {
            return 0;
        }
        // Through a temporary file, so that a failed copy never spoils an earlier one.
        AtomicFile copy;
        if (copy.Open(folder / BackupFileName(Now()), AtomicFile::Cleanup::AnyBackupCopy) != 0) {
            return 0;
        }
        if (copy.CopyFrom(source) != 0) {
            return 0;
        }
        return copy.Commit(AtomicFile::Durability::Unsynced) == 0 ? 1 : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace safe
