// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Arguments.h"

#include <string_view>

#include "cli/Text.h"

namespace cli {
namespace {

// Turns the argument list into an Invocation. A leading word names the command; a single pass then
// sorts the rest into operands and options, looking each option up in a table, testing it against
// the command's own mask, recording its bit in given and passing a value on to TakeValue. Rules
// between options wait for CheckCombination, after the pass, so the order on the command line does
// not matter to them. The first error ends the work, and the Invocation returned beside it may be
// half filled.
struct OptionName {
    std::string_view name;
    OptionBit bit;
    bool takesValue;
};

// The -o and --output spellings share one bit, so later code need not know which was used. An
// entry marked as taking a value also needs a case in TakeValue, whose default accepts the value
// without storing it.
constexpr OptionName kOptionNames[] = {
    {"--type", kOptType, true},
    {"--json", kOptJson, false},
    {"--field", kOptField, true},
    {"--index", kOptIndex, true},
    {"--code", kOptCode, false},
    {"--no-code", kOptNoCode, false},
    {"--strong", kOptStrong, false},
    {"--legacy", kOptLegacy, false},
    {"--format", kOptFormat, true},
    {"-o", kOptOutput, true},
    {"--output", kOptOutput, true},
    {"--password-fd", kOptPasswordFd, true},
    {"--accept-weaker-form", kOptAcceptWeaker, false},
    {"--prune", kOptPrune, true},
    {"--prune-weak", kOptPruneWeak, false},
    {"--raw-csv", kOptRawCsv, false},
    {"--wait", kOptWait, true},
};

// Compares whole names, so a shortened --out is not found. The pointer leads into the constant
// table and stays valid.
const OptionName* FindOption(std::string_view name) {
    for (const OptionName& option : kOptionNames) {
        if (option.name == name) {
            return &option;
        }
    }
    return nullptr;
}

// Stores an option's value; an empty result means it fitted.
std::string TakeValue(Invocation& invocation, OptionBit bit, const std::string& value) {
    switch (bit) {
        case kOptType:
            invocation.type = value;
            return {};
        case kOptFormat:
            invocation.format = value;
            return {};
        case kOptOutput:
            invocation.output = value;
            // Catches both --output= and an empty argument after -o. An empty type or format
            // passes here.
            return value.empty() ? "-o needs a file name" : std::string();
        case kOptField:
        case kOptIndex: {
            const std::optional<int> number = ParseCount(value);
            // Fields and positions count from 1, which keeps the default 0 in Invocation distinct
            // from any number given.
            if (!number || *number < 1) {
                return std::string(bit == kOptField ? "--field" : "--index") +
                       " needs a number from 1";
            }
            (bit == kOptField ? invocation.field : invocation.index) = *number;
            return {};
        }
        case kOptPrune: {
            const std::optional<int> number = ParseCount(value);
            // A zero is an error here, not a request to remove every copy.
            if (!number || *number < 1) {
                return "--prune needs a number of copies from 1";
            }
            invocation.prune = *number;
            return {};
        }
        case kOptWait: {
            const std::optional<int> seconds = ParseCount(value);
            // Zero is allowed, unlike for the counts above: --wait 0 tries the lock once.
            if (!seconds) {
                return "--wait needs a number of seconds";
            }
            invocation.waitSeconds = *seconds;
            return {};
        }
        case kOptPasswordFd: {
            const std::optional<int> number = ParseCount(value);
            // Descriptor 0 is standard input, so there is no lower bound of 1 here.
            if (!number) {
                return "--password-fd needs a descriptor number";
            }
            invocation.passwordFd = *number;
            return {};
        }
        default:
            return {};
    }
}

// Needs a non-null command, which ParseArguments ensures by returning earlier without one. The
// first broken rule gives the message.
std::string CheckCombination(const Invocation& invocation) {
    const CommandSpec& command = *invocation.command;
    const auto count = static_cast<int>(invocation.operands.size());
    // A negative operandCount marks optional operands, as help has. For show, with a count of 2, a
    // lone SAFE gives 1 and is refused.
    if (command.operandCount >= 0 && count != command.operandCount) {
        return std::string(command.name) + " takes " + std::string(command.operands) +
               " (see varnholt-cli " + std::string(command.name) + " --help)";
    }
    if (command.operandCount < 0 && count > 1) {
        return "help takes at most one command name";
    }
    if (invocation.Has(kOptField) && invocation.Has(kOptJson)) {
        return "--field and --json exclude each other";
    }
    if (invocation.Has(kOptCode) && invocation.Has(kOptNoCode)) {
        return "--code and --no-code exclude each other";
    }
    // The two sides are equal when neither option is given and when both are, so this one test
    // leaves exactly one of them.
    if (command.name == "convert" && invocation.Has(kOptStrong) == invocation.Has(kOptLegacy)) {
        return "convert takes one of --strong and --legacy";
    }
    if (command.name == "new" && invocation.Has(kOptStrong) && invocation.Has(kOptLegacy)) {
        return "new takes at most one of --strong and --legacy";
    }
    // With --json the entry object read later can name the type itself.
    if (command.name == "add" && !invocation.Has(kOptType) && !invocation.Has(kOptJson)) {
        return "add needs --type NAME";
    }
    if (command.name == "restore" && !invocation.Has(kOptOutput)) {
        return "restore needs -o FILE";
    }
    if (invocation.Has(kOptJson) && (invocation.Has(kOptPrune) || invocation.Has(kOptPruneWeak))) {
        return "--json lists the copies; --prune and --prune-weak exclude it";
    }
    if (command.name == "export" && !invocation.Has(kOptFormat)) {
        return std::string(command.name) + " needs --format";
    }
    return {};
}

}  // namespace

// A repeated option overwrites its earlier value: --field 1 --field 2 leaves 2.
Invocation ParseArguments(const std::vector<std::string>& arguments, std::string& error) {
    Invocation invocation;
    error.clear();
    std::size_t i = 0;
    // The command must come first. In "--json ls SAFE" the command is still null when --json is
    // looked up, so the option is refused.
    if (i < arguments.size() && !arguments[i].empty() && arguments[i][0] != '-') {
        invocation.command = FindCommand(arguments[i]);
        if (invocation.command == nullptr) {
            error = "unknown command \"" + arguments[i] + "\" (see varnholt-cli --help)";
            return invocation;
        }
        ++i;
    }
    bool optionsEnded = false;
    for (; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A lone "-" and an empty argument count as operands. After "--" so does everything else,
        // which lets a title begin with a dash.
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
            invocation.operands.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument == "--help" || argument == "-h") {
            invocation.help = true;
            continue;
        }
        if (argument == "--version" && invocation.command == nullptr) {
            invocation.version = true;
            continue;
        }
        // Splits at the first equals sign: --output=a=b gives the name --output and the value a=b.
        // Without one, substr takes the whole argument.
        const std::size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const OptionName* option = FindOption(name);
        if (option == nullptr || invocation.command == nullptr ||
            (invocation.command->options & option->bit) == 0) {
            error =
                "unknown option " + name +
                (invocation.command == nullptr ? std::string()
                                               : " for " + std::string(invocation.command->name));
            return invocation;
        }
        invocation.given |= option->bit;
        if (!option->takesValue) {
            if (equals != std::string::npos) {
                error = name + " takes no value";
                return invocation;
            }
            continue;
        }
        std::string value;
        if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // Takes the next argument whatever it looks like, so "-o --json" names a file --json.
            value = arguments[++i];
        } else {
            error = name + " needs a value";
            return invocation;
        }
        error = TakeValue(invocation, option->bit, value);
        if (!error.empty()) {
            return invocation;
        }
    }
    // Help skips the combination checks, so "show --help" works without operands.
    if (invocation.help || invocation.command == nullptr) {
        if (invocation.command == nullptr && !invocation.operands.empty()) {
            error = "no command given (see varnholt-cli --help)";
        }
        return invocation;
    }
    error = CheckCombination(invocation);
    return invocation;
}

}  // namespace cli
