// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string_view>

#include "safe/files/AtomicFile.h"
#include "safe/memory/Secret.h"

namespace cli {

// Where a command's output goes: a descriptor (standard output) or a file replaced atomically.
// Text collects in a wiped buffer that is handed on in large pieces.
class Output final {
  public:
    // Output to an open descriptor, which stays open.
    explicit Output(int descriptor) noexcept : descriptor_(descriptor) {}
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    ~Output();

    // Starts replacing the file (mode 0600 when new); false when it cannot be started.
    [[nodiscard]] bool OpenFile(const std::filesystem::path& path);
    // The buffer to append to; Pass hands it on once it is large.
    [[nodiscard]] safe::SecretBytes& buffer() noexcept { return buffer_; }
    // Appends ASCII or UTF-8 bytes.
    void Put(std::string_view bytes);
    // Appends a text for reading in a terminal, escaped as AppendForTerminal does, so that no
    // text can steer the terminal or show itself reversed.
    void PutText(std::u16string_view text);
    // Hands the buffer on when it has grown large.
    void Pass();
    // Hands everything on and, for a file, puts it in place; false when anything failed.
    [[nodiscard]] bool Finish();

  private:
    void Send();

    int descriptor_;
    safe::AtomicFile file_;
    safe::SecretBytes buffer_;
    bool failed_ = false;
};

// One-line messages on standard error: "varnholt-cli: FILE: message".
class Diagnostics final {
  public:
    // Messages go to the descriptor.
    explicit Diagnostics(int descriptor) noexcept : descriptor_(descriptor) {}
    // A message about a file. Names and messages are escaped as ForMessage does.
    void Report(const std::filesystem::path& file, std::string_view message) const;
    // A message about no file in particular.
    void Report(std::string_view message) const;
    // A prompt for typed input (no prefix, no line end), escaped as a message is.
    void Prompt(std::string_view text) const;

  private:
    int descriptor_;
};

}  // namespace cli
