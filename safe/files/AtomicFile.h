// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "safe/files/PosixFile.h"

namespace safe {

// Replaces a file all at once. The content goes to an unnamed temporary file in the target's
// folder (O_TMPFILE; a named one, mode 0600, where the file system lacks it), which gets a name
// only at the commit and is then renamed over the target. Until then, and whenever anything
// fails, the previous file stays exactly as it was, and a crash leaves no copy of the content.
class AtomicFile final {
  public:
    // Whether Commit waits until the content has reached the device.
    enum class Durability { kSynced, kUnsynced };
    // Which temporary files of earlier, interrupted replacements Open removes from the folder:
    // those of the same target, or those of any backup copy ("ddMMyyyy-hhmmss.vlt", also with
    // a suffix).
    enum class Cleanup { kSameTarget, kAnyBackupCopy };

    AtomicFile() noexcept = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile();

    // Starts a replacement of target. A symbolic link is followed, also when it dangles, so the
    // link stays and its target is written. -1 when the target is not a regular file, is
    // read-only (its own mode bits, so also for root), or its folder cannot take a new file.
    [[nodiscard]] int Open(const std::filesystem::path& target,
                           Cleanup cleanup = Cleanup::kSameTarget);
    // Starts a new file for CommitAsNew: the name is taken as it stands, a link of that name
    // is not followed but only keeps the name taken. -1 when the folder cannot take a new file.
    [[nodiscard]] int OpenNew(const std::filesystem::path& target,
                              Cleanup cleanup = Cleanup::kSameTarget);
    // Appends bytes to the new content; 0, or -1 on any error, after which Commit fails.
    [[nodiscard]] int Write(const void* bytes, std::size_t count) noexcept;
    // Appends the rest of an open source file, copied inside the kernel where it can be; 0 or -1.
    [[nodiscard]] int CopyFrom(PosixFile& source) noexcept;
    // Puts the new content in place with mode 0600, also over a file that others could read.
    // 0 once the new content is in place; -1 only with the target untouched.
    [[nodiscard]] int Commit(Durability durability = Durability::kSynced);
    // After OpenNew: gives the new content the target's name without ever replacing a file: when
    // that name is taken, "NAME-2.EXT", "NAME-3.EXT", ... The name given goes to placedName; 0,
    // or -1 with nothing placed. The new file gets 0600.
    [[nodiscard]] int CommitAsNew(std::string& placedName,
                                  Durability durability = Durability::kSynced);
    // Drops the new content and removes any temporary file.
    void Discard() noexcept;
    // From now on every flush of this object's content fails, as a failing device makes it fail;
    // for tests.
    void FailFlushes() noexcept { flushesFail_ = true; }
    // True between Open and Commit or Discard.
    [[nodiscard]] bool IsOpen() const noexcept { return file_.IsOpen(); }
    // Bytes written so far.
    [[nodiscard]] long long Written() const noexcept { return written_; }

    // True when name is one this class gives the temporary file of a target named targetName.
    [[nodiscard]] static bool IsTemporaryOf(std::string_view name, std::string_view targetName);

  private:
    [[nodiscard]] int Start(const std::filesystem::path& resolved, Cleanup cleanup);
    [[nodiscard]] bool CreateTemporary();
    [[nodiscard]] bool NameTemporary();
    [[nodiscard]] bool PrepareCommit(bool synced);
    void SyncFolder() noexcept;

    PosixFile folder_;  // the target's folder (O_PATH), for every name operation
    PosixFile file_;
    std::string targetName_;
    std::string temporaryName_;  // empty while the temporary file has no name
    long long written_ = 0;
    long long handedToDisk_ = 0;  // bytes whose writeback was started
    bool failed_ = false;
    bool flushesFail_ = false;
};

}  // namespace safe
