#include "safe/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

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
        const std::string pattern =
            (folder / ("." + target_.filename().string() + ".XXXXXX")).string();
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

int AtomicFile::Commit(Durability durability) {
    if (!file_.IsOpen() || failed_) {
        Discard();
        return -1;
    }
    struct stat existing {};
    const mode_t mode = ::stat(target_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)
                            ? existing.st_mode & 07777
                            : kOwnerOnly;
    const bool synced = durability == Durability::Unsynced || file_.Sync();
    if (::fchmod(file_.Descriptor(), mode) != 0 || !synced || !file_.Close()) {
        Discard();
        return -1;
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        Discard();
        return -1;
    }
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
