// SPDX-License-Identifier: GPL-3.0-or-later
// The tool's commands run as a user runs them, on real safe files, read back through the core's
// load path as the program opens them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "CliRunner.h"
#include "SafeFiles.h"

namespace cli_test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;
using ::testing::UnorderedElementsAre;

// Checks the commands from the outside: a test typically puts a safe in its workspace, starts the
// real tool on it, and judges exit status, output and the file left behind. Run carries arguments,
// secret lines and standard input to the runner; LoadSafe, MagicOf and BytesOf look at the result
// without the tool. Secret lines go in the order the tool asks: the safe's password if it has one,
// then an entry's code or, for passwd, the new password. Expected statuses are 0 for success, 1
// for unusable requests, 2 for wrong secrets, 3 for unreadable files and 4 for failed writes.
class CommandTest : public ::testing::Test {
  protected:
    // Runs the tool with the password lines on descriptor 3.
    RunResult Run(std::vector<std::string> arguments, const std::string& secrets = {},
                  const std::string& input = {}) {
        return cli_test::RunWithPasswords(std::move(arguments), space.home(), secrets, input);
    }
    std::string Safe() const { return (space / "safe.vlt").string(); }

    Workspace space;
};

// An entry is its type index, its code and its values, the title first. On the command line these
// have positions 1 to 3; only the second has a code, so tests can tell which entries ask for one.
const std::vector<SampleEntry> kThree = {
    {0, u"", {u"Mail", u"joe", u"pw1"}},
    {5, u"c0de", {u"Card PIN", u"1234"}},
    {0, u"", {u"Forum", u"jo", u"pw2"}},
};

TEST_F(CommandTest, HelpNamesEveryCommandAndExitStatus) {
    const RunResult general = Run({"--help"});
    EXPECT_EQ(general.status, 0);
    for (const char* command : {"ls", "show", "add", "edit", "rm", "passwd", "new", "convert",
                                "export", "import", "backups", "restore"}) {
        // The spaces on both sides keep a short name such as ls from matching inside another word.
        EXPECT_THAT(general.out, HasSubstr(std::string("  ") + command + " ")) << command;
        const RunResult own = Run({command, "--help"});
        EXPECT_EQ(own.status, 0) << command;
        EXPECT_THAT(own.out, HasSubstr(std::string("Usage: varnholt-cli ") + command));
        EXPECT_THAT(own.out, HasSubstr("4  the file cannot be written"));
    }
    EXPECT_THAT(general.out, HasSubstr("2  wrong password or code"));
    EXPECT_THAT(general.out, HasSubstr("5  the file is in a weaker form than before"));
    EXPECT_THAT(Run({"ls", "--help"}).out, HasSubstr("--accept-weaker-form"));
    EXPECT_THAT(Run({"new", "--help"}).out, HasSubstr("--legacy"));
    // The rule for a descriptor's lines, read as one paragraph.
    std::string options = Run({"ls", "--help"}).out;
    // A wrapped line starts with a line feed and six spaces, seven characters in all, so each
    // break becomes one space: "KiB;", break, "one" reads "KiB; one". The search resumes at the
    // same place and ends because every pass removes a line feed.
    for (std::size_t at = 0; (at = options.find("\n      ", at)) != std::string::npos;) {
        options.replace(at, 7, " ");
    }
    EXPECT_THAT(options, HasSubstr("holds at most 64 KiB; one carriage return just before the "
                                   "line feed is dropped"));
}

TEST_F(CommandTest, BadUsageIsStatusOneWithOneLine) {
    // No safe is written in this test, so status 1 has to come from the arguments alone. Field 0
    // is among the bad ones because fields count from 1.
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{},
                                               {"frobnicate"},
                                               {"ls"},
                                               {"ls", "a", "b"},
                                               {"ls", Safe(), "--bogus"},
                                               {"show", Safe(), "x", "--field", "0"},
                                               {"add", Safe()},
                                               {"export", Safe()},
                                               {"convert", Safe()},
                                               {"ls", Safe(), "--password", "pw"}}) {
        const RunResult result = Run(arguments);
        EXPECT_EQ(result.status, 1) << ::testing::PrintToString(arguments);
        EXPECT_THAT(result.err, HasSubstr("varnholt-cli: "));
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
}

