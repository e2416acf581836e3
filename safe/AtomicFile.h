#pragma once

#include <cstddef>
#include <filesystem>

#include "safe/PosixFile.h"

namespace safe {

// Replaces a file all at once: the content goes to a temporary file (mode 0600) in the target's
// folder, and only Commit renames it over the target. Until then, and whenever anything fails,
// the previous file stays exactly as it was.
class AtomicFile final {
  public:
    // Whether Commit waits until the content has reached the device.
    enum class Durability { Synced, Unsynced };

    AtomicFile() noexcept = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile();

    // Starts a replacement of target (a link is followed, so the link itself stays); 0 or -1.
    [[nodiscard]] int Open(const std::filesystem::path& target);
    // Appends bytes to the new content; 0, or -1 on any error, after which Commit fails.
    [[nodiscard]] int Write(const void* bytes, std::size_t count) noexcept;
    // Appends the rest of an open source file, copied inside the kernel where it can be; 0 or -1.
    [[nodiscard]] int CopyFrom(PosixFile& source) noexcept;
    // Puts the new content in place: an existing target's mode is kept, a new one gets 0600.
    // 0, or -1 with the temporary file removed and the target untouched.
    [[nodiscard]] int Commit(Durability durability = Durability::Synced);
    // Drops the new content and removes the temporary file.
    void Discard() noexcept;
    // True between Open and Commit or Discard.
    [[nodiscard]] bool IsOpen() const noexcept { return file_.IsOpen(); }
    // Bytes written so far.
    [[nodiscard]] long long Written() const noexcept { return written_; }

  private:
    PosixFile file_;
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    long long written_ = 0;
    bool failed_ = false;
};

}  // namespace safe
