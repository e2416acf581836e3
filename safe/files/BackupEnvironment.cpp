// SPDX-License-Identifier: GPL-3.0-or-later
#include "safe/files/BackupEnvironment.h"

#include <array>
#include <cstdio>

namespace safe {
namespace {

// Formats a local time as a backup file name or as index text, and recognises such file names by
// their shape. The index relies on IsBackupFileName both when it reads a line and before it
// deletes a file.
bool IsDigits(std::string_view text) {
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string BackupFileName(const LocalTime& time) {
    // The 12-hour clock without a marker: 00:15 and 12:15 give the same name, as they always did.
    const int hour12 = time.hour % 12 == 0 ? 12 : time.hour % 12;
    // Six ints of at most 11 characters each, plus separators and extension, fit into 96 even when
    // a field is out of range.
    std::array<char, 96> name{};
    std::snprintf(name.data(), name.size(), "%02d%02d%04d-%02d%02d%02d.vlt", time.day, time.month,
                  time.year, hour12, time.minute, time.second);
    return name.data();
}

bool IsBackupFileName(std::string_view name) {
    constexpr std::string_view kExtension = ".vlt";
    constexpr std::size_t kPlainSize = 15;  // "ddMMyyyy-hhmmss"
    // A suffix beyond this many digits is no name this program gives.
    constexpr std::size_t kLongestSuffix = 9;
    if (name.size() < kPlainSize + kExtension.size() ||
        name.substr(name.size() - kExtension.size()) != kExtension) {
        return false;
    }
    const std::string_view stem = name.substr(0, name.size() - kExtension.size());
    // Only the shape is checked, not the calendar: "99999999-999999.vlt" passes.
    if (!IsDigits(stem.substr(0, 8)) || stem[8] != '-' || !IsDigits(stem.substr(9, 6))) {
        return false;
    }
    if (stem.size() == kPlainSize) {
        return true;
    }
    const std::string_view suffix = stem.substr(kPlainSize);
    // The suffix needs a dash and 1 to 9 digits without a leading zero: "-2" and "-10" pass, "-02"
    // does not.
    if (suffix.size() < 2 || suffix.size() > 1 + kLongestSuffix || suffix[0] != '-' ||
        !IsDigits(suffix.substr(1)) || suffix[1] == '0') {
        return false;
    }
    // Numbering starts at 2, since the first copy of a name has no suffix.
    return suffix != "-1";
}

std::string IndexTime(const LocalTime& time) {
    std::array<char, 96> text{};
    std::snprintf(text.data(), text.size(), "%04d-%02d-%02d %02d:%02d:%02d", time.year, time.month,
                  time.day, time.hour, time.minute, time.second);
    return text.data();
}

}  // namespace safe
