// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Commands.h"

#include <array>

namespace cli {
namespace {

// Holds the constant tables that describe the command line, and the look-ups into them. The parser
// finds a command here, tests options against its mask and operands against its count; the run
// then reads changesSafe to decide whether the backup folder is needed, and the same entries carry
// the help texts. The masks group options that belong together: a command that opens an existing
// safe accepts a password descriptor and the weaker-form switch, one that writes a safe accepts
// the wait. The command new opens nothing that exists, so it takes the descriptor without that
// switch.
constexpr std::uint32_t kSecretOptions = kOptPasswordFd;
// Every command that opens an existing safe.
constexpr std::uint32_t kOpenOptions = kSecretOptions | kOptAcceptWeaker;
// Every command that writes a safe.
constexpr std::uint32_t kWriteOptions = kOptWait;

// Each entry gives the name, the operands as shown in messages, their number (-1 for optional),
// the accepted options and whether the safe is changed, then the help texts. The mask decides what
// the parser lets through: rm has --index plus the open and write groups, so "rm --json" is an
// unknown option for rm. An operand text and its number must agree, since the error message quotes
// the text when the number is not met. A new command also needs a binding to its body in Cli.cpp.
// With the size written out, a missing initialiser would leave an entry with an empty name.
constexpr std::array<CommandSpec, 14> kCommands = {{
    {"ls", "SAFE", 1, kOptType | kOptJson | kOpenOptions, false, "list the entries in file order",
     "Lists every entry in file order: its position, its type, \"code\" when it has a code of "
     "its own (else \"-\"), and its title, separated by tabs. --type NAME keeps the entries of "
     "one type; --json prints {\"entries\": [ENTRY, ...]} with position, title, type, typeIndex "
     "and hasCode."},
    {"show", "SAFE TITLE", 2, kOptField | kOptJson | kOptIndex | kOpenOptions, false,
     "show one entry's fields with their captions",
     "Prints the fields of the first entry titled TITLE as \"CAPTION: VALUE\" lines. An entry "
     "with a code of its own asks for the code first. --field N prints only the value of field "
     "N (1 is the title); --json prints the entry with its fields as one JSON object."},
    {"add", "SAFE", 1, kOptType | kOptCode | kOptJson | kOpenOptions | kWriteOptions, true,
     "add an entry",
     "Adds an entry of the type --type NAME at the end. Its values are read one caption at a "
     "time, one line each, from standard input (prompted on a terminal); with --json standard "
     "input holds one entry object as export writes it (its typeIndex or type then chooses the "
     "type when --type is not given). --code asks for a code for the new entry."},
    {"edit", "SAFE TITLE", 2,
     kOptIndex | kOptField | kOptJson | kOptCode | kOptNoCode | kOpenOptions | kWriteOptions, true,
     "change an entry",
     "Changes the first entry titled TITLE. Each caption is asked with its current value on "
     "standard input; an empty line keeps the value. --field N sets only field N to the line "
     "read (which may be empty). --json reads an entry object and takes its fields (and its code "
     "when it has the key \"code\"). --code sets or changes the entry's code, --no-code removes "
     "it; given alone they change nothing else."},
    {"rm", "SAFE TITLE", 2, kOptIndex | kOpenOptions | kWriteOptions, true, "remove an entry",
     "Removes the first entry titled TITLE (asking for its code when it has one)."},
    {"passwd", "SAFE", 1, kOpenOptions | kWriteOptions, true,
     "set, change or remove the safe's password",
     "Asks for the safe's password (when it has one), then for the new one. An empty new "
     "password removes it: the safe is then written in the form for an entry's code, or plain."},
    {"new", "SAFE", 1, kOptStrong | kOptLegacy | kSecretOptions | kWriteOptions, true,
     "create an empty safe",
     "Creates an empty safe at SAFE, which must not exist yet, and asks for its password. With a "
     "password the safe has the strong form, or with --legacy the legacy form; an empty password "
     "makes a plain safe. --strong insists on a password."},
    {"convert", "SAFE", 1, kOptStrong | kOptLegacy | kOpenOptions | kWriteOptions, true,
     "move a safe to the strong or the legacy form",
     "--strong writes the safe in the strong form (asking for a password when the safe has "
     "none); --legacy writes it in the legacy form with the same password."},
    {"export", "SAFE", 1, kOptFormat | kOptOutput | kOptRawCsv | kOpenOptions, false,
     "write every entry as JSON, CSV or a KeePass file",
     "Writes every entry to standard output or to -o FILE (mode 0600 whatever it replaces, "
     "replaced whole, never through a symbolic link). --format json or csv: type, captions, "
     "values and code as stored; keepass-xml: a KeePass 2 XML file that KeePassXC imports, one "
     "group per type, type and code kept as custom strings; keepass-csv: KeePassXC's CSV, which "
     "keeps no type and no code. Each entry with a code asks for that code first; a code given "
     "once unlocks every entry that has it. The CSV formats write a cell that begins with =, +, "
     "-, @, a tab, a carriage return or ' with one more ' in front, so that a spreadsheet does "
     "not run it as a formula (import of csv takes it off again); --raw-csv writes every cell "
     "as it is."},
    {"import", "SAFE FILE", 2, kOptFormat | kOpenOptions | kWriteOptions, true,
     "add the entries of an export or of another password manager's export",
     "Appends the entries of FILE to the safe. Without --format the format is told by the "
     "content: json or csv (as export writes them; csv takes one leading ' off a cell whose "
     "next character is =, +, -, @, a tab, a carriage return or '), keepass-xml (KeePass 2 and "
     "KeePassXC; "
     "entries export wrote come back with their types and codes), the CSV exports of KeePassXC, "
     "KeePass 2, 1Password, Chrome, Edge, Firefox, LastPass and Bitwarden (columns matched by "
     "name; --format keepass-csv, 1password-csv, chrome-csv, firefox-csv, lastpass-csv or "
     "bitwarden-csv), and bitwarden-json (Bitwarden's unencrypted JSON). A line break inside a "
     "value becomes the mark U+21B5; a row that does not fit, or holds U+0000, is reported with "
     "its line and skipped; what cannot be kept (tags, attachments, groups, fields put into the "
     "note, history versions) is named with a count."},
    {"backups", "SAFE", 1, kOptJson | kOptPrune | kOptPruneWeak, false,
     "list or prune the backup copies of a safe",
     "Lists the backup copies of SAFE in the backup folder, newest first: the copy's name, the "
     "date and time it was made and its form (VLTS strong; JWCC, JWNC, JWNN legacy), separated "
     "by tabs; then the copies whose safe is unknown (made by an older version), marked "
     "\"unknown safe\". Needs no password. --json prints {\"safe\": PATH, \"copies\": [{\"name\", "
     "\"time\", \"form\", \"knownSafe\"}, ...]}. --prune N removes all but the newest N copies "
     "of SAFE; --prune-weak removes its copies in a legacy form, which anyone can read, once SAFE "
     "is strong. Neither touches copies of another or of an unknown safe. A damaged line of the "
     "index is reported and skipped."},
    {"restore", "SAFE COPY", 2, kOptOutput, false, "write a backup copy of a safe to a new file",
     "Writes the backup copy named COPY (as backups lists it) of SAFE to -o FILE, which must "
     "not exist yet (created with mode 0600); SAFE itself is left as it is. COPY must be a copy "
     "of SAFE or of an unknown safe. A copy in a legacy form stays in it: convert --strong moves "
     "it."},
    {"merge", "SAFE OTHER", 2, kOptJson | kOpenOptions | kWriteOptions, true,
     "take the entries only another safe has into a safe",
     "Appends to SAFE, in their order, the entries of OTHER that SAFE does not hold (an entry "
     "in both, equal in type, code and values, is kept once), for instance from the conflict copy "
     "a file-sync engine left. There is no common base: an entry deleted in one comes back, and "
     "an entry changed in both is kept in both versions. OTHER is tried with the safe's password "
     "first; when that does not open it, its own password is asked after the safe's. A conflict "
     "copy of SAFE beside it (the names Syncthing, Nextcloud, ownCloud and Dropbox give) then "
     "moves into the backup folder, indexed as a copy of SAFE; any other OTHER is left as it is. "
     "--json prints {\"otherForm\": FORM, \"taken\": [ENTRY, ...], \"entries\": N, "
     "\"movedToBackup\": NAME or null} with the entries as ls --json lists them. An OTHER in a "
     "weaker form than SAFE is refused with status 5, nothing taken, unless "
     "--accept-weaker-form is given."},
    {"help", "[COMMAND]", -1, 0, false, "show the help of a command", ""},
}};

// These are help texts keyed by option bit; the parser has its own table of spellings, so a new
// option needs an entry in both. There are 16 entries here for 17 spellings there, because -o and
// --output share one bit. Some texts repeat facts kept elsewhere and must change with them: the
// default of 30 for --wait is the initial waitSeconds in Invocation, and the commands named for
// --json are those whose masks hold kOptJson. Whether a command accepts an option is decided by
// its mask in kCommands, not by this table.
constexpr std::array<OptionHelp, 16> kOptions = {{
    {kOptType, "--type NAME", "a type by name (of the program's language or English) or index"},
    {kOptJson, "--json", "JSON output (ls, show, backups, merge) or input (add, edit)"},
    {kOptField, "--field N", "field N only, counting from 1"},
    {kOptIndex, "--index N",
     "the entry at position N (as ls numbers them) instead of the first "
     "with the title; its title must still match"},
    {kOptCode, "--code", "ask for a code for the entry"},
    {kOptNoCode, "--no-code", "remove the entry's code"},
    {kOptStrong, "--strong", "the strong form (Argon2id and XChaCha20-Poly1305)"},
    {kOptLegacy, "--legacy", "the legacy form"},
    {kOptFormat, "--format F",
     "json, csv, keepass-xml or keepass-csv; for import also 1password-csv, chrome-csv, "
     "firefox-csv, lastpass-csv, bitwarden-csv or bitwarden-json, told by the content when "
     "none is given"},
    {kOptOutput, "-o FILE", "write to FILE instead of standard output"},
    {kOptPasswordFd, "--password-fd N",
     "read passwords and codes from descriptor N, one line each, in the order they are asked: "
     "the safe's password, then an entry's code, then new ones (each once). A line ends at "
     "its line feed and holds at most 64 KiB; one carriage return just before the line feed is "
     "dropped, so a password or code given this way cannot end in a carriage return"},
    {kOptAcceptWeaker, "--accept-weaker-form",
     "open the safe even when it is in a weaker form than it was opened or saved in before on "
     "this account (someone may have put a weaker copy in its place), and merge with such a "
     "file: one put in the safe's place since it was read, or merge's OTHER when it is weaker "
     "than the safe; without it such a file ends the run with status 5, nothing written"},
    {kOptPrune, "--prune N", "remove all but the newest N backup copies of the safe"},
    {kOptPruneWeak, "--prune-weak", "remove the backup copies of the safe in a legacy form"},
    {kOptWait, "--wait SECONDS",
     "how long to wait while another writer holds the safe's lock (default 30; 0 tries once); "
     "waiting says so after one second, and giving up ends the run with status 4"},
    {kOptRawCsv, "--raw-csv",
     "write CSV cells as they are, also those a spreadsheet would run as a formula"},
}};

}  // namespace

// A view of the constant table, not a copy, so it stays valid for the whole run. The order is that
// of the table, and help itself is the last entry.
std::span<const CommandSpec> AllCommands() {
    return kCommands;
}

// Also a view of constant data. The entries carry their option bit, so they can be matched against
// a command's options mask: for restore that leaves -o FILE alone.
std::span<const OptionHelp> AllOptions() {
    return kOptions;
}

// Serves both the first word of the command line and the operand of help, so "help ls" and "ls"
// resolve to the same entry. The match is exact and case-sensitive: "LS" or "exp" finds nothing.
// The pointer leads into the constant table, which is why an Invocation can keep it without owning
// it. The name given is needed only during the call.
const CommandSpec* FindCommand(std::string_view name) {
    for (const CommandSpec& command : kCommands) {
        // Names have to be unique in the table, because the first match ends the search and a
        // second entry of the same name would never be reached.
        if (command.name == name) {
            return &command;
        }
    }
    // An unknown name is an ordinary result, not a failure here. The callers turn it into their
    // own message and end with kBadUsage, so they must test for nullptr before reading the entry.
    return nullptr;
}

}  // namespace cli
