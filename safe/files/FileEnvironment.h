// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>

#include "safe/files/AtomicFile.h"
#include "safe/files/BackupEnvironment.h"

namespace safe {

// What the file functions take from their caller instead of from the process: where backup
// copies go, the time they are named by, how many of them are kept and whether a save waits for
// the device. The default makes no backup copies, uses the system's local time and syncs.
struct FileEnvironment {
    // The user's documents folder, which holds the backup folder; empty: no backup copies.
    std::filesystem::path documentsFolder;
    // The time backup copies are named by; empty: the system's local time.
    Clock clock;
    // How many copies of each safe a new copy leaves (the newest ones); 0 keeps all.
    std::size_t backupRetention = 0;
    // Whether a save waits until its bytes have reached the device before it reports success;
    // only a caller that may lose what it writes, such as a fuzzer, turns it off.
    bool durable = true;
    // For tests: every flush of a save to the device fails, as a failing device makes it fail.
    bool flushesFail = false;

    // The folder of the backup copies, "vlt_backup" in the documents folder; empty when none.
    [[nodiscard]] std::filesystem::path BackupFolder() const;
    // The current local time from the clock.
    [[nodiscard]] LocalTime Now() const;
    // Commits a save's file as this environment says: synced when durable. AtomicFile::Commit's
    // result.
    [[nodiscard]] int Commit(AtomicFile& file) const;
};

}  // namespace safe