TEST_F(CommandTest, ListsEntriesInFileOrderAsTextAndJson) {
    WriteSafe(Safe(), kThree, u"pw");
    const RunResult text = Run({"ls", Safe()}, "pw\n");
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out, "1\tLogin\t-\tMail\n2\tPIN\tcode\tCard PIN\n3\tLogin\t-\tForum\n");
    // The filtered entry still reports position 2, its place in the file and not in the filtered
    // list, so the number stays usable with --index.
    const RunResult json = Run({"ls", Safe(), "--json", "--type", "PIN"}, "pw\n");
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.out,
              "{\n  \"entries\": [\n    {\"position\": 2, \"title\": \"Card PIN\", \"type\": "
              "\"PIN\", \"typeIndex\": 5, \"hasCode\": true}\n  ]\n}\n");
    EXPECT_THAT(FilesIn(space.Backups()), IsEmpty()) << "reading commands make no backup copy";
}

TEST_F(CommandTest, TextOutputShowsControlCharactersAsEscapesAndJsonStaysExact) {
    // A title that would write the clipboard (OSC 52), a value that overwrites its line, a CSI
    // of the C1 range that clears the screen, DEL, a tab that would forge a column, a backspace.
    WriteSafe(Safe(),
              {{0, u"", {u"\x1b]52;c;SGk=\aMail", u"joe\rroot", u"a\u009b2Jb\x7f"}},
               {0, u"", {u"Two\tcolumns\bcol", u"\u00e9", u""}}},
              u"pw");
    const RunResult listed = Run({"ls", Safe()}, "pw\n");
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out,
              "1\tLogin\t-\t\\x1b]52;c;SGk=\\x07Mail\n2\tLogin\t-\tTwo\\tcolumns\\x08col\n");
    // The title is given raw, not in the escaped form ls prints: escaping belongs to output, and
    // lookup compares the stored text.
    const RunResult shown = Run({"show", Safe(), "\x1b]52;c;SGk=\aMail"}, "pw\n");
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_THAT(shown.out, HasSubstr(": joe\\rroot\n"));
    // U+009B is escaped as one character, \x9b, although UTF-8 stores it in two bytes, C2 9B.
    EXPECT_THAT(shown.out, HasSubstr(": a\\x9b2Jb\\x7f\n"));
    const RunResult field = Run({"show", Safe(), "Two\tcolumns\bcol", "--field", "2"}, "pw\n");
    EXPECT_EQ(field.out, "\u00e9\n") << "text beyond the controls stays as it is";
    const RunResult json = Run({"show", Safe(), "\x1b]52;c;SGk=\aMail", "--json"}, "pw\n");
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_THAT(json.out, HasSubstr(R"("value": "\u001b]52;c;SGk=\u0007Mail")"));
    EXPECT_THAT(json.out, HasSubstr(R"("value": "joe\rroot")"));
    EXPECT_THAT(json.out, HasSubstr(R"("value": "a\u009b2Jb\u007f")"));
    for (const RunResult* result : {&listed, &shown, &field, &json}) {
        // Tab and line feed are left out of this set, as the tool's own layout uses them. U+009B
        // gets its own check below: as two bytes in a set of single ones, it would also match
        // halves of other characters.
        EXPECT_EQ(result->out.find_first_of("\x1b\r\a\x7f"), std::string::npos) << result->out;
        EXPECT_THAT(result->out, Not(HasSubstr("\u009b")));
    }
}

