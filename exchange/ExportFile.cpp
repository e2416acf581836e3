// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/ExportFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>

namespace exchange {
namespace {

// The length of the "XXXXXX" that ends a temporary file's name.
constexpr std::size_t kRandomLength = 6;

}  // namespace

ExportFile::~ExportFile() {
    Discard();
}

ExportFile::Start ExportFile::Open(const std::filesystem::path& target) {
    Discard();
    struct stat status {};
    if (::lstat(target.c_str(), &status) == 0) {
        if (S_ISLNK(status.st_mode)) {
            return Start::kLink;
        }
        if (!S_ISREG(status.st_mode)) {
            return Start::kFailed;
        }
    } else if (errno != ENOENT) {
        return Start::kFailed;
    }
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    target_ = target;
    // An unnamed file first, so that a crash leaves no copy of the secrets behind; where the
    // file system has no such files, or no /proc to name them by, a new named one (mkostemp:
    // 0600, O_EXCL).
    if (::access("/proc/self/fd", F_OK) == 0) {
        descriptor_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
    }
    if (descriptor_ < 0) {
        std::string pattern = TemporaryPattern();
        descriptor_ = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (descriptor_ < 0) {
            return Start::kFailed;
        }
        temporary_ = pattern;
    }
    if (::fchmod(descriptor_, S_IRUSR | S_IWUSR) != 0) {
        Discard();
        return Start::kFailed;
    }
    return Start::kStarted;
}

bool ExportFile::Write(const void* bytes, std::size_t count) noexcept {
    const auto* at = static_cast<const unsigned char*>(bytes);
    while (count > 0 && descriptor_ >= 0) {
        const ssize_t written = ::write(descriptor_, at, count);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        at += written;
        count -= static_cast<std::size_t>(written);
    }
    return descriptor_ >= 0;
}

bool ExportFile::Commit() {
    if (descriptor_ < 0) {
        return false;
    }
    bool named = !temporary_.empty();
    if (::fsync(descriptor_) != 0) {
        Discard();
        return false;
    }
    // The unnamed file gets a name of its own beside the target; a name taken since is tried
    // again with another.
    const std::string link = "/proc/self/fd/" + std::to_string(descriptor_);
    std::random_device random;
    for (int attempt = 0; !named && attempt < 16; ++attempt) {
        std::string pattern = TemporaryPattern();
        // Only the pattern's own tail: the folder's name may hold an X too.
        for (std::size_t i = pattern.size() - kRandomLength; i < pattern.size(); ++i) {
            pattern[i] = "abcdefghijklmnopqrstuvwxyz0123456789"[random() % 36];
        }
        if (::linkat(AT_FDCWD, link.c_str(), AT_FDCWD, pattern.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temporary_ = pattern;
            named = true;
        } else if (errno != EEXIST) {
            break;
        }
    }
    const bool closed = ::close(descriptor_) == 0;
    descriptor_ = -1;
    // rename replaces whatever the target name is now, a link planted since Open included, and
    // never follows it.
    if (!named || !closed || std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        Discard();
        return false;
    }
    temporary_.clear();
    return true;
}

std::string ExportFile::TemporaryPattern() const {
    const std::filesystem::path folder =
        target_.has_parent_path() ? target_.parent_path() : std::filesystem::path(".");
    const std::string name =
        std::string(".").append(target_.filename().string()).append(".export-XXXXXX");
    return (folder / name).string();
}

void ExportFile::Discard() noexcept {
    if (descriptor_ >= 0) {
        (void)::close(descriptor_);
        descriptor_ = -1;
    }
    if (!temporary_.empty()) {
        (void)::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

}  // namespace exchange
