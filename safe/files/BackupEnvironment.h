// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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

// Where the local time comes from; tests give a fixed one.
using Clock = std::function<LocalTime()>;

// The backup copy's file name "ddMMyyyy-hhmmss.vlt", hour on the 12-hour clock (01 to 12).
[[nodiscard]] std::string BackupFileName(const LocalTime& time);
// True for the name of a backup copy: "ddMMyyyy-hhmmss.vlt", or with a suffix "-2", "-3", ...
// before ".vlt" when that name was taken.
[[nodiscard]] bool IsBackupFileName(std::string_view name);
// The local time as the backup index records it, "yyyy-MM-dd HH:mm:ss" on the 24-hour clock.
[[nodiscard]] std::string IndexTime(const LocalTime& time);

}  // namespace safe
