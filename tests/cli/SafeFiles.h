// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace cli_test {

// A fresh folder for one test, which is also the tool's home; removed afterwards.
class Workspace final {
  public:
    Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;
    ~Workspace();

    // The folder itself.
    [[nodiscard]] const std::filesystem::path& home() const { return root_; }
    // A path inside it.
    [[nodiscard]] std::filesystem::path operator/(const std::string& name) const {
        return root_ / name;
    }
    // The backup folder the tool writes to (inside the documents folder).
    [[nodiscard]] std::filesystem::path Backups() const { return root_ / "Documents/vlt_backup"; }
    // Stores the program's language setting (0 "us", 1 "de").
    void SetLanguage(int index) const;

  private:
    std::filesystem::path root_;
};

// An entry as the tests state it: type index, code and values.
struct SampleEntry {
    int type = 0;
    std::u16string code;
    std::vector<std::u16string> values;

    bool operator==(const SampleEntry& other) const = default;
};
// Prints an entry readably in failure messages.
void PrintTo(const SampleEntry& entry, std::ostream* out);

// Writes a safe through the core's save, as the program would.
void WriteSafe(const std::filesystem::path& path, const std::vector<SampleEntry>& entries,
               const std::u16string& password);

// A safe read back through the core's load path, as the program opens it.
struct LoadedSafe {
    int status = -1;
    std::u16string password;
    std::vector<SampleEntry> entries;
};
// A strong safe is read with strongPassword, which is then the password given back.
[[nodiscard]] LoadedSafe LoadSafe(const std::filesystem::path& path,
                                  const std::u16string& strongPassword = {});

// The four bytes a file starts with.
[[nodiscard]] std::string MagicOf(const std::filesystem::path& path);
// The whole content of a file.
[[nodiscard]] std::vector<std::uint8_t> BytesOf(const std::filesystem::path& path);
// Writes text to a file, replacing it.
void WriteText(const std::filesystem::path& path, const std::string& text);
// The text of a file.
[[nodiscard]] std::string TextOf(const std::filesystem::path& path);
// Names of the files in a folder; empty when it does not exist.
[[nodiscard]] std::vector<std::string> FilesIn(const std::filesystem::path& folder);
// UTF-8 of a UTF-16 text without lone surrogates.
[[nodiscard]] std::string Utf8(const std::u16string& text);

}  // namespace cli_test
