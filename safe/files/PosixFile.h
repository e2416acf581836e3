// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace safe {

// An owned POSIX file descriptor with whole-buffer reads and writes that retry short transfers.
class PosixFile final {
  public:
    PosixFile() noexcept = default;
    explicit PosixFile(int descriptor) noexcept : descriptor_(descriptor) {}
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;
    PosixFile(PosixFile&& other) noexcept;
    PosixFile& operator=(PosixFile&& other) noexcept;
    ~PosixFile();

    // Opens an existing regular file for reading without ever blocking (a FIFO, a device or a
    // folder is refused); false when it cannot be opened.
    [[nodiscard]] bool OpenForReading(const std::filesystem::path& path) noexcept;
    // Creates or empties a file for writing; a new file gets the given mode.
    [[nodiscard]] bool OpenForWriting(const std::filesystem::path& path, unsigned mode) noexcept;
    // True while a descriptor is held.
    [[nodiscard]] bool IsOpen() const noexcept { return descriptor_ >= 0; }
    // The descriptor, -1 when closed.
    [[nodiscard]] int Descriptor() const noexcept { return descriptor_; }
    // Reads until count bytes arrived or the file ended; the bytes delivered, -1 on an error.
    [[nodiscard]] long long ReadFully(void* buffer, std::size_t count) noexcept;
    // Reads like ReadFully from the given position without moving the file's own offset, so
    // that a reader of the same descriptor goes on where it was.
    [[nodiscard]] long long ReadFullyAt(void* buffer, std::size_t count,
                                        long long position) const noexcept;
    // Writes all count bytes; false on any error (a full disk, a size limit, a vanished device).
    [[nodiscard]] bool WriteAll(const void* bytes, std::size_t count) noexcept;
    // The file's length in bytes, -1 when it cannot be told.
    [[nodiscard]] long long Length() const noexcept;
    // Flushes the file's data to the device.
    [[nodiscard]] bool Sync() noexcept;
    // Closes the descriptor; false when closing reported an error (lost delayed writes).
    bool Close() noexcept;

  private:
    int descriptor_ = -1;
};

}  // namespace safe
