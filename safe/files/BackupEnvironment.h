// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace safe {

// A local date and time as the backup names use it (month 1 to 12, hour 0 to 23).
struct LocalTime {
    int year = 0;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Where the local time comes from; tests set a fixed one.
using Clock = std::function<LocalTime()>;

// Sets the user's documents folder, which holds the backup folder. Until it is set, no backup
// copies are made: the core cannot ask the desktop where that folder is, so the program sets it
// at start-up.
void SetDocumentsFolder(std::filesystem::path folder);
// The documents folder as set; empty when none was set.
[[nodiscard]] std::filesystem::path DocumentsFolder();
// The folder of the backup copies, "vlt_backup" in the documents folder; empty when unset.
[[nodiscard]] std::filesystem::path BackupFolder();
// Sets the clock for backup names; an empty clock restores the system's local time.
void SetClock(Clock clock);
// The current local time from the clock.
[[nodiscard]] LocalTime Now();
// The backup copy's file name "ddMMyyyy-hhmmss.vlt", hour on the 12-hour clock (01 to 12).
[[nodiscard]] std::string BackupFileName(const LocalTime& time);
// True for the name of a backup copy: "ddMMyyyy-hhmmss.vlt", or with a suffix "-2", "-3", ...
// before ".vlt" when that name was taken.
[[nodiscard]] bool IsBackupFileName(std::string_view name);
// The local time as the backup index records it, "yyyy-MM-dd HH:mm:ss" on the 24-hour clock.
[[nodiscard]] std::string IndexTime(const LocalTime& time);

}  // namespace safe
