// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

#include "safe/files/AtomicFile.h"
#include "safe/files/FileEnvironment.h"
#include "safe/files/PosixFile.h"

namespace safe {

// The file stream of the enciphered safe files. Every opening first copies the existing file into
// the backup folder of the stream's environment, which also says whether a commit syncs. Writing is
// all or nothing: OpenWrite starts a replacement, Write appends to it, Commit puts it in place;
// Close (or destruction) without Commit leaves the old file as it was.
class SafeStream final {
  public:
    // What the stream was opened for; a new or failed stream reads.
    enum Mode : std::int32_t { kReading = 0, kWriting = 1 };

    // A stream in the default environment: no backup copies, synced commits.
    SafeStream() noexcept = default;
    // A stream whose openings and commits follow the environment.
    explicit SafeStream(FileEnvironment environment) : environment_(std::move(environment)) {}
    SafeStream(const SafeStream&) = delete;
    SafeStream& operator=(const SafeStream&) = delete;
    ~SafeStream();

    // Whether an opening makes the backup copy itself or the caller makes it at the same time.
    enum class Backup { kMake, kMadeBeside };

    // Makes a backup copy (unless made beside), then opens the file for reading; 0 or -1.
    [[nodiscard]] int OpenRead(const std::filesystem::path& path, Backup backup = Backup::kMake);
    // Reads from a file the caller opened once (and, when it keeps copies, copies beside), at
    // its start, named path; makes no backup copy. 0, or -1 when file is not open.
    [[nodiscard]] int OpenRead(const std::filesystem::path& path, PosixFile file);
    // Makes a backup copy (unless made beside), then starts replacing the file; 0 or -1.
    [[nodiscard]] int OpenWrite(const std::filesystem::path& path, Backup backup = Backup::kMake);
    // Reads up to count bytes; the bytes delivered (0 at the end), -1 when writing or on an error.
    [[nodiscard]] long long Read(void* buffer, std::size_t count) noexcept;
    // Appends bytes to the new content; 0, or -1 when not writing or when the write failed.
    [[nodiscard]] int Write(const void* bytes, std::size_t count) noexcept;
    // Puts the written content in place and closes the stream; 0, or -1 leaving the old file.
    [[nodiscard]] int Commit();
    // The open file's length in bytes (while writing: the bytes written so far); -1 when closed.
    [[nodiscard]] long long Length() const noexcept;
    // The file being read; closed while writing or closed.
    [[nodiscard]] const PosixFile& file() const noexcept { return reader_; }
    // Closes the stream; uncommitted writing is discarded.
    void Close() noexcept;
    // Reading or writing.
    [[nodiscard]] Mode mode() const noexcept { return mode_; }
    // The path of the open file; empty while closed.
    [[nodiscard]] const std::filesystem::path& path() const noexcept { return path_; }
    // The file name, in the backup folder, of the copy the last opening made; empty for none.
    [[nodiscard]] const std::string& backupName() const noexcept { return backupName_; }

    // Copies an existing file into the environment's backup folder as "ddMMyyyy-hhmmss.vlt" (a
    // taken name gets "-2", "-3", ...: a copy never replaces another), then applies its
    // retention, unless a copy of the same safe with the same bytes is there already; 1 when the
    // folder holds the copy, its name then in madeName when given, 0 otherwise (no such file, no
    // documents folder, a file already in the backup folder, copy failed).
    static int MakeBackupCopy(const std::filesystem::path& path, const FileEnvironment& environment,
                              std::string* madeName = nullptr);
    // The same for a file open for reading: the copy holds that descriptor's bytes (read through
    // a second opening of the same file, with an offset of its own), named and indexed as a copy
    // of path, so that a file renamed over path meanwhile is not what is kept.
    static int MakeBackupCopyOf(const PosixFile& file, const std::filesystem::path& path,
                                const FileEnvironment& environment,
                                std::string* madeName = nullptr);
    // Moves a regular file (a sync engine's conflict copy) into the environment's backup folder
    // as a copy of the safe, indexed as such: copied first (unless a copy of the safe with the
    // same bytes is there already), removed only once the copy is there. True when moved.
    static bool MoveToBackupFolder(const std::filesystem::path& file,
                                   const std::filesystem::path& safe,
                                   const FileEnvironment& environment,
                                   std::string* madeName = nullptr);

  private:
    FileEnvironment environment_;
    Mode mode_ = kReading;
    PosixFile reader_;
    AtomicFile writer_;
    std::filesystem::path path_;
    std::string backupName_;
};

}  // namespace safe
