// SPDX-License-Identifier: GPL-3.0-or-later
#include "safe/files/PosixFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include <cstddef>
#include <utility>

namespace safe {
namespace {

// Reads count bytes through readPart (target, bytes left, bytes done so far), again after a
// signal and until the end of the file: the bytes read, or -1 on an error.
template <typename ReadPart>
long long ReadInParts(void* buffer, std::size_t count, const ReadPart& readPart) noexcept {
    auto* target = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        // The running total goes along so that a positioned read can move its offset on; plain
        // read ignores it.
        const ssize_t got = readPart(target + done, count - done, done);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Bytes from earlier rounds stay in the buffer, but their count is lost to the caller.
            return -1;
        }
        // End of file gives a short count, not an error: asking 16 bytes of a 10-byte file reads
        // 10, then 0, and returns 10.
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return static_cast<long long>(done);
}

}  // namespace

// The source is left at -1, so its destructor does not close the descriptor taken over here.
PosixFile::PosixFile(PosixFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

PosixFile& PosixFile::operator=(PosixFile&& other) noexcept {
    // Moving an object onto itself would otherwise close its own descriptor and lose the file.
    if (this != &other) {
        Close();
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

PosixFile::~PosixFile() {
    Close();
}

bool PosixFile::OpenForReading(const std::filesystem::path& path) noexcept {
    Close();
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    descriptor_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor_ < 0) {
        return false;
    }
    struct stat status {};
    const int flags = ::fcntl(descriptor_, F_GETFL);
    // The type is checked on the open descriptor, not on the path, so a file swapped in meanwhile
    // cannot pass for this one. O_NONBLOCK served only the opening and is cleared while the other
    // flags stay.
    if (::fstat(descriptor_, &status) != 0 || !S_ISREG(status.st_mode) || flags < 0 ||
        ::fcntl(descriptor_, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        Close();
        return false;
    }
    return true;
}

bool PosixFile::OpenForWriting(const std::filesystem::path& path, unsigned mode) noexcept {
    Close();
    // An existing file loses its content here, before the first write, and keeps its own mode; the
    // umask may narrow a new file's mode.
    descriptor_ =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(mode));
    return descriptor_ >= 0;
}

long long PosixFile::ReadFully(void* buffer, std::size_t count) noexcept {
    return ReadInParts(buffer, count, [this](unsigned char* target, std::size_t left, std::size_t) {
        return ::read(descriptor_, target, left);
    });
}

long long PosixFile::ReadFullyAt(void* buffer, std::size_t count,
                                 long long position) const noexcept {
    return ReadInParts(
        buffer, count, [this, position](unsigned char* target, std::size_t left, std::size_t done) {
            // After a short read the offset advances with the buffer: from position 100 with 40
            // bytes done, the next read starts at 140.
            return ::pread(descriptor_, target, left,
                           static_cast<off_t>(position + static_cast<long long>(done)));
        });
}

bool PosixFile::WriteAll(const void* bytes, std::size_t count) noexcept {
    const auto* source = static_cast<const unsigned char*>(bytes);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t put = ::write(descriptor_, source + done, count - done);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Part of the bytes may already be in the file.
            return false;
        }
        // Without progress the loop would never end, so a zero write counts as a failure.
        if (put == 0) {
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

long long PosixFile::Length() const noexcept {
    struct stat status {};
    if (descriptor_ < 0 || ::fstat(descriptor_, &status) != 0) {
        return -1;
    }
    return static_cast<long long>(status.st_size);
}

bool PosixFile::Sync() noexcept {
    return descriptor_ >= 0 && ::fsync(descriptor_) == 0;
}

bool PosixFile::Close() noexcept {
    // Closing twice is harmless, which lets the openings, the move and the destructor call this
    // unconditionally.
    if (descriptor_ < 0) {
        return true;
    }
    // The member becomes -1 before the result is known, so a failed close is not tried again on a
    // number that the system may have given to another file.
    const int result = ::close(std::exchange(descriptor_, -1));
    return result == 0;
}

}  // namespace safe
