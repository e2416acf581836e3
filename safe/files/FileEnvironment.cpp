// SPDX-License-Identifier: GPL-3.0-or-later
#include "safe/files/FileEnvironment.h"

#include <ctime>

namespace safe {
namespace {

LocalTime SystemLocalTime() {
    // A failed conversion returns the default-constructed LocalTime, with none of the fields set
    // here.
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    LocalTime time;
    if (localtime_r(&now, &parts) == nullptr) {
        return time;
    }
    // std::tm counts years from 1900 and months from 0, so 124 and 1 become 2024 and 2.
    time.year = parts.tm_year + 1900;
    time.month = parts.tm_mon + 1;
    time.day = parts.tm_mday;
    time.hour = parts.tm_hour;
    time.minute = parts.tm_min;
    time.second = parts.tm_sec;
    return time;
}

}  // namespace

std::filesystem::path FileEnvironment::BackupFolder() const {
    // Joining an empty path would give the relative "vlt_backup", a folder under the working
    // directory.
    if (documentsFolder.empty()) {
        return {};
    }
    return documentsFolder / "vlt_backup";
}

LocalTime FileEnvironment::Now() const {
    return clock ? clock() : SystemLocalTime();
}

int FileEnvironment::Commit(AtomicFile& file) const {
    // Set before the commit starts, since the commit does the flushing.
    if (flushesFail) {
        file.FailFlushes();
    }
    return file.Commit(durable ? AtomicFile::Durability::kSynced
                               : AtomicFile::Durability::kUnsynced);
}

}  // namespace safe