TEST_F(CommandTest, APasswordLineDropsOneCarriageReturnAndHoldsAtMost64KiB) {
    WriteSafe(Safe(), kThree, u"pw");
    const std::string longest(64 * 1024, 'a');
    struct Case {
        std::string secrets;
        int status;
        const char* message;
    };
    // The limit counts the bytes before the line feed, the carriage return included: 65536 times a
    // passes as a line and is merely the wrong password, while 65537 bytes, whether the extra one
    // is a or a carriage return, are refused with status 1. A line without a line feed ends with
    // the stream. Only one carriage return is dropped, and only in front of the line feed.
    for (const Case& c : std::vector<Case>{
             {"pw\n", 0, ""},
             {"pw\r\n", 0, ""},
             {"pw", 0, ""},
             {"pw\r\r\n", 2, "wrong password"},
             {"\rpw\n", 2, "wrong password"},
             {longest + "\n", 2, "wrong password"},
             {longest + "a\n", 1, "longer than 64 KiB"},
             {longest + "\r\n", 1, "longer than 64 KiB"},
             {std::string(1024 * 1024, '\0'), 1, "longer than 64 KiB"},
         }) {
        const RunResult result = Run({"ls", Safe()}, c.secrets);
        const std::string shown = ::testing::PrintToString(c.secrets.substr(0, 8)) + " of " +
                                  std::to_string(c.secrets.size());
        EXPECT_EQ(result.status, c.status) << shown << result.err;
        EXPECT_THAT(result.err, HasSubstr(c.message)) << shown;
    }
    // The code is the next line: the password's line end is where reading stopped.
    const RunResult code = Run({"show", Safe(), "Card PIN", "--field", "2"}, "pw\r\nc0de\r\n");
    EXPECT_EQ(code.status, 0) << code.err;
    EXPECT_EQ(code.out, "1234\n");
}

