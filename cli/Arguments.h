// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/Commands.h"

namespace cli {

// A command line taken apart: the command, its operands and its options.
struct Invocation {
    const CommandSpec* command = nullptr;  // nullptr: general help or version
    std::vector<std::string> operands;
    bool help = false;
    bool version = false;
    std::uint32_t given = 0;  // the OptionBits given
    std::string type;
    std::string format;
    std::string output;
    int field = 0;
    int index = 0;
    int prune = 0;
    int waitSeconds = 30;  // how long a write waits for another writer's lock
    std::optional<int> passwordFd;

    // True when the option was given.
    [[nodiscard]] bool Has(OptionBit bit) const { return (given & bit) != 0; }
};

// Parses the arguments after the program name; an empty error means success.
[[nodiscard]] Invocation ParseArguments(const std::vector<std::string>& arguments,
                                        std::string& error);

}  // namespace cli
