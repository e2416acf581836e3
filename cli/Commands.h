// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace cli {

// The options a command may take, as bits.
enum OptionBit : std::uint32_t {
    kOptType = 1U << 0,
    kOptJson = 1U << 1,
    kOptField = 1U << 2,
    kOptIndex = 1U << 3,
    kOptCode = 1U << 4,
    kOptNoCode = 1U << 5,
    kOptStrong = 1U << 6,
    kOptLegacy = 1U << 7,
    kOptFormat = 1U << 8,
    kOptOutput = 1U << 9,
    kOptPasswordFd = 1U << 10,
    kOptAcceptWeaker = 1U << 11,
    kOptPrune = 1U << 12,
    kOptPruneWeak = 1U << 13,
    kOptWait = 1U << 14,
    kOptRawCsv = 1U << 15,
};

// What the help and the man page say about one option.
struct OptionHelp {
    OptionBit bit;
    std::string_view spelling;  // "--type NAME"
    std::string_view text;
};

// One command of varnholt-cli: its name, operands, options and help.
struct CommandSpec {
    std::string_view name;
    std::string_view operands;  // "SAFE TITLE"
    int operandCount;
    std::uint32_t options;
    bool changesSafe;  // changing commands make backup copies; reading ones never do
    std::string_view summary;
    std::string_view details;
};

// What the help and the man page say about "--", after which every argument is an operand.
inline constexpr std::string_view kEndOfOptionsHelp =
    "ends the options: every argument after it is an operand, also one that begins with - "
    "(show SAFE -- -dash)";
// What the help and the man page say about text from a safe or a file in the output.
inline constexpr std::string_view kEscapesHelp =
    "Text from a safe or a file is printed with control characters (C0, DEL, C1), bytes that "
    "are not UTF-8 and the bidirectional controls U+202A to U+202E and U+2066 to U+2069 as "
    "escapes (\\t, \\n, \\r, \\xHH, \\uHHHH), so that none can steer the terminal or show a "
    "text reversed; --json output and exports hold every text exactly.";

// Every command, in the order the help lists them.
[[nodiscard]] std::span<const CommandSpec> AllCommands();
// Every option, in the order the help lists them.
[[nodiscard]] std::span<const OptionHelp> AllOptions();
// The command of that name; nullptr when there is none.
[[nodiscard]] const CommandSpec* FindCommand(std::string_view name);

}  // namespace cli