TEST_F(CommandTest, TypesFollowTheStoredLanguageAndEnglishAlwaysMatches) {
    space.SetLanguage(1);
    WriteSafe(Safe(), kThree, u"");
    // The type is given in English and in lower case although the stored language is another; the
    // names in the output follow that language.
    const RunResult german = Run({"ls", Safe(), "--type", "login"});
    ASSERT_EQ(german.status, 0) << german.err;
    EXPECT_THAT(german.out, Not(HasSubstr("\tLogin\t")));
    EXPECT_THAT(german.out, HasSubstr("1\t"));
    EXPECT_THAT(german.out, HasSubstr("3\t"));
    EXPECT_THAT(german.out, Not(HasSubstr("2\t")));
    const RunResult byIndex = Run({"ls", Safe(), "--type", "5"});
    EXPECT_THAT(byIndex.out, HasSubstr("Card PIN"));
    const RunResult unknown = Run({"ls", Safe(), "--type", "Spaceship"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_THAT(unknown.err, HasSubstr("no type \"Spaceship\""));
}

TEST_F(CommandTest, WrongPasswordDamagedAndMissingFilesHaveTheirStatuses) {
    WriteSafe(Safe(), kThree, u"pw");
    const RunResult wrong = Run({"ls", Safe()}, "pW\n");
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.err, "varnholt-cli: " + Safe() + ": wrong password\n");
    EXPECT_THAT(wrong.out, IsEmpty());
    // Without secrets the tool gets no --password-fd, and its own session has no terminal to ask
    // on, so this is status 1 and not a wrong password.
    const RunResult noTerminal = Run({"ls", Safe()});
    EXPECT_EQ(noTerminal.status, 1);
    EXPECT_THAT(noTerminal.err, HasSubstr("no terminal"));

    std::vector<std::uint8_t> bytes = BytesOf(Safe());
    bytes.back() ^= 0x40;  // the last cipher block: the checksum no longer holds
    WriteText(space / "damaged.vlt", std::string(bytes.begin(), bytes.end()));
    WriteText(space / "foreign.vlt", "PK\x03\x04 not a safe");
    // The right password is given each time, so status 3 is down to the file: one with a flipped
    // bit, one of another format, one that does not exist.
    for (const char* name : {"damaged.vlt", "foreign.vlt", "missing.vlt"}) {
        const RunResult result =
            Run({"show", (space / std::string(name)).string(), "Mail"}, "pw\n");
        EXPECT_EQ(result.status, 3) << name;
        EXPECT_THAT(result.err, HasSubstr((space / std::string(name)).string())) << name;
    }
}

TEST_F(CommandTest, ShowsFieldsAndAsksAnEntrysCodeFirst) {
    WriteSafe(Safe(), kThree, u"");
    const RunResult plain = Run({"show", Safe(), "Mail"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out, "Title: Mail\nUsername: joe\nPassword: pw1\n");
    // Fields count from 1 and the title is the first, so 3 is the password and 4 is past the end
    // of a Login entry.
    EXPECT_EQ(Run({"show", Safe(), "Mail", "--field", "3"}).out, "pw1\n");
    EXPECT_EQ(Run({"show", Safe(), "Mail", "--field", "4"}).status, 1);

    EXPECT_EQ(Run({"show", Safe(), "Card PIN"}).status, 1) << "no terminal for the code";
    // This safe has no password, so the first secret line is already the entry's code.
    EXPECT_EQ(Run({"show", Safe(), "Card PIN"}, "wrong\n").status, 2);
    const RunResult coded = Run({"show", Safe(), "Card PIN", "--json"}, "c0de\n");
    ASSERT_EQ(coded.status, 0) << coded.err;
    EXPECT_EQ(coded.out,
              "{\"position\": 2, \"title\": \"Card PIN\", \"type\": \"PIN\", \"typeIndex\": 5, "
              "\"hasCode\": true, \"fields\": [{\"caption\": \"Title\", \"value\": \"Card PIN\"}, "
              "{\"caption\": \"PIN\", \"value\": \"1234\"}]}\n");
    const RunResult missing = Run({"show", Safe(), "mail"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "varnholt-cli: " + Safe() + ": no entry titled \"mail\"\n");
}

TEST_F(CommandTest, TitlesMatchTheFirstEntryAndIndexAddressesDuplicates) {
    WriteSafe(Safe(), {{0, u"", {u"Twin", u"first", u""}}, {0, u"", {u"Twin", u"second", u""}}},
              u"");
    EXPECT_EQ(Run({"show", Safe(), "Twin", "--field", "2"}).out, "first\n");
    EXPECT_EQ(Run({"show", Safe(), "Twin", "--field", "2", "--index", "2"}).out, "second\n");
    // An index does not replace the title, it must agree with it: entry 2 is titled Twin, so Other
    // fails, and 3 is past the last entry.
    EXPECT_EQ(Run({"show", Safe(), "Other", "--index", "2"}).status, 1);
    EXPECT_EQ(Run({"show", Safe(), "Twin", "--index", "3"}).status, 1);
    ASSERT_EQ(Run({"rm", Safe(), "Twin", "--index", "2"}).status, 0);
    EXPECT_THAT(LoadSafe(Safe()).entries,
                ElementsAre(SampleEntry{0, u"", {u"Twin", u"first", u""}}));
}

TEST_F(CommandTest, AddMakesACopyAndAnEntryWithACodeTurnsAPlainSafeIntoTheCodeForm) {
    WriteSafe(Safe(), {}, u"");
    ASSERT_EQ(MagicOf(Safe()), "JWNN");
    const RunResult added = Run({"add", Safe(), "--type", "Login"}, {}, "Bank\nme\ns3cret\n");
    ASSERT_EQ(added.status, 0) << added.err;
    EXPECT_THAT(FilesIn(space.Backups()), UnorderedElementsAre(testing::EndsWith(".vlt"), "index"))
        << "changing commands leave an indexed backup copy";
    const RunResult coded =
        Run({"add", Safe(), "--type", "pin", "--code"}, "k3y\n", "Door\n4711\n");
    ASSERT_EQ(coded.status, 0) << coded.err;
    // The first entry with a code is enough to move the safe from JWNN to JWNC; no password is
    // involved.
    EXPECT_EQ(MagicOf(Safe()), "JWNC");
    const LoadedSafe loaded = LoadSafe(Safe());
    ASSERT_EQ(loaded.status, 0);
    EXPECT_THAT(loaded.entries, ElementsAre(SampleEntry{0, u"", {u"Bank", u"me", u"s3cret"}},
                                            SampleEntry{5, u"k3y", {u"Door", u"4711"}}));
    // A Login entry needs three lines and the input ends after one. The command must fail as a
    // whole, so the safe still has two entries and no half-filled third.
    const RunResult shortInput = Run({"add", Safe(), "--type", "Login"}, {}, "only a title\n");
    EXPECT_EQ(shortInput.status, 1);
    EXPECT_THAT(LoadSafe(Safe()).entries, SizeIs(2));
}

TEST_F(CommandTest, AddAndEditTakeJsonAndMarkLineBreaks) {
    WriteSafe(Safe(), kThree, u"pw");
    // The raw string hands the tool a JSON escape, not a real line break; decoded, it is the break
    // that gets replaced by U+21B5 and counted in the warning.
    const RunResult added = Run(
        {"add", Safe(), "--json"}, "pw\n",
        R"({"typeIndex": 1, "fields": ["Shop", "https://shop.example", "me", "x", "two\nlines"]})");
    ASSERT_EQ(added.status, 0) << added.err;
    EXPECT_THAT(added.err, HasSubstr("1 values had line breaks"));
    // Fields may also be objects with a value, the shape show --json prints, here without
    // captions. The code member gives a code to an entry that had none.
    const RunResult edited = Run({"edit", Safe(), "Mail", "--json"}, "pw\n",
                                 R"({"fields": [{"value": "Mail"}, {"value": "joe2"},
                                    {"value": "pw9"}], "code": "new"})");
    ASSERT_EQ(edited.status, 0) << edited.err;
    const LoadedSafe loaded = LoadSafe(Safe());
    ASSERT_THAT(loaded.entries, SizeIs(4));
    EXPECT_EQ(loaded.entries[0], (SampleEntry{0, u"new", {u"Mail", u"joe2", u"pw9"}}));
    EXPECT_EQ(loaded.entries[3].values[4], u"two\u21B5lines");
    EXPECT_EQ(Run({"edit", Safe(), "Forum", "--json"}, "pw\n", R"({"typeIndex": 5,
                  "fields": ["a", "b"]})")
                  .status,
              1)
        << "an entry keeps its type";
}

TEST_F(CommandTest, EditKeepsEmptyAnswersSetsOneFieldAndChangesTheCode) {
    WriteSafe(Safe(), kThree, u"");
    // When all fields are asked, an empty line keeps the old value: here the title and password
    // stay and only the username changes.
    ASSERT_EQ(Run({"edit", Safe(), "Mail"}, {}, "\njoseph\n\n").status, 0);
    // With --field the same empty line is an answer, and sets the password to an empty text.
    ASSERT_EQ(Run({"edit", Safe(), "Forum", "--field", "3"}, {}, "\n").status, 0);
    // Removing a code takes the old one first. As no other entry has a code, the form falls back
    // to JWNN.
    ASSERT_EQ(Run({"edit", Safe(), "Card PIN", "--no-code"}, "c0de\n").status, 0);
    EXPECT_EQ(MagicOf(Safe()), "JWNN");
    ASSERT_EQ(Run({"edit", Safe(), "Forum", "--code"}, "fc\n").status, 0);
    EXPECT_THAT(LoadSafe(Safe()).entries,
                ElementsAre(SampleEntry{0, u"", {u"Mail", u"joseph", u"pw1"}},
                            SampleEntry{5, u"", {u"Card PIN", u"1234"}},
                            SampleEntry{0, u"fc", {u"Forum", u"jo", u""}}));
    EXPECT_EQ(Run({"edit", Safe(), "Forum", "--field", "1"}, "wrong\n", "x\n").status, 2);
}

TEST_F(CommandTest, RemoveAsksTheCodeAndKeepsTheOrder) {
    WriteSafe(Safe(), kThree, u"pw");
    EXPECT_EQ(Run({"rm", Safe(), "Card PIN"}, "pw\nnope\n").status, 2);
    EXPECT_THAT(LoadSafe(Safe()).entries, SizeIs(3));
    ASSERT_EQ(Run({"rm", Safe(), "Card PIN"}, "pw\nc0de\n").status, 0);
    const LoadedSafe loaded = LoadSafe(Safe());
    EXPECT_EQ(loaded.password, u"pw");
    EXPECT_THAT(loaded.entries, ElementsAre(kThree[0], kThree[2]));
}

TEST_F(CommandTest, PasswdSetsChangesAndRemovesThePassword) {
    // A plain safe given a password becomes strong.
    WriteSafe(Safe(), {kThree[0]}, u"");
    // A safe without a password is asked for no old one, so the single line is the new password.
    ASSERT_EQ(Run({"passwd", Safe()}, "first\n").status, 0);
    EXPECT_EQ(MagicOf(Safe()), "VLTS");
    EXPECT_EQ(LoadSafe(Safe(), u"first").status, 0);
    // Two lines now: the old password, then the new. The next call still opens with first, so the
    // failed one did not change the password.
    EXPECT_EQ(Run({"passwd", Safe()}, "wrong\nsecond\n").status, 2);
    ASSERT_EQ(Run({"passwd", Safe()}, "first\nzweites \u00e4\n").status, 0);
    EXPECT_EQ(LoadSafe(Safe(), u"zweites \u00e4").status, 0);
    EXPECT_EQ(Run({"passwd", Safe()}, "zweites \u00e4\n\n").status, 1)
        << "a strong safe keeps a password";
    // A legacy safe keeps its form through a change of password, and loses it with none.
    const std::string legacy = (space / "legacy.vlt").string();
    WriteSafe(legacy, {kThree[0]}, u"old");
    ASSERT_EQ(Run({"passwd", legacy}, "old\nnew\n").status, 0);
    EXPECT_EQ(MagicOf(legacy), "JWCC");
    EXPECT_EQ(LoadSafe(legacy).password, u"new");
    // An empty second line asks for no password. The entry has no code, so the form is JWNN; with
    // one it would be JWNC, as the conversion test shows.
    ASSERT_EQ(Run({"passwd", legacy}, "new\n\n").status, 0);
    EXPECT_EQ(MagicOf(legacy), "JWNN");
    EXPECT_THAT(LoadSafe(legacy).entries, ElementsAre(kThree[0]));
}

TEST_F(CommandTest, NewCreatesEmptySafesAndNeverReplacesAFile) {
    ASSERT_EQ(Run({"new", Safe()}, "pw\n").status, 0);
    EXPECT_EQ(MagicOf(Safe()), "VLTS") << "a safe with a password is strong";
    const LoadedSafe loaded = LoadSafe(Safe(), u"pw");
    EXPECT_EQ(loaded.status, 0);
    EXPECT_THAT(loaded.entries, IsEmpty());
    struct stat info {};
    ASSERT_EQ(::stat(Safe().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600U);
    const std::vector<std::uint8_t> before = BytesOf(Safe());
    // An existing file is a failed write, status 4, and has to stay the same byte for byte.
    EXPECT_EQ(Run({"new", Safe()}, "other\n").status, 4);
    EXPECT_EQ(BytesOf(Safe()), before);
    // A lone line feed is an empty password, which makes a plain safe: with no entries, it is the
    // four magic bytes and nothing more.
    ASSERT_EQ(Run({"new", (space / "plain.vlt").string()}, "\n").status, 0);
    EXPECT_EQ(BytesOf(space / "plain.vlt"), (std::vector<std::uint8_t>{'J', 'W', 'N', 'N'}));
    const std::string legacy = (space / "legacy.vlt").string();
    ASSERT_EQ(Run({"new", legacy, "--legacy"}, "pw\n").status, 0);
    EXPECT_EQ(MagicOf(legacy), "JWCC");
    EXPECT_EQ(LoadSafe(legacy).password, u"pw");
    EXPECT_EQ(Run({"new", (space / "both.vlt").string(), "--legacy", "--strong"}, "pw\n").status,
              1);
}

// A strong safe stays strong through every change, and converts both ways with its entries.
TEST_F(CommandTest, StrongSafesStayStrongAndConvertBothWays) {
    ASSERT_EQ(Run({"new", Safe(), "--strong"}, "\n").status, 1) << "a strong safe needs one";
    // A file left here would make the next call fail with status 4, as new never replaces one.
    EXPECT_FALSE(std::filesystem::exists(Safe()));
    ASSERT_EQ(Run({"new", Safe(), "--strong"}, "str0ng\n").status, 0);
    EXPECT_EQ(MagicOf(Safe()), "VLTS");
    ASSERT_EQ(Run({"add", Safe(), "--type", "pin", "--code"}, "str0ng\nk\n", "Door\n12\n").status,
              0);
    EXPECT_EQ(MagicOf(Safe()), "VLTS") << "an entry's code does not change a strong safe's form";
    const RunResult wrong = Run({"ls", Safe()}, "Str0ng\n");
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.err, "varnholt-cli: " + Safe() + ": wrong password\n");
    EXPECT_EQ(Run({"passwd", Safe()}, "str0ng\n\n").status, 1);

    std::vector<std::uint8_t> damaged = BytesOf(Safe());
    // One bit is flipped 20 bytes before the end; the right password is still given, so the tool
    // has to tell damage from a bad password.
    damaged[damaged.size() - 20] ^= 0x01;
    WriteText(space / "damaged.vlt", std::string(damaged.begin(), damaged.end()));
    const RunResult broken = Run({"ls", (space / "damaged.vlt").string()}, "str0ng\n");
    EXPECT_EQ(broken.status, 3) << "damage is not a wrong password";
    std::vector<std::uint8_t> newer = BytesOf(Safe());
    // Offset 4, right after the four magic bytes, holds the version number; 5 is above the 2 this
    // tool reads up to.
    newer[4] = 5;
    const std::string newerPath = (space / "newer.vlt").string();
    WriteText(newerPath, std::string(newer.begin(), newer.end()));
    // No password is supplied. If the tool asked for one first, it would fail with status 1 for
    // want of a terminal instead of 3.
    const RunResult refused = Run({"ls", newerPath}, "");
    EXPECT_EQ(refused.status, 3);
    EXPECT_EQ(refused.err, "varnholt-cli: " + newerPath +
                               ": cannot be read: a newer version of Varnholt wrote it, in version "
                               "5 of its form (this one reads up to 2)\n")
        << "told before any password is asked";

    ASSERT_EQ(Run({"convert", Safe(), "--legacy"}, "str0ng\n").status, 0);
    EXPECT_EQ(MagicOf(Safe()), "JWCC");
    const LoadedSafe legacy = LoadSafe(Safe());
    EXPECT_EQ(legacy.password, u"str0ng");
    EXPECT_THAT(legacy.entries, ElementsAre(SampleEntry{5, u"k", {u"Door", u"12"}}));
    // Without a password the legacy safe becomes JWNC and not JWNN, because its entry keeps the
    // code k.
    ASSERT_EQ(Run({"passwd", Safe()}, "str0ng\n\n").status, 0);
    EXPECT_EQ(MagicOf(Safe()), "JWNC");
    // The safe has no password at this point, so the one line sets the password the strong form
    // needs.
    ASSERT_EQ(Run({"convert", Safe(), "--strong"}, "n3w\n").status, 0);
    EXPECT_EQ(MagicOf(Safe()), "VLTS");
    const RunResult listed = Run({"show", Safe(), "Door", "--field", "2"}, "n3w\nk\n");
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, "12\n");
}

