// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

#include "safe/memory/Secret.h"

namespace cli {

// Reads lines from a descriptor one byte at a time, so that two readers of one descriptor (the
// values and the passwords of a script on standard input) never take each other's bytes.
class LineReader final {
  public:
    // Lines from the descriptor, which stays open.
    explicit LineReader(int descriptor) noexcept : descriptor_(descriptor) {}
    // The next line without its line feed (a carriage return before it is dropped too). False
    // at the end of the input when nothing was read, or on a read error.
    [[nodiscard]] bool ReadLine(safe::SecretBytes& line);
    // Everything left; false on a read error.
    [[nodiscard]] bool ReadAll(safe::SecretBytes& all);
    // True when the descriptor is a terminal.
    [[nodiscard]] bool IsTerminal() const noexcept;

  private:
    int descriptor_;
};

// Where passwords and codes come from: the terminal, read without echo, or the lines of a
// descriptor given with --password-fd. Never the command line.
class SecretSource final {
  public:
    // Secrets from the terminal, or from passwordFd when it is given.
    explicit SecretSource(std::optional<int> passwordFd) noexcept : passwordFd_(passwordFd) {}

    // The outcome of asking: kTooLong for a line of more than 64 KiB.
    enum class Result { kGot, kNoSource, kNotText, kMismatch, kTooLong };
    // Asks once with the prompt (a terminal shows it, a descriptor is just read). The line ends
    // at its line feed; one carriage return before it is dropped.
    [[nodiscard]] Result Ask(std::string_view prompt, safe::SecretText& secret);
    // Asks for a new secret: twice on a terminal (both must match), once from a descriptor.
    [[nodiscard]] Result AskNew(std::string_view prompt, safe::SecretText& secret);
    // True when secrets come from a descriptor.
    [[nodiscard]] bool FromDescriptor() const noexcept { return passwordFd_.has_value(); }

  private:
    [[nodiscard]] Result ReadFromTerminal(std::string_view prompt, safe::SecretText& secret);
    [[nodiscard]] Result ReadFromDescriptor(safe::SecretText& secret);

    std::optional<int> passwordFd_;
};

}  // namespace cli
