// SPDX-License-Identifier: GPL-3.0-or-later
// Export and import: JSON and CSV round trips of every type, and imports of KeePass files
// written here the way KeePass 2 and KeePassXC write them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "CliRunner.h"
#include "SafeFiles.h"

namespace cli_test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// One entry of every type, with codes and values in several scripts, quotes, commas, spaces,
// tabs, a carriage return, a pair of surrogates and lone surrogates.
const std::vector<SampleEntry> kEveryType = {
    {0, u"", {u"Post \u00e4\u00f6\u00fc\u00df", u"j\u00f6rg", u"p,w\"1"}},
    {1,
     u"\u0416\u0416",
     {u"\u0424\u043e\u0440\u0443\u043c", u"https://x.example/?a=1,b=2", u"ivan",
      u"\u043f\u0430\u0440\u043e\u043b\u044c", u"a \"quoted\", comma\rand a return"}},
    {2, u"", {u"\u9280\u884c", u"\u4e09\u83f1", u"\u7530\u4e2d", u"123", u"456", u"id", u"\u20ac"}},
    {3, u"", {u"Card \xD83D\xDE00", u"4111", u"A B", u"12/30", u"123", u"0000"}},
    {4, u"mail", {u"\u0645\u0631\u062d\u0628\u0627", u"a@b", u"u", u"p", u"imap", u"smtp"}},
    {5, u"", {u"lone \xD800 high", u"lone \xDC00 low"}},
    {6, u"", {u" spaced ", u"", u"", u"", u"\u05e9\u05dc\u05d5\u05dd"}},
    {7, u"\t", {u"Pass", u"X1", u"\u039d\u03af\u03ba\u03b7", u"Office", u"2020", u"2030"}},
};
// The export asks each entry's code, in file order.
const std::string kExportSecrets = "pw\n\u0416\u0416\nmail\n\t\n";

class ExchangeTest : public ::testing::Test {
  protected:
    RunResult Run(std::vector<std::string> arguments, const std::string& secrets = {}) {
        return cli_test::RunWithPasswords(std::move(arguments), space.home(), secrets);
    }
    std::string Path(const std::string& name) const { return (space / name).string(); }

    // Exports safe.vlt in the format and imports the export into an empty plain safe.
    LoadedSafe RoundTrip(const std::string& format, std::string& exported) {
        WriteSafe(Path("safe.vlt"), kEveryType, u"pw");
        const RunResult out = Run(
            {"export", Path("safe.vlt"), "--format", format, "-o", Path("out")}, kExportSecrets);
        // The checks here are EXPECTs because the function returns a value, so a failed export
        // still goes on to the import and may cause further failures there.
        EXPECT_EQ(out.status, 0) << out.err;
        exported = TextOf(Path("out"));
        WriteSafe(Path("copy.vlt"), {}, u"");
        // The import gets no secrets, so the codes that the copy ends up with can only come from
        // the exported file.
        const RunResult in = Run({"import", Path("copy.vlt"), Path("out"), "--format", format});
        EXPECT_EQ(in.status, 0) << in.err;
        EXPECT_THAT(in.err, HasSubstr("imported 8 entries, skipped 0"));
        EXPECT_EQ(MagicOf(Path("copy.vlt")), "JWNC") << "entries with codes protect the copy";
        return LoadSafe(Path("copy.vlt"));
    }

    Workspace space;
};