// Moved to the legacy form, a safe tells in one line what that form cannot hold, counting only
// what there is; a safe that loses nothing is converted without a word.
TEST_F(CommandTest, ConvertingToTheLegacyFormCountsWhatItLeavesOut) {
    ASSERT_EQ(Run({"new", Safe(), "--strong"}, "str0ng\n").status, 0);
    for (const char* title : {"Bank", "Shop", "Mail"}) {
        ASSERT_EQ(
            Run({"add", Safe(), "--type", "Login"}, "str0ng\n", std::string(title) + "\nme\npw\n")
                .status,
            0);
    }
    // Copied before any edit or removal, so this safe has nothing the legacy form would lose.
    const std::string plain = (space / "plain.vlt").string();
    std::filesystem::copy_file(Safe(), plain);
    const RunResult quiet = Run({"convert", plain, "--legacy"}, "str0ng\n");
    ASSERT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.err, "");

    // Two edits of the username, me to you to them, leave two previous versions of the entry.
    ASSERT_EQ(Run({"edit", Safe(), "Bank", "--field", "2"}, "str0ng\n", "you\n").status, 0);
    ASSERT_EQ(Run({"edit", Safe(), "Bank", "--field", "2"}, "str0ng\n", "them\n").status, 0);
    // Copied between the edits and the removal, so it has versions but no deletion record; the
    // safe itself gets both.
    const std::string versions = (space / "versions.vlt").string();
    std::filesystem::copy_file(Safe(), versions);
    ASSERT_EQ(Run({"rm", Safe(), "Shop"}, "str0ng\n").status, 0);

    const std::string kept =
        ": the legacy form keeps no notes, extra fields, history or deletion records; not saved: ";
    struct Case {
        std::string path;
        std::string lost;
    };
    for (const Case& c : {Case{versions, "2 previous versions"},
                          Case{Safe(), "2 previous versions and 1 deletion record"}}) {
        const RunResult converted = Run({"convert", c.path, "--legacy"}, "str0ng\n");
        ASSERT_EQ(converted.status, 0) << converted.err;
        EXPECT_EQ(converted.err, "varnholt-cli: " + c.path + kept + c.lost + "\n");
        EXPECT_EQ(MagicOf(c.path), "JWCC");
        const LoadedSafe legacy = LoadSafe(c.path);
        EXPECT_THAT(legacy.entries, Contains(SampleEntry{0, u"", {u"Bank", u"them", u"pw"}}));
    }
}

