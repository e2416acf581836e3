// SPDX-License-Identifier: GPL-3.0-or-later
#include "TempFolder.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testing_support {

// Makes a uniquely named folder for one test and sets up an environment that points to it, with
// helpers to read, write and inspect files. The folder must exist before the environment refers to
// it, and the destructor removes it with its content.
TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "core_tests.XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    path_ = pattern;
    environment_.documentsFolder = path_;
    environment_.keyCost = safe::MinimalKeyCost();
    SetTime({2003, 12, 21, 13, 30, 5});
}

TempFolder::~TempFolder() {
    // Taking an error code keeps a failed removal from throwing out of the destructor.
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

std::vector<std::string> TempFolder::FileNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(folder, error)) {
        names.push_back(item.path().filename().string());
    }
    // Directory order is unspecified, and tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

void TempFolder::SetTime(const safe::LocalTime& time) {
    // Captures a copy, since callers pass temporaries.
    environment_.clock = [time] { return time; };
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

unsigned ModeOf(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        // A failed stat also gives 0.
        return 0;
    }
    return status.st_mode & 07777;
}

}  // namespace testing_support
