#include "exchange/ExportFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace exchange {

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
    std::string pattern = (folder / ("." + target.filename().string() + ".export-XXXXXX")).string();
    // mkostemp makes the file 0600 with O_EXCL, so nothing planted under that name is used.
    const int descriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor < 0) {
        return Start::kFailed;
    }
    descriptor_ = descriptor;
    temporary_ = pattern;
    target_ = target;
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
    const bool synced = ::fsync(descriptor_) == 0;
    const bool closed = ::close(descriptor_) == 0;
    descriptor_ = -1;
    // rename replaces whatever the target name is now, a link planted since Open included, and
    // never follows it.
    if (!synced || !closed || std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        Discard();
        return false;
    }
    temporary_.clear();
    return true;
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
