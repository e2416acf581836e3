// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace exchange {

// The file an export writes, which holds every secret unprotected: never written through a
// symbolic link, always mode 0600 whatever it replaces. The content goes to an unnamed file
// beside the target (a named one, mode 0600, where the file system lacks them), which gets a
// name at the commit and is renamed over the target, so a failed export leaves the previous file
// as it was.
class ExportFile final {
  public:
    // How starting an export file went.
    enum class Start { kStarted, kLink, kFailed };

    ExportFile() noexcept = default;
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;
    ~ExportFile();

    // Starts writing target: kLink when target is a symbolic link, kFailed when it is no
    // regular file or its folder takes no new file.
    [[nodiscard]] Start Open(const std::filesystem::path& target);
    // The descriptor of the new content while open, -1 otherwise.
    [[nodiscard]] int Descriptor() const noexcept { return descriptor_; }
    // Appends bytes to the new content; false on any error.
    [[nodiscard]] bool Write(const void* bytes, std::size_t count) noexcept;
    // Puts the new content in place; false, with the target untouched, when anything failed.
    [[nodiscard]] bool Commit();
    // Drops the new content.
    void Discard() noexcept;

  private:
    // The name pattern of the temporary file beside the target, "XXXXXX" still to be filled.
    [[nodiscard]] std::string TemporaryPattern() const;

    int descriptor_ = -1;
    std::filesystem::path target_;
    std::filesystem::path temporary_;
};

}  // namespace exchange