TEST_F(CommandTest, AFailedSaveInAReadOnlyFolderLeavesTheFileIntact) {
    const std::filesystem::path folder = space / "locked";
    std::filesystem::create_directory(folder);
    const std::string path = (folder / "safe.vlt").string();
    WriteSafe(path, kThree, u"pw");
    if (::geteuid() == 0) {
        // Root writes anywhere, so the tool runs as another user who owns the file alone.
        ASSERT_EQ(::chown(path.c_str(), kOtherUser, kOtherUser), 0);
    }
    ::chmod(folder.c_str(), 0555);
    const std::vector<std::uint8_t> before = BytesOf(path);
    // RunTool is called directly because RunWithPasswords cannot ask for another user. As a plain
    // user the flag does nothing, and the folder's mode already stops the write.
    RunInput input;
    input.asOtherUser = true;
    input.secrets = "pw\nc0de\n";
    const RunResult result =
        RunTool({"rm", path, "Card PIN", "--password-fd", "3"}, space.home(), input);
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(result.status, 4) << result.err;
    EXPECT_THAT(result.err, HasSubstr(path));
    EXPECT_THAT(result.err, HasSubstr("unchanged"));
    EXPECT_EQ(BytesOf(path), before);
    EXPECT_THAT(FilesIn(folder), ElementsAre("safe.vlt")) << "no temporary file left behind";
}