TEST_F(ExchangeTest, JsonRoundTripsEveryTextTheSafeHolds) {
    std::string exported;
    const LoadedSafe copy = RoundTrip("json", exported);
    EXPECT_EQ(copy.status, 0);
    EXPECT_EQ(copy.entries, kEveryType);
    EXPECT_THAT(exported, HasSubstr(R"("value": "lone \ud800 high")"));
    EXPECT_THAT(exported, HasSubstr(R"("value": "a \"quoted\", comma\rand a return")"));
    EXPECT_THAT(exported, HasSubstr("\"value\": \"Card \xF0\x9F\x98\x80\""));
    EXPECT_THAT(exported, HasSubstr(R"("type": "Credit card", "typeIndex": 3, "hasCode": false, )"
                                    R"("code": "", "fields": [{"caption": "Title", )"));
    struct stat info {};
    ASSERT_EQ(::stat(Path("out").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600U) << "an export holds secrets";
    // The password opens the safe, but "wrong" stands where the code of the first entry that has
    // one is asked, so a wrong code alone ends the export with status 2.
    EXPECT_EQ(Run({"export", Path("safe.vlt"), "--format", "json"}, "pw\nwrong\n").status, 2);
}

TEST_F(ExchangeTest, CsvRoundTripsEveryTextButLoneSurrogates) {
    std::string exported;
    const LoadedSafe copy = RoundTrip("csv", exported);
    std::vector<SampleEntry> expected = kEveryType;
    // Entry 5 is the PIN with the lone surrogates. CSV has no escape for them, so each becomes
    // U+FFFD and the original cannot be recovered.
    expected[5].values = {u"lone \uFFFD high", u"lone \uFFFD low"};
    EXPECT_EQ(copy.status, 0);
    EXPECT_EQ(copy.entries, expected);
    // The header has as many caption and value pairs as the longest entry needs: seven, for the
    // entry of type 2.
    EXPECT_EQ(exported.substr(0, exported.find("\r\n")),
              "type,typeIndex,code,caption1,value1,caption2,value2,caption3,value3,caption4,"
              "value4,caption5,value5,caption6,value6,caption7,value7");
    // The value p,w"1 is quoted for its comma, and its quote is doubled. It is the last of a
    // Login's three values, so the comma after it shows that shorter rows are filled up with empty
    // cells.
    EXPECT_THAT(exported, HasSubstr(",\"p,w\"\"1\","));
}

TEST_F(ExchangeTest, CsvExportsGuardFormulaCellsAndTheOwnCsvReadsEveryValueBack) {
    // Each value stands in the title, so that the last column holds no formula by chance.
    const std::vector<std::u16string> values = {u"'",  u"''", u"'=1", u"=1",     u"-",
                                                u"+1", u"@x", u"\tx", u"=A1,B1", u"normal"};
    std::vector<SampleEntry> entries;
    entries.reserve(values.size() + 1);
    for (const std::u16string& value : values) {
        entries.push_back({5, u"", {value, value}});
    }
    // The code is a formula character as well, to show that the code column is guarded like the
    // values. Its export needs the code, hence the line "-" among the secrets.
    entries.push_back({5, u"-", {u"coded", u"1"}});
    WriteSafe(Path("safe.vlt"), entries, u"");
    const RunResult out =
        Run({"export", Path("safe.vlt"), "--format", "csv", "-o", Path("out.csv")}, "-\n");
    ASSERT_EQ(out.status, 0) << out.err;
    const std::string exported = TextOf(Path("out.csv"));
    // Values that start with =, +, -, @ or a tab get an apostrophe in front, and so do those that
    // start with an apostrophe already. That keeps them apart: =1 becomes '=1 while '=1 becomes
    // ''=1, so taking one apostrophe off gives each value back.
    for (const char* cell :
         {",Title,'',PIN,'',", ",Title,''',PIN,''',", ",''=1,", ",'=1,", ",'-,", ",'+1,", ",'@x,",
          ",'\tx,", ",\"'=A1,B1\",", ",normal,", "PIN,5,'-,Title,coded,"}) {
        EXPECT_THAT(exported, HasSubstr(cell)) << cell;
    }
    WriteSafe(Path("copy.vlt"), {}, u"");
    const RunResult in = Run({"import", Path("copy.vlt"), Path("out.csv")}, "-\n");
    ASSERT_EQ(in.status, 0) << in.err;
    EXPECT_EQ(LoadSafe(Path("copy.vlt")).entries, entries);

    const RunResult raw = Run({"export", Path("safe.vlt"), "--format", "csv", "--raw-csv"}, "-\n");
    ASSERT_EQ(raw.status, 0) << raw.err;
    // With --raw-csv the cells hold the values as they are, so '=1 in the file is now the entry's
    // own text and not a guarded =1.
    EXPECT_THAT(raw.out, HasSubstr(",Title,=1,PIN,=1,"));
    EXPECT_THAT(raw.out, HasSubstr(",Title,'=1,PIN,'=1,"));
    EXPECT_THAT(raw.out, HasSubstr(",Title,',PIN,',"));
    EXPECT_THAT(raw.out, HasSubstr("PIN,5,-,Title,coded,"));
    const RunResult keePass = Run({"export", Path("safe.vlt"), "--format", "keepass-csv"}, "-\n");
    ASSERT_EQ(keePass.status, 0) << keePass.err;
    // The columns here are group, title, user and password. A PIN has no user, so the title and
    // the secret stand around an empty cell, and both carry the guard.
    EXPECT_THAT(keePass.out, HasSubstr("PIN,'=1,,'=1,"));
    EXPECT_THAT(keePass.out, HasSubstr("PIN,'@x,,'@x,"));
    const RunResult keePassRaw =
        Run({"export", Path("safe.vlt"), "--format", "keepass-csv", "--raw-csv"}, "-\n");
    EXPECT_THAT(keePassRaw.out, HasSubstr("PIN,=1,,=1,"));
}

TEST_F(ExchangeTest, OwnCsvColumnsMatchByNameAndBadRowsAreReportedWithTheirLine) {
    WriteSafe(Path("safe.vlt"), {}, u"");
    WriteText(Path("in.csv"),
              "value2,typeIndex,value1,value3\n"
              "joe,0,Mail,pw\n"
              "\"multi\nline\",0,Title,x\n"
              "1234,5,Card,extra\n"
              "x,9,y,z\n");
    const RunResult in = Run({"import", Path("safe.vlt"), Path("in.csv"), "--format", "csv"});
    // Rows that are skipped do not make the import fail; they show only in the messages.
    ASSERT_EQ(in.status, 0) << in.err;
    EXPECT_THAT(in.err, HasSubstr(Path("in.csv") + ": line 5: its values do not fit"));
    EXPECT_THAT(in.err, HasSubstr("line 6: names no type; skipped"));
    EXPECT_THAT(LoadSafe(Path("safe.vlt")).entries,
                ElementsAre(SampleEntry{0, u"", {u"Mail", u"joe", u"pw"}},
                            SampleEntry{0, u"", {u"Title", u"multi\u21B5line", u"x"}}));
}

// A KeePass 2 XML export as KeePass writes it: groups within groups, history, an empty value,
// a custom field, and one value kept in the protected form that cannot be read.
std::vector<std::string> KeePassXmlLines() {
    // Each element is one line of the file, so an index plus one is a line number. The test below
    // depends on this, and an element with a line break inside would shift its numbers. The
    // strings of an entry are not in the order of the safe's fields, so they have to be matched by
    // key.
    return {
        R"(<?xml version="1.0" encoding="utf-8" standalone="yes"?>)",
        "<KeePassFile>",
        "\t<Meta><Generator>KeePass</Generator><DatabaseName>Mine</DatabaseName></Meta>",
        "\t<Root>",
        "\t\t<Group>",
        "\t\t\t<UUID>AAAAAAAAAAAAAAAAAAAAAA==</UUID>",
        "\t\t\t<Name>Database</Name>",
        "\t\t\t<Entry>",
        "\t\t\t\t<UUID>BBBBBBBBBBBBBBBBBBBBBB==</UUID>",
        "\t\t\t\t<String><Key>Notes</Key><Value>first line",
        "second line</Value></String>",
        R"(				<String><Key>Password</Key><Value ProtectInMemory="True">p&amp;ss</Value></String>)",
        "\t\t\t\t<String><Key>Title</Key><Value>Bank \u00e4</Value></String>",
        "\t\t\t\t<String><Key>URL</Key><Value>https://bank.example</Value></String>",
        "\t\t\t\t<String><Key>UserName</Key><Value>joe</Value></String>",
        // One line of the file, split for width.
        // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
        "\t\t\t\t<History><Entry><String><Key>Title</Key><Value>Old</Value></String></Entry>"
        "</History>",
        "\t\t\t</Entry>",
        "\t\t\t<Group>",
        "\t\t\t\t<Name>Sub</Name>",
        "\t\t\t\t<Entry>",
        "\t\t\t\t\t<String><Key>Title</Key><Value>Plain</Value></String>",
        "\t\t\t\t\t<String><Key>UserName</Key><Value>u</Value></String>",
        "\t\t\t\t\t<String><Key>Password</Key><Value>p</Value></String>",
        "\t\t\t\t\t<String><Key>URL</Key><Value /></String>",
        "\t\t\t\t</Entry>",
        "\t\t\t\t<Entry>",
        "\t\t\t\t\t<String><Key>Title</Key><Value>Hidden</Value></String>",
        R"(					<String><Key>Password</Key><Value Protected="True">AbCd==</Value></String>)",
        "\t\t\t\t</Entry>",
        "\t\t\t\t<Entry>",
        "\t\t\t\t\t<String><Key>Title</Key><Value>Extra</Value></String>",
        "\t\t\t\t\t<String><Key>Password</Key><Value>p2</Value></String>",
        "\t\t\t\t\t<String><Key>PIN</Key><Value>99</Value></String>",
        "\t\t\t\t</Entry>",
        "\t\t\t</Group>",
        "\t\t</Group>",
        "\t</Root>",
        "</KeePassFile>",
    };
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        // The last line gets its newline too, so no element shares a line with another.
        text += line + "\n";
    }
    return text;
}

TEST_F(ExchangeTest, KeePassXmlMapsOntoLoginAndWebsiteAndKeepsNotes) {
    const std::vector<std::string> lines = KeePassXmlLines();
    WriteText(Path("keepass.xml"), Joined(lines));
    // An entry that is there before the import, to show that the new ones go behind it and leave
    // it as it was.
    const SampleEntry kept{5, u"", {u"Kept", u"1"}};
    WriteSafe(Path("safe.vlt"), {kept}, u"pw");
    const RunResult in =
        Run({"import", Path("safe.vlt"), Path("keepass.xml"), "--format", "keepass-xml"}, "pw\n");
    ASSERT_EQ(in.status, 0) << in.err;
    const auto hidden = std::find(lines.begin(), lines.end(), "\t\t\t\t<Entry>") + 1;
    const auto hiddenLine = std::find(hidden, lines.end(), "\t\t\t\t<Entry>") - lines.begin() + 1;
    EXPECT_THAT(in.err, HasSubstr(Path("keepass.xml") + ": line " + std::to_string(hiddenLine) +
                                  ": a value is stored protected"));
    // Bank, Plain and Extra are imported and Hidden is skipped. The old title in the history is
    // counted in neither number. The one value with a line break is Bank's note.
    EXPECT_THAT(in.err, HasSubstr("imported 3 entries, skipped 1, 1 values had line breaks"));
    const LoadedSafe loaded = LoadSafe(Path("safe.vlt"));
    EXPECT_EQ(loaded.password, u"pw");
    // The type follows from what an entry holds. Plain has an empty URL and nothing for a note, so
    // it becomes a Login. Bank has a URL, and Extra has a field PIN that only a note can hold, so
    // both become Websites, which have room for a note.
    EXPECT_THAT(loaded.entries,
                ElementsAre(kept,
                            SampleEntry{1,
                                        u"",
                                        {u"Bank \u00e4", u"https://bank.example", u"joe", u"p&ss",
                                         u"first line\u21B5second line"}},
                            SampleEntry{0, u"", {u"Plain", u"u", u"p"}},
                            SampleEntry{1, u"", {u"Extra", u"", u"", u"p2", u"PIN: 99"}}));
}

TEST_F(ExchangeTest, BrokenXmlImportsNothing) {
    WriteSafe(Path("safe.vlt"), {}, u"");
    const std::vector<std::uint8_t> before = BytesOf(Path("safe.vlt"));
    std::string text = Joined(KeePassXmlLines());
    // Half of the text leaves the outer elements open, so the error shows only when the reader
    // reaches the end. Entries read before that point must not be kept.
    text.resize(text.size() / 2);
    WriteText(Path("cut.xml"), text);
    const RunResult in =
        Run({"import", Path("safe.vlt"), Path("cut.xml"), "--format", "keepass-xml"});
    EXPECT_EQ(in.status, 3);
    EXPECT_THAT(in.err, HasSubstr("nothing imported"));
    EXPECT_EQ(BytesOf(Path("safe.vlt")), before);
}

TEST_F(ExchangeTest, KeePassCsvOfBothProgramsWithQuotedCommasAndLineBreaks) {
    // This row is an array of its own because it holds a NUL character. A string built from a
    // plain char pointer would end there, so the length is given below as the array's size less
    // one for the terminator.
    static constexpr char kNulRow[] =
        "\"Root\",\"Nul\",\"u\",\"a\0b\",\"\",\"\",\"\",\"0\",\"\",\"\"\r\n";
    WriteSafe(Path("safe.vlt"), {}, u"");
    WriteText(Path("keepassxc.csv"),
              "\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\",\"TOTP\",\"Icon\","
              "\"Last Modified\",\"Created\"\r\n"
              "\"Root\",\"Shop, the big one\",\"me\",\"p\"\"w\",\"https://shop.example\",\"line "
              "one\r\nline two\",\"otpauth://totp/x\",\"0\",\"2024-01-01T00:00:00Z\",\"\"\r\n"
              "\"Root\",\"Simple\",\"u\",\"p\",\"\",\"\",\"\",\"0\",\"\",\"\"\r\n"
              "\"Root\",\"Broken\",\"u\"\r\n" +
                  std::string(kNulRow, sizeof kNulRow - 1));
    const RunResult xc =
        Run({"import", Path("safe.vlt"), Path("keepassxc.csv"), "--format", "keepass-csv"});
    ASSERT_EQ(xc.status, 0) << xc.err;
    EXPECT_THAT(xc.err, HasSubstr("line 5: has 3 fields, the header 10; skipped"));
    EXPECT_THAT(xc.err, HasSubstr("line 6: field 3 holds U+0000"));
    EXPECT_THAT(xc.err, HasSubstr("imported 2 entries, skipped 2, 1 values had line breaks"));

    // The other program's header has other names in another order: "Account" holds the title and
    // "Login Name" the user.
    WriteText(Path("keepass2.csv"),
              "\"Password\",\"Web Site\",\"Account\",\"Comments\",\"Login Name\"\n"
              "\"pw\",\"\",\"Router\",\"\",\"admin\"\n");
    ASSERT_EQ(
        Run({"import", Path("safe.vlt"), Path("keepass2.csv"), "--format", "keepass-csv"}).status,
        0);
    EXPECT_THAT(
        LoadSafe(Path("safe.vlt")).entries,
        ElementsAre(SampleEntry{1,
                                u"",
                                {u"Shop, the big one", u"https://shop.example", u"me", u"p\"w",
                                 u"line one\u21B5line two\u21B5TOTP: otpauth://totp/x"}},
                    SampleEntry{0, u"", {u"Simple", u"u", u"p"}},
                    SampleEntry{0, u"", {u"Router", u"admin", u"pw"}}));
    WriteText(Path("other.csv"), "a,b,c\n1,2,3\n");
    EXPECT_EQ(
        Run({"import", Path("safe.vlt"), Path("other.csv"), "--format", "keepass-csv"}).status, 3);
}

TEST_F(ExchangeTest, JsonImportReportsEntriesThatDoNotFitByLine) {
    WriteSafe(Path("safe.vlt"), {}, u"");
    WriteText(Path("in.json"),
              "{\"entries\": [\n"
              "  {\"typeIndex\": 0, \"fields\": [\"a\", \"b\", \"c\"]},\n"
              "  {\"typeIndex\": 0, \"fields\": [\"too\", \"few\"]},\n"
              "  {\"type\": \"Spaceship\", \"fields\": []},\n"
              "  {\"type\": \"pin\", \"code\": \"k\", \"fields\": [\"n\\u0000ul\", \"x\"]},\n"
              "  {\"type\": \"pin\", \"code\": \"k\", \"fields\": [\"ok\", \"\\ud83d\\ude00\"]}\n"
              "]}\n");
    const RunResult in = Run({"import", Path("safe.vlt"), Path("in.json"), "--format", "json"});
    ASSERT_EQ(in.status, 0) << in.err;
    EXPECT_THAT(in.err, HasSubstr("line 3: the type has 3 fields, not 2; skipped"));
    EXPECT_THAT(in.err, HasSubstr("line 4: \"type\" names no type; skipped"));
    EXPECT_THAT(in.err, HasSubstr("line 5: field 1 holds U+0000"));
    EXPECT_THAT(LoadSafe(Path("safe.vlt")).entries,
                ElementsAre(SampleEntry{0, u"", {u"a", u"b", u"c"}},
                            SampleEntry{5, u"k", {u"ok", u"\xD83D\xDE00"}}));
    // The doubled comma breaks the syntax of the file itself, which ends with status 3, while an
    // entry that does not fit is only skipped.
    WriteText(Path("bad.json"), "{\"entries\": [\n{\"typeIndex\": 0,,}]}");
    const RunResult bad = Run({"import", Path("safe.vlt"), Path("bad.json"), "--format", "json"});
    EXPECT_EQ(bad.status, 3);
    EXPECT_THAT(bad.err, HasSubstr("line 2: "));
}

TEST_F(ExchangeTest, ExportNeverWritesThroughALinkAndIsOwnerOnlyWhateverItReplaces) {
    WriteSafe(Path("safe.vlt"), {{0, u"", {u"Mail", u"joe", u"secret"}}}, u"");
    WriteText(Path("victim"), "keep me\n");
    // Sets the mode outright, so that the umask of the test run has no say in it. The file starts
    // out readable by all, which the check for 0600 further down needs.
    ASSERT_EQ(::chmod(Path("victim").c_str(), 0644), 0);
    struct LinkCase {
        const char* name;
        std::string target;  // what the planted link points at
    };
    // The two targets fail in different ways if a link were followed: an existing file would be
    // overwritten, and for a dangling link the missing target would be created. The checks after
    // the loop look at both.
    for (const LinkCase& c :
         {LinkCase{"to a file", Path("victim")}, LinkCase{"dangling", Path("nowhere")}}) {
        SCOPED_TRACE(c.name);
        // Removes the link itself and not what it points at; on the first pass there is nothing to
        // remove.
        std::filesystem::remove(Path("planted"));
        std::filesystem::create_symlink(c.target, Path("planted"));
        const RunResult out =
            Run({"export", Path("safe.vlt"), "--format", "json", "-o", Path("planted")});
        EXPECT_EQ(out.status, 4) << out.err;
        EXPECT_THAT(out.err, HasSubstr("symbolic link"));
        EXPECT_TRUE(std::filesystem::is_symlink(Path("planted")));
    }
    EXPECT_EQ(TextOf(Path("victim")), "keep me\n");
    EXPECT_FALSE(std::filesystem::exists(Path("nowhere")));

    // A regular file in the way is replaced, unlike a link, and the new file does not take over
    // the old one's wider permissions.
    const RunResult over =
        Run({"export", Path("safe.vlt"), "--format", "json", "-o", Path("victim")});
    ASSERT_EQ(over.status, 0) << over.err;
    struct stat info {};
    ASSERT_EQ(::stat(Path("victim").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600U) << "the export replaced a 0644 file";
    EXPECT_THAT(TextOf(Path("victim")), HasSubstr("\"secret\""));
    EXPECT_THAT(FilesIn(space.home()), Not(Contains(StartsWith("."))))
        << "no temporary file stays behind";

    // The temporary name's random tail must not touch the folder's own name.
    std::filesystem::create_directory(Path("XXXXXX"));
    const RunResult inFolder =
        Run({"export", Path("safe.vlt"), "--format", "csv", "-o", Path("XXXXXX/out.csv")});
    EXPECT_EQ(inFolder.status, 0) << inFolder.err;
    EXPECT_THAT(TextOf(Path("XXXXXX/out.csv")), HasSubstr("secret"));
}

TEST_F(ExchangeTest, KeePassXmlNestedTooDeeplyImportsNothing) {
    WriteSafe(Path("safe.vlt"), {}, u"");
    const std::vector<std::uint8_t> before = BytesOf(Path("safe.vlt"));
    // Deep enough that a reader calling itself once for each level would risk running out of
    // stack. Each group is closed again below, so the depth is the only thing to refuse, and the
    // run must end with a status and a message.
    constexpr int kDepth = 150000;
    std::string text = "<KeePassFile><Root>";
    for (int i = 0; i < kDepth; ++i) {
        text += "<Group>";
    }
    text += "<Entry><String><Key>Title</Key><Value>deep</Value></String></Entry>";
    for (int i = 0; i < kDepth; ++i) {
        text += "</Group>";
    }
    text += "</Root></KeePassFile>\n";
    WriteText(Path("deep.xml"), text);
    const RunResult in =
        Run({"import", Path("safe.vlt"), Path("deep.xml"), "--format", "keepass-xml"});
    EXPECT_EQ(in.status, 3) << in.err;
    EXPECT_THAT(in.err, HasSubstr("nested too deeply; nothing imported"));
    EXPECT_EQ(BytesOf(Path("safe.vlt")), before);
}

TEST_F(ExchangeTest, KeePassXmlRoundTripsEveryTypeWithItsCode) {
    std::vector<SampleEntry> marked = kEveryType;
    marked[4].values[5] = u"smtp\u21B5backup";
    WriteSafe(Path("safe.vlt"), marked, u"pw");
    const RunResult out =
        Run({"export", Path("safe.vlt"), "--format", "keepass-xml", "-o", Path("out.xml")},
            kExportSecrets);
    ASSERT_EQ(out.status, 0) << out.err;
    const std::string xml = TextOf(Path("out.xml"));
    EXPECT_THAT(xml, HasSubstr("<Name>Credit card</Name>"));
    EXPECT_THAT(xml, HasSubstr("<Key>Password</Key><Value ProtectInMemory=\"True\">p,w&quot;1<"));
    EXPECT_THAT(xml, HasSubstr("<Key>Varnholt code</Key><Value ProtectInMemory=\"True\">mail<"));
    // The type and the code travel as strings of their own in the entry, which lets the import
    // restore all eight types instead of choosing between Login and Website.
    EXPECT_THAT(xml, HasSubstr("<Key>Varnholt type</Key><Value>6</Value>"));
    EXPECT_THAT(xml, HasSubstr("<Key>Outgoing</Key><Value>smtp\nbackup</Value>"));
    // An XML reader turns a bare carriage return into a newline, so it is written as a character
    // reference to survive the round trip.
    EXPECT_THAT(xml, HasSubstr("comma&#13;and a return"));
    EXPECT_THAT(xml, HasSubstr("<Key>Incoming</Key><Value>imap</Value>"));
    // Protected="True" marks a value as encrypted, and the import skips entries with such values.
    // ProtectInMemory, used above, leaves the text readable in the file.
    EXPECT_THAT(xml, Not(HasSubstr("Protected=\"True\"")));

    WriteSafe(Path("copy.vlt"), {}, u"");
    // No --format here, so the import also has to tell the file's kind from its content.
    const RunResult in = Run({"import", Path("copy.vlt"), Path("out.xml")});
    ASSERT_EQ(in.status, 0) << in.err;
    EXPECT_THAT(in.err, HasSubstr("imported 8 entries, skipped 0, 1 values had line breaks"));
    EXPECT_THAT(in.err, Not(HasSubstr("not kept")));
    std::vector<SampleEntry> expected = marked;
    // XML cannot hold lone surrogates any more than CSV can, so they come back as U+FFFD.
    expected[5].values = {u"lone \uFFFD high", u"lone \uFFFD low"};
    EXPECT_EQ(LoadSafe(Path("copy.vlt")).entries, expected);
}

TEST_F(ExchangeTest, KeePassCsvExportFillsKeePassXcColumnsByType) {
    WriteSafe(Path("safe.vlt"),
              {{1, u"", {u"Shop", u"https://shop.example", u"me", u"pw", u"two\u21B5lines"}},
               {4, u"", {u"Mail", u"https://mail.example", u"joe", u"mpw", u"imap", u""}},
               {6, u"", {u"Editor", u"Edit Pro", u"KEY-1", u"Jane Doe", u"2020"}},
               {5, u"", {u"Door", u"1234"}}},
              u"");
    const RunResult out = Run({"export", Path("safe.vlt"), "--format", "keepass-csv"});
    ASSERT_EQ(out.status, 0) << out.err;
    // Values without a column of their own go into the notes with their caption, as in "Incoming:
    // imap", and empty ones like the mail entry's last value are left out. A license puts its key
    // in the password column and its owner in the user column. Breaks inside a cell are \n, while
    // rows end in \r\n.
    EXPECT_EQ(out.out,
              "\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\",\"TOTP\",\"Icon\","
              "\"Last Modified\",\"Created\"\r\n"
              "Website,Shop,me,pw,https://shop.example,\"two\nlines\",,0,,\r\n"
              "Email account,Mail,joe,mpw,https://mail.example,Incoming: imap,,0,,\r\n"
              "License,Editor,Jane Doe,KEY-1,,\"Product: Edit Pro\nPurchased: 2020\",,0,,\r\n"
              "PIN,Door,,1234,,,,0,,\r\n");
}

TEST_F(ExchangeTest, CsvTextAfterAClosingQuoteIsRefusedWithItsLine) {
    WriteSafe(Path("safe.vlt"), {}, u"");
    WriteText(Path("in.csv"),
              "Title,Username,Password\n"
              "Good,u,p\n"
              "Bad,u,\"p\"x\"\n"
              "Also good,u,\"q\"\n");
    const RunResult in =
        Run({"import", Path("safe.vlt"), Path("in.csv"), "--format", "keepass-csv"});
    ASSERT_EQ(in.status, 0) << in.err;
    EXPECT_THAT(in.err, HasSubstr("line 3: a quoted field has text after its closing quote"));
    EXPECT_THAT(LoadSafe(Path("safe.vlt")).entries,
                ElementsAre(SampleEntry{0, u"", {u"Good", u"u", u"p"}},
                            SampleEntry{0, u"", {u"Also good", u"u", u"q"}}));
}

TEST_F(ExchangeTest, FieldsJoinedIntoTheNoteAreNoLineBreaksOfTheInput) {
    WriteSafe(Path("safe.vlt"), {}, u"");
    WriteText(Path("in.csv"),
              "Title,Username,Password,URL,Notes,TOTP\n"
              "Shop,u,p,,a note,otpauth://totp/x\n");
    const RunResult in =
        Run({"import", Path("safe.vlt"), Path("in.csv"), "--format", "keepass-csv"});
    ASSERT_EQ(in.status, 0) << in.err;
    EXPECT_THAT(in.err, HasSubstr("imported 1 entries, skipped 0, 0 values had line breaks"));
    // The URL is empty, yet the entry becomes a Website because a Login has no field for the note.
    EXPECT_THAT(LoadSafe(Path("safe.vlt")).entries,
                ElementsAre(SampleEntry{
                    1, u"", {u"Shop", u"", u"u", u"p", u"a note\u21B5TOTP: otpauth://totp/x"}}));
}

TEST_F(ExchangeTest, ImportTellsTheFormatByContentAndNamesWhatItCouldNotKeep) {
    WriteSafe(Path("safe.vlt"), {}, u"");
    WriteText(Path("lastpass.csv"),
              "url,username,password,totp,extra,name,grouping,fav\n"
              "https://www.example.org,grace,gr4ce,,,Example,Social,0\n");
    const RunResult in = Run({"import", Path("safe.vlt"), Path("lastpass.csv")});
    ASSERT_EQ(in.status, 0) << in.err;
    // The group "Social" has no place in the safe and is counted as lost. The empty totp column is
    // not mentioned, since nothing was lost there.
    EXPECT_THAT(in.err, HasSubstr(Path("lastpass.csv") + ": not kept: 1 groups\n"));
    EXPECT_THAT(LoadSafe(Path("safe.vlt")).entries,
                ElementsAre(SampleEntry{
                    1, u"", {u"Example", u"https://www.example.org", u"grace", u"gr4ce", u""}}));

    WriteText(Path("other.csv"), "id,colour\n1,red\n");
    const RunResult other = Run({"import", Path("safe.vlt"), Path("other.csv")});
    EXPECT_EQ(other.status, 3);
    EXPECT_THAT(other.err, HasSubstr("it reads Varnholt's JSON and CSV, KeePass 2 XML"));
    EXPECT_THAT(other.err, HasSubstr("nothing imported"));
    // A format name the tool does not know is a mistake in the command and gives status 1; a file
    // whose content it does not recognise gives 3.
    EXPECT_EQ(Run({"import", Path("safe.vlt"), Path("other.csv"), "--format", "opera"}).status, 1);
}

}  // namespace
}  // namespace cli_test
