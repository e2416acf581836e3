// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the man pages varnholt-cli.1 and varnholt.1 into the folder given, from the same texts
// as the tool's --help, so that the two never disagree.
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "cli/Commands.h"
#include "pack_file/PackFile.h"
#include "settings_file/SettingsKeys.h"

#ifndef VARNHOLT_VERSION
// Header joins this macro to the string literals beside it, so it must be a quoted literal. Left
// empty, the title line names Varnholt without a version.
#define VARNHOLT_VERSION ""
#endif

namespace {

// Text made safe for roff: backslashes doubled, a leading dot or quote escaped, dashes literal.
std::string Roff(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // Each input character is escaped once into a new string, so the backslashes added here
        // are not escaped again: a\-b comes out as a\e\-b.
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else {
            out += c;
        }
    }
    // roff reads a line that starts with a dot or a quote as a request and would not print it. The
    // zero-width \& in front prevents that, so .conf becomes \&.conf. Only the start of the whole
    // text is tested, not the lines inside it.
    if (!out.empty() && (out.front() == '.' || out.front() == '\'')) {
        out.insert(0, "\\&");
    }
    return out;
}

// .TH has to come before the other macros of a man page. Its date field stays empty, and the NAME
// line keeps the "name \- summary" shape that whatis and apropos read.
void Header(std::ostream& out, std::string_view name, std::string_view summary) {
    out << ".TH " << Roff(std::string(name))
        << " 1 \"\" \"Varnholt " VARNHOLT_VERSION "\" \"User Commands\"\n"
        << ".SH NAME\n"
        << Roff(name) << " \\- " << Roff(summary) << "\n";
}

// These lines go out without Roff, so their dashes are escaped by hand. The numbers are literals
// too: a change to the tool's exit statuses must be repeated here.
void ExitStatus(std::ostream& out) {
    out << ".SH EXIT STATUS\n"
        << ".TP\n.B 0\ndone\n"
        << ".TP\n.B 1\nbad usage (also a title or index the safe does not hold)\n"
        << ".TP\n.B 2\nwrong password or code\n"
        << ".TP\n.B 3\nthe file cannot be read or is damaged\n"
        << ".TP\n.B 4\nthe file cannot be written, or it changed since it was read and the change "
           "cannot be merged (both changed the same entries), or its lock file is not the user's "
           "own "
           "(mode 0600) or was held by another writer past \\-\\-wait; nothing is written\n"
        << ".TP\n.B 5\nthe file is in a weaker form than before, or the file to merge with (the "
           "safe replaced since it was read, or merge's OTHER) is in a weaker form than the safe; "
           "nothing is written (see \\-\\-accept\\-weaker\\-form)\n";
}

// Both pages call this, so they list the same files. The settings path and the pack names come
// from settings_file and pack_file; the other paths are literals to be kept in step by hand.
void Files(std::ostream& out) {
    out << ".SH FILES\n"
        << ".TP\n.I ~/.config/" << settings_file::kOrganisation << '/'
        << settings_file::kApplication << ".conf\n"
        << "The program's settings; its language chooses the type names and captions, and it "
           "records the strongest form each safe was opened or saved in (deleted settings forget "
           "it).\n"
        << ".TP\n.I SAFE.lock\n"
        << "Beside each safe: the lock that changing commands and the program take while they "
           "write it. It stays. It must be a regular file of the user's own with mode 0600; any "
           "other "
           "(another user may have placed it) stops the command. A command that waits for it says "
           "so after one second and gives up after 30 seconds (\\-\\-wait).\n"
        << ".TP\n.I ~/Documents/vlt_backup/\n"
        << "Backup copies, one for every opening of a safe by a changing command.\n"
        << ".TP\n.I " << pack_file::PackFileName(pack_file::LanguageCode(0)).toStdString() << ", "
        << pack_file::PackFileName(pack_file::LanguageCode(1)).toStdString() << "\n"
        << "The language packs, beside the executable or in the installed data folder.\n";
}

bool WriteCliPage(const std::string& path) {
    std::ofstream out(path);
    Header(out, "varnholt-cli", "work on Varnholt safe files in a terminal or a script");
    out << ".SH SYNOPSIS\n"
        << ".B varnholt-cli\n.I COMMAND ARGUMENTS\n.RI [ OPTIONS ]\n"
        << ".SH DESCRIPTION\n"
        << "Lists, shows, adds, changes and removes the entries of a Varnholt safe, changes its "
           "password, and exports and imports its entries as JSON or CSV. Passwords and codes "
           "are read from the terminal without echo, or with \\-\\-password\\-fd from a file "
           "descriptor; never from the command line. Changes go through the same save as the "
           "program's, with a backup copy; commands that only read make none.\n"
        << ".PP\n"
        << Roff(cli::kEscapesHelp) << "\n"
        << ".SH COMMANDS\n";
    // A command with no details falls back to its one-line summary. The list follows the command
    // table, so a command added there needs no change here.
    for (const cli::CommandSpec& command : cli::AllCommands()) {
        out << ".TP\n.B " << Roff(command.name) << " " << Roff(command.operands) << "\n"
            << Roff(command.details.empty() ? command.summary : command.details) << "\n";
    }
    out << ".SH OPTIONS\n";
    for (const cli::OptionHelp& option : cli::AllOptions()) {
        out << ".TP\n.B " << Roff(option.spelling) << "\n" << Roff(option.text) << "\n";
    }
    // These two are written by hand, outside the loop over AllOptions; adding them to that table
    // as well would list them twice.
    out << ".TP\n.B \\-h, \\-\\-help\nthe help of the command\n";
    out << ".TP\n.B \\-\\-\n" << Roff(cli::kEndOfOptionsHelp) << "\n";
    ExitStatus(out);
    Files(out);
    out << ".SH SEE ALSO\n.BR varnholt (1)\n";
    // A stream that failed to open stays failed and ignores what is sent to it, so this one test
    // also reports a folder that does not exist.
    return static_cast<bool>(out);
}

bool WriteProgramPage(const std::string& path) {
    std::ofstream out(path);
    Header(out, "varnholt", "a personal data safe");
    out << ".SH SYNOPSIS\n.B varnholt\n.RI [ SAFE ]\n"
        << ".SH DESCRIPTION\n"
        << "Varnholt keeps logins, bank accounts, cards, licence keys and documents as typed "
           "entries in one safe file protected by the safe's password; each entry may carry a "
           "code of its own. It opens SAFE, or the safe it had open last, shows its entries in "
           "a list filtered by type, and adds, edits, views and deletes them. Every opening "
           "leaves a dated backup copy.\n";
    Files(out);
    out << ".SH SEE ALSO\n.BR varnholt\\-cli (1)\n";
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: varnholt_manpages FOLDER\n";
        return 1;
    }
    const std::string folder = argv[1];
    // && stops at the first failure, so varnholt.1 is not attempted when varnholt-cli.1 fails. The
    // folder must exist already, because an ofstream creates none.
    return WriteCliPage(folder + "/varnholt-cli.1") && WriteProgramPage(folder + "/varnholt.1") ? 0
                                                                                                : 1;
}
