// SPDX-License-Identifier: GPL-3.0-or-later
// Text from safes and files on the way to a terminal: no control character, no byte that is not
// UTF-8 and no bidirectional control reaches it as it is, in listings and in messages alike;
// JSON keeps every text exactly; a title that begins with a dash is reached after "--".
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "CliRunner.h"
#include "SafeFiles.h"

namespace cli_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class TerminalTextTest : public ::testing::Test {
  protected:
    RunResult Run(std::vector<std::string> arguments, const std::string& secrets = {}) {
        return cli_test::RunWithPasswords(std::move(arguments), space.home(), secrets);
    }
    std::string Path(const std::string& name) const { return (space / name).string(); }

    Workspace space;
};

// What must never reach a terminal raw: C0 (ESC), C1 (CSI as a code point and as a lone byte),
// and every bidirectional embedding, override and isolate.
void ExpectNothingRaw(const std::string& text) {
    SCOPED_TRACE(text);
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
    EXPECT_THAT(text, Not(HasSubstr("\u009b")));
    EXPECT_EQ(text.find('\x9b'), std::string::npos);
    for (const char* control : {"\u202a", "\u202b", "\u202c", "\u202d", "\u202e", "\u2066",
                                "\u2067", "\u2068", "\u2069"}) {
        EXPECT_THAT(text, Not(HasSubstr(control)));
    }
}

TEST_F(TerminalTextTest, BidiAndC1ControlsAreEscapesInListAndShowAndExactInJson) {
    WriteSafe(Path("safe.vlt"),
              {{0, u"", {u"invoice\u202egpj.exe", u"a\u2066b\u2069c", u"\u009b2J\u202a\u202b"}},
               {0, u"", {u"x\u202c\u202d\u2067\u2068y", u"\u05e9\u200f\u05dd", u""}}},
              u"");
    const RunResult listed = Run({"ls", Path("safe.vlt")});
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out,
              "1\tLogin\t-\tinvoice\\u202egpj.exe\n"
              "2\tLogin\t-\tx\\u202c\\u202d\\u2067\\u2068y\n");
    const RunResult shown = Run({"show", Path("safe.vlt"), "invoice\u202egpj.exe"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_THAT(shown.out, HasSubstr(": a\\u2066b\\u2069c\n"));
    EXPECT_THAT(shown.out, HasSubstr(": \\x9b2J\\u202a\\u202b\n"));
    const RunResult mark =
        Run({"show", Path("safe.vlt"), "x\u202c\u202d\u2067\u2068y", "--field", "2"});
    EXPECT_EQ(mark.out, "\u05e9\u200f\u05dd\n") << "a right-to-left mark only nudges neutrals";
    const RunResult json = Run({"show", Path("safe.vlt"), "invoice\u202egpj.exe", "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_THAT(json.out, HasSubstr(R"("value": "invoice\u202egpj.exe")"));
    EXPECT_THAT(json.out, HasSubstr(R"("value": "\u009b2J\u202a\u202b")"));
    for (const RunResult* result : {&listed, &shown, &json}) {
        ExpectNothingRaw(result->out);
    }
    // The escapes in JSON are JSON's own: an export of them imports back unchanged.
    ASSERT_EQ(Run({"export", Path("safe.vlt"), "--format", "json", "-o", Path("out")}).status, 0);
    ExpectNothingRaw(TextOf(Path("out")));
    WriteSafe(Path("copy.vlt"), {}, u"");
    const RunResult in = Run({"import", Path("copy.vlt"), Path("out")});
    ASSERT_EQ(in.status, 0) << in.err;
    EXPECT_EQ(LoadSafe(Path("copy.vlt")).entries, LoadSafe(Path("safe.vlt")).entries);
}

TEST_F(TerminalTextTest, MessagesEscapeFileNamesTitlesAndTheXmlParsersWords) {
    WriteSafe(Path("safe.vlt"), {{0, u"", {u"Mail", u"joe", u"pw"}}}, u"");
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        const char* shown;  // how the outside text appears in the message
    };
    const std::vector<Case> cases = {
        {"a file name with a lone C1 byte and an override",
         {"ls", Path("no\x9b\xe2\x80\xae\x1b[2J.vlt")},
         "no\\x9b\\u202e\\x1b[2J.vlt: "},
        {"a title with a C1 control and an isolate",
         {"show", Path("safe.vlt"), "T\u009b2J\u2067x"},
         "no entry titled \"T\\x9b2J\\u2067x\""},
        {"a type name with a cut UTF-8 sequence",
         {"ls", Path("safe.vlt"), "--type", "Lo\xe2\x80"},
         "no type \"Lo\\xe2\\x80\""},
        {"an unknown command with a lone byte", {"l\x9bs"}, "\"l\\x9bs\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult result = Run(c.arguments);
        EXPECT_NE(result.status, 0);
        EXPECT_THAT(result.err, HasSubstr(c.shown));
        ExpectNothingRaw(result.err);
    }
    // QXmlStreamReader names the undeclared entity in its own message, as the file spells it.
    WriteText(
        Path("in.xml"),
        "<?xml version=\"1.0\"?>\n<KeePassFile><Root>&a\u202eb\u009bc;</Root></KeePassFile>\n");
    const RunResult xml = Run({"import", Path("safe.vlt"), Path("in.xml")});
    EXPECT_NE(xml.status, 0);
    EXPECT_THAT(xml.err, HasSubstr("a\\u202eb\\x9bc"));
    ExpectNothingRaw(xml.err);
}

TEST_F(TerminalTextTest, ATitleThatBeginsWithADashIsAnOperandAfterDoubleDash) {
    WriteSafe(Path("safe.vlt"), {{0, u"", {u"-dash", u"joe", u"pw"}}}, u"pw");
    const RunResult asOption = Run({"show", Path("safe.vlt"), "-dash"}, "pw\n");
    EXPECT_EQ(asOption.status, 1);
    EXPECT_THAT(asOption.err, HasSubstr("unknown option -dash"));
    RunInput input;
    input.secrets = "pw\n";
    const RunResult asTitle = RunTool(
        {"show", Path("safe.vlt"), "--password-fd", "3", "--", "-dash"}, space.home(), input);
    ASSERT_EQ(asTitle.status, 0) << asTitle.err;
    EXPECT_THAT(asTitle.out, HasSubstr(": joe\n"));
    const RunResult afterBoth = RunTool(
        {"show", "--password-fd", "3", "--", Path("safe.vlt"), "--field"}, space.home(), input);
    EXPECT_EQ(afterBoth.status, 1) << "--field after -- is a title, which the safe lacks";
    EXPECT_THAT(afterBoth.err, HasSubstr("no entry titled \"--field\""));
    for (const char* command : {"show", "rm", "ls"}) {
        EXPECT_THAT(Run({command, "--help"}).out,
                    HasSubstr("\n  --\n      ends the options: every argument"))
            << command;
    }
    std::string general = Run({"--help"}).out;
    std::replace(general.begin(), general.end(), '\n', ' ');
    EXPECT_THAT(general, HasSubstr("\"--\" ends the options: every argument after it is an "
                                   "operand, also one that begins with - (show SAFE -- -dash)"));
}

}  // namespace
}  // namespace cli_test
