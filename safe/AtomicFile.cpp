/*
 * Builds a file's new content beside the old one and swaps it in with a single rename, so the
 * target holds either the old content or the new. Open makes the temporary file, Write and
 * CopyFrom append to it, and Commit syncs it if asked, sets its mode, closes it and renames it. A
 * failed write or copy sets a flag that makes later appends and Commit fail until Discard clears
 * it. Discard also runs at the start of Open and from the destructor, so an uncommitted
 * replacement is dropped with its object.
 */
#include "safe/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "safe/Secret.h"

namespace safe {
namespace {

constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;

// Flushes a folder's entries, so that a rename in it survives a crash.
bool SyncFolder(const std::filesystem::path& folder) {
    PosixFile directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return directory.IsOpen() && directory.Sync();
}

}  // namespace

AtomicFile::~AtomicFile() {
    Discard();
}

int AtomicFile::Open(const std::filesystem::path& target) {
    Discard();
    try {
        std::error_code error;
        target_ = target;
        // Renaming over a link would replace the link itself, so the file it points to becomes the
        // target.
        if (std::filesystem::is_symlink(target, error)) {
            target_ = std::filesystem::weakly_canonical(target, error);
            if (error) {
                return -1;
            }
        }
        std::filesystem::path folder = target_.parent_path();
        if (folder.empty()) {
            folder = ".";
        }
        // The temporary file shares the target's folder because rename cannot cross file systems.
        // A target of data/a gives the pattern data/.a.XXXXXX.
        std::string pattern = (folder / ".").string();
        pattern += target_.filename().string();
        pattern += ".XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        // mkostemp creates the file with mode 0600, which is all a safe file ever needs.
        const int descriptor = ::mkostemp(name.data(), O_CLOEXEC);
        if (descriptor < 0) {
            return -1;
        }
        file_ = PosixFile(descriptor);
        temporary_ = name.data();
        written_ = 0;
        failed_ = false;
        return 0;
    } catch (const std::exception&) {
        Discard();
        return -1;
    }
}

int AtomicFile::Write(const void* bytes, std::size_t count) noexcept {
    if (!file_.IsOpen() || failed_) {
        return -1;
    }
    if (!file_.WriteAll(bytes, count)) {
        failed_ = true;
        return -1;
    }
    written_ += static_cast<long long>(count);
    return 0;
}

int AtomicFile::CopyFrom(PosixFile& source) noexcept {
    if (!file_.IsOpen() || failed_ || !source.IsOpen()) {
        return -1;
    }
    constexpr std::size_t kLargestCopy = std::size_t{1} << 30;
    // Null offsets make the kernel advance both files' own positions, so if a call fails midway
    // the loop below goes on from the first byte not yet copied.
    for (;;) {
        const ssize_t copied = ::copy_file_range(source.Descriptor(), nullptr, file_.Descriptor(),
                                                 nullptr, kLargestCopy, 0);
        if (copied > 0) {
            written_ += copied;
            continue;
        }
        if (copied == 0) {
            return 0;
        }
        if (errno == EINTR) {
            continue;
        }
        break;
    }
    // Some file systems cannot copy in the kernel; then the bytes pass through a wiped buffer.
    std::array<unsigned char, 64 * 1024> chunk{};
    int result = 0;
    for (;;) {
        const long long got = source.ReadFully(chunk.data(), chunk.size());
        if (got <= 0) {
            result = got == 0 ? 0 : -1;
            break;
        }
        if (Write(chunk.data(), static_cast<std::size_t>(got)) != 0) {
            result = -1;
            break;
        }
    }
    SecureWipe(chunk.data(), chunk.size());
    if (result != 0) {
        failed_ = true;
    }
    return result;
}

int AtomicFile::Commit(Durability durability) {
    if (!file_.IsOpen() || failed_) {
        Discard();
        return -1;
    }
    // Masking with 07777 drops the file type and keeps the permission bits: 0100644 gives 0644.
    struct stat existing {};
    const mode_t mode = ::stat(target_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)
                            ? existing.st_mode & 07777
                            : kOwnerOnly;
    // The content has to reach the device before the rename; otherwise a crash could leave the
    // target's name on incomplete data.
    const bool synced = durability == Durability::Unsynced || file_.Sync();
    if (::fchmod(file_.Descriptor(), mode) != 0 || !synced || !file_.Close()) {
        Discard();
        return -1;
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        Discard();
        return -1;
    }
    // The temporary name is gone after the rename, so a later Discard must not unlink it.
    temporary_.clear();
    std::filesystem::path folder = target_.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    // The new content is in place; a folder that cannot be synced is still reported, because
    // the save is then not known to survive a crash.
    if (durability == Durability::Synced && !SyncFolder(folder)) {
        return -1;
    }
    return 0;
}

void AtomicFile::Discard() noexcept {
    file_.Close();
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
    failed_ = false;
    written_ = 0;
}

}  // namespace safe