TEST_F(CommandTest, FindsItsPacksBesideItselfOrInTheInstalledDataFolder) {
    WriteSafe(Safe(), kThree, u"");
    const std::filesystem::path bin = space / "bin";
    const std::filesystem::path data = (bin / VARNHOLT_DATA_FROM_BIN).lexically_normal();
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(data);
    // Only the tool is copied, not its .rcc files, so the first run has to fail; adding one pack
    // to the data folder is the sole change before the second run succeeds.
    std::filesystem::copy_file(BuiltTool(), bin / "varnholt-cli");
    RunInput input;
    input.program = bin / "varnholt-cli";
    const RunResult none = RunTool({"ls", Safe()}, space.home(), input);
    EXPECT_EQ(none.status, 3);
    EXPECT_THAT(none.err, HasSubstr("no language pack"));
    std::filesystem::copy_file(BuiltTool().parent_path() / "vlt_lus.rcc", data / "vlt_lus.rcc");
    const RunResult installed = RunTool({"ls", Safe()}, space.home(), input);
    EXPECT_EQ(installed.status, 0) << installed.err;
    EXPECT_THAT(installed.out, HasSubstr("1\tLogin\t-\tMail\n"));
}

TEST_F(CommandTest, MessagesNeverHoldTheSecrets) {
    WriteSafe(Safe(), kThree, u"Sup3rSecret");
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"ls", Safe()}, {"show", Safe(), "Card PIN"}, {"rm", Safe(), "nothing"}}) {
        // The password differs from the right one only in its last letter. Both start with Sup3r,
        // so searching for that part catches either one in a message.
        const RunResult result = Run(arguments, "Sup3rSecreT\n");
        EXPECT_NE(result.status, 0);
        EXPECT_THAT(result.err, Not(HasSubstr("Sup3r")));
        EXPECT_THAT(result.err, Not(HasSubstr("c0de")));
    }
}

}  // namespace
}  // namespace cli_test
