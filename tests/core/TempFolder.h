// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "safe/forms/Environment.h"

namespace testing_support {

// A fresh folder per test with the environment of the test's safes: the folder serves as their
// documents folder, the clock is fixed, and strong safes take libsodium's smallest key cost, so
// that a test can open hundreds of them.
class TempFolder final {
  public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    // The folder itself.
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    // A path inside the folder.
    [[nodiscard]] std::filesystem::path operator/(const std::string& name) const {
        return path_ / name;
    }
    // The backup folder inside it.
    [[nodiscard]] std::filesystem::path Backups() const { return path_ / "vlt_backup"; }
    // Names of the files in a folder, sorted; empty when it does not exist.
    [[nodiscard]] static std::vector<std::string> FileNames(const std::filesystem::path& folder);
    // Sets the fixed time the backup names use.
    void SetTime(const safe::LocalTime& time);
    // The environment of the test's safes.
    [[nodiscard]] const safe::Environment& environment() const { return environment_; }
    // The environment of the test's safes, for a test to change.
    [[nodiscard]] safe::Environment& environment() { return environment_; }

  private:
    std::filesystem::path path_;
    safe::Environment environment_;
};

// The whole content of a file; empty when it cannot be read.
[[nodiscard]] std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);
// Writes bytes to a file, replacing it.
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
// The permission bits of a file.
[[nodiscard]] unsigned ModeOf(const std::filesystem::path& path);

}  // namespace testing_support
