// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Help.h"

#include <algorithm>
#include <string_view>

#ifndef VARNHOLT_VERSION
#error "VARNHOLT_VERSION must be the project's version"
#endif

namespace cli {
namespace {

// Counted in bytes and including the indent. Only Wrap applies it; usage lines and the command
// list are not wrapped.
constexpr std::size_t kWidth = 78;

// Wraps text at spaces to lines of at most kWidth columns, each starting with indent.
std::string Wrap(std::string_view text, std::string_view indent) {
    std::string out;
    std::string line(indent);
    while (!text.empty()) {
        // Splits at single spaces, so a second space in a row gives an empty word and is kept
        // inside a line.
        const std::size_t space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
        // The 1 is the joining space: a line of 70 takes a word of 7 (78) but not one of 8 (79).
        // The first test lets a word that is too long stand alone instead of leaving an empty line
        // before it.
        if (line.size() > indent.size() && line.size() + 1 + word.size() > kWidth) {
            out += line + '\n';
            line = indent;
        }
        if (line.size() > indent.size()) {
            line += ' ';
        }
        line += word;
    }
    // Writes the last, partly filled line; empty text gives an empty result.
    if (line.size() > indent.size()) {
        out += line + '\n';
    }
    return out;
}

std::string Padded(std::string_view text, std::size_t width) {
    std::string out(text);
    // At least one space always follows the text: at width 20, 15 characters get 5 spaces, and 20
    // characters grow to 21.
    out.resize(std::max(width, out.size() + 1), ' ');
    return out;
}

}  // namespace

// Wrapped by hand and ends both kinds of help. The numbers are typed out, so they must be kept in
// step with ExitStatus.
std::string ExitStatusHelp() {
    return "Exit status:\n"
           "  0  done\n"
           "  1  bad usage (also a title or index the safe does not hold)\n"
           "  2  wrong password or code\n"
           "  3  the file cannot be read or is damaged\n"
           "  4  the file cannot be written, or it changed since it was read and the change\n"
           "     cannot be merged (both changed the same entries), or its lock is another\n"
           "     user's or was held by another writer past --wait; nothing is written\n"
           "  5  the file is in a weaker form than before, or the file to merge with (the\n"
           "     safe replaced since it was read, or merge's OTHER) is in a weaker form than\n"
           "     the safe; nothing is written (see --accept-weaker-form)\n";
}

std::string GeneralHelp() {
    std::string out =
        "Usage: varnholt-cli COMMAND ARGUMENTS [OPTIONS]\n"
        "Works on Varnholt safe files in a terminal or a script.\n\nCommands:\n";
    for (const CommandSpec& command : AllCommands()) {
        // Summaries line up after two spaces and 20 columns; a longer name with operands pushes
        // its own summary to the right.
        out += "  " + Padded(std::string(command.name) + " " + std::string(command.operands), 20) +
               std::string(command.summary) + '\n';
    }
    out += '\n';
    // kEndOfOptionsHelp has no full stop of its own, so one is added here to end the sentence.
    out += Wrap(
        "Passwords and codes are read from the terminal without echo, or with "
        "--password-fd N from descriptor N; never from the command line. "
        "\"varnholt-cli COMMAND --help\" shows the help of a command; \"--\" " +
            std::string(kEndOfOptionsHelp) + ".",
        "");
    out += '\n';
    out += Wrap(kEscapesHelp, "");
    out += '\n';
    return out + ExitStatusHelp();
}

std::string CommandHelp(const CommandSpec& command) {
    std::string out =
        "Usage: varnholt-cli " + std::string(command.name) + " " + std::string(command.operands);
    for (const OptionHelp& option : AllOptions()) {
        // Options appear in the order of AllOptions, whatever the mask: options 5 (kOptType and
        // kOptField) skips kOptJson, since 5 & 2 is 0.
        if ((command.options & option.bit) != 0) {
            out += " [" + std::string(option.spelling) + "]";
        }
    }
    out += '\n';
    out += Wrap(command.summary, "");
    out += '\n';
    out += Wrap(command.details, "");
    // A command without options gets neither the heading nor the entry for "--".
    if (command.options != 0) {
        out += "\nOptions:\n";
        for (const OptionHelp& option : AllOptions()) {
            if ((command.options & option.bit) != 0) {
                out += "  " + std::string(option.spelling) + "\n" + Wrap(option.text, "      ");
            }
        }
        out += "  --\n" + Wrap(kEndOfOptionsHelp, "      ");
    }
    return out + "\n" + ExitStatusHelp();
}

std::string VersionText() {
    // The literals are joined at compile time, so VARNHOLT_VERSION must be defined as a quoted
    // string.
    return "varnholt-cli " VARNHOLT_VERSION "\n";
}

}  // namespace cli
