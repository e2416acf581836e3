#include "safe/files/BackupEnvironment.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <utility>

namespace safe {
namespace {

std::filesystem::path& DocumentsSetting() {
    static std::filesystem::path folder;
    return folder;
}

Clock& ClockSetting() {
    static Clock clock;
    return clock;
}

LocalTime SystemLocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    LocalTime time;
    if (localtime_r(&now, &parts) == nullptr) {
        return time;
    }
    time.year = parts.tm_year + 1900;
    time.month = parts.tm_mon + 1;
    time.day = parts.tm_mday;
    time.hour = parts.tm_hour;
    time.minute = parts.tm_min;
    time.second = parts.tm_sec;
    return time;
}

}  // namespace

void SetDocumentsFolder(std::filesystem::path folder) {
    DocumentsSetting() = std::move(folder);
}

std::filesystem::path DocumentsFolder() {
    return DocumentsSetting();
}

std::filesystem::path BackupFolder() {
    const std::filesystem::path& documents = DocumentsSetting();
    if (documents.empty()) {
        return {};
    }
    return documents / "vlt_backup";
}

void SetClock(Clock clock) {
    ClockSetting() = std::move(clock);
}

LocalTime Now() {
    const Clock& clock = ClockSetting();
    return clock ? clock() : SystemLocalTime();
}

std::string BackupFileName(const LocalTime& time) {
    // The 12-hour clock without a marker: 00:15 and 12:15 give the same name, as they always did.
    const int hour12 = time.hour % 12 == 0 ? 12 : time.hour % 12;
    std::array<char, 96> name{};
    std::snprintf(name.data(), name.size(), "%02d%02d%04d-%02d%02d%02d.vlt", time.day, time.month,
                  time.year, hour12, time.minute, time.second);
    return name.data();
}

}  // namespace safe
