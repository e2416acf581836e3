// SPDX-License-Identifier: GPL-3.0-or-later
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AllocationFailure.h"
#include "FileSizeLimit.h"
#include "StoreFixtures.h"
#include "TempFolder.h"
#include "model/EntryStore.h"
#include "model/StoreFile.h"
#include "model/TextForm.h"
#include "safe/ciphers/DesCipher.h"
#include "safe/forms/SafeFile.h"

namespace {

using model::Entry;
using model::EntryStore;
using model::LoadStore;
using model::ParseStoreText;
using model::SaveStore;
using model::TakeLine;
using safe::SecretText;
using testing::ElementsAre;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;
using Bytes = std::vector<std::uint8_t>;

// The plain form of a text, from the layout: the magic, then little-endian units.
Bytes PlainFile(std::u16string_view text) {
    Bytes bytes = {'J', 'W', 'N', 'N'};
    for (const char16_t unit : text) {
        // Low byte first: the unit 0x20AC becomes AC 20.
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
}

// One call of TakeLine: the text given, the result expected, and what line and rest must hold
// afterwards. A result of 0 means that a line was taken, -1 that there was none.
struct LineCase {
    const char* name;
    std::u16string_view text;
    int result;
    std::u16string_view line;
    std::u16string_view rest;
};

// Lets GoogleTest name the row in a failure message instead of dumping its bytes.
void PrintTo(const LineCase& row, std::ostream* out) {
    *out << row.name;
}

class TakeLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(TakeLineTest, TakesTheTextUpToTheLineFeed) {
    const LineCase& row = GetParam();
    std::u16string_view rest = row.text;
    // Starts with a marker so that the failing rows can show that line is left as it was when no
    // line is taken.
    std::u16string_view line = u"untouched";
    EXPECT_EQ(TakeLine(rest, line), row.result);
    EXPECT_EQ(line, row.line);
    EXPECT_EQ(rest, row.rest);
}

using namespace std::string_view_literals;

// A zero unit ends the text only at the start of a line; inside one it is content, which is why
// the rows use sv to keep their full length. A text without a line feed still gives its remainder
// as a last line, while an empty text gives -1. The last row holds units with 0x0A in one or both
// bytes, which a search by bytes instead of whole units would take for a line feed.
INSTANTIATE_TEST_SUITE_P(
    Cases, TakeLineTest,
    testing::Values(
        LineCase{"Middle", u"ab\ncd\n"sv, 0, u"ab"sv, u"cd\n"sv},
        LineCase{"EmptyLine", u"\nx"sv, 0, u""sv, u"x"sv},
        LineCase{"LastLineFeed", u"ab\n"sv, 0, u"ab"sv, u""sv},
        LineCase{"NoLineFeed", u"abc"sv, 0, u"abc"sv, u""sv},
        LineCase{"CarriageReturnIsContent", u"a\r\nb"sv, 0, u"a\r"sv, u"b"sv},
        LineCase{"EmptyText", u""sv, -1, u"untouched"sv, u""sv},
        LineCase{"ZeroAtTheStart", u"\0a\n"sv, -1, u"untouched"sv, u"\0a\n"sv},
        LineCase{"ZeroInsideIsContent", u"a\0b\n"sv, 0, u"a\0b"sv, u""sv},
        // Lines longer than the units searched at once, the feed in each place.
        LineCase{"FeedFirstOfTheSecondEight", u"abcdefgh\nij"sv, 0, u"abcdefgh"sv, u"ij"sv},
        LineCase{"FeedLastOfTheSecondEight", u"abcdefghijklmno\npq"sv, 0, u"abcdefghijklmno"sv,
                 u"pq"sv},
        LineCase{"FeedAfterTwoEights", u"abcdefghijklmnop\n"sv, 0, u"abcdefghijklmnop"sv, u""sv},
        LineCase{"LongLineWithoutFeed", u"abcdefghijklmnopq"sv, 0, u"abcdefghijklmnopq"sv, u""sv},
        LineCase{"OtherUnitsWithTheFeedsByte", u"\u0A0A\u0A00\u000Bxxxxxxxx\n"sv, 0,
                 u"\u0A0A\u0A00\u000Bxxxxxxxx"sv, u""sv}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// Holds one store that most tests save and load back into itself, so a load also has to clear what
// was there before. LoadStore is given no password; it fills password_ with the one it finds in
// the file, and tests put a stale value there to see it cleared.
class TextFormTest : public testing::Test {
  protected:
    TextFormTest() { store_.BuildDefaultTypes(testing_support::NumberedPack(u"us")); }

    std::filesystem::path File() const { return folder_ / "safe.vlt"; }

    // Builds an entry without adding it, so a test can still alter it. Values go into the first
    // fields and the others stay empty; there must not be more values than the type has fields.
    Entry Make(std::size_t type, std::vector<std::u16string> values,
               const std::u16string& code = {}) {
        Entry entry = store_.MakeEntry(type);
        for (std::size_t i = 0; i < values.size(); ++i) {
            entry.values.Set(i, values[i]);
        }
        entry.SetCode(code);
        return entry;
    }

    std::vector<std::u16string> Titles() const { return testing_support::Titles(store_); }

    TempFolder folder_;
    EntryStore store_;
    SecretText password_;
};

TEST_F(TextFormTest, AnEmptyListSavesAsAnEmptyTextAndLoadsBack) {
    // An empty password and no entry with a code gives the plain form, here just the four bytes of
    // the magic.
    ASSERT_EQ(SaveStore(store_, File(), SecretText(), folder_.environment()), 0);
    EXPECT_EQ(ReadBytes(File()), PlainFile(u""));
    // Added after the save, so it is not in the file and the load has to remove it.
    store_.Append(Make(0, {u"x"}));
    ASSERT_EQ(LoadStore(store_, File(), password_, folder_.environment()), 0);
    EXPECT_EQ(store_.EntryCount(), 0U);
    EXPECT_TRUE(password_.empty());
    // An empty text is a store without entries and not an error, even though TakeLine finds no
    // line in it.
    EXPECT_EQ(ParseStoreText(store_, u""), 0);
}

TEST_F(TextFormTest, EntriesAreWrittenAsTypeCodeAndValueLines) {
    store_.Append(Make(0, {u"a", u"", u"c"}));
    store_.Append(Make(5, {u"abc", u""}));
    ASSERT_EQ(SaveStore(store_, File(), SecretText(), folder_.environment()), 0);
    // Type 0 has three fields and type 5 two. Empty fields still take a line, since the reader
    // counts lines to find where the next entry starts.
    EXPECT_EQ(ReadBytes(File()), PlainFile(u"0\n\na\n\nc\n"
                                           u"5\n\nabc\n\n"));
}

TEST_F(TextFormTest, APasswordProtectedSafeLoadsBackWithEntriesAndPassword) {
    store_.Append(Make(2, {u"Bank", u"12345", u"", u"x y", u"\u00E4\u00F6", u"7", u"last"}));
    store_.Append(Make(7, {u"Card", u"", u"", u"", u"", u""}, u"pin"));
    ASSERT_EQ(SaveStore(store_, File(), SecretText(u"secret"), folder_.environment()), 0);
    // The fourth byte tells the two forms apart: C for an enciphered file, N for a plain one.
    EXPECT_EQ(ReadBytes(File())[3], 'C');

    EntryStore loaded;
    loaded.BuildDefaultTypes(testing_support::NumberedPack(u"us"));
    ASSERT_EQ(LoadStore(loaded, File(), password_, folder_.environment()), 0);
    // The load was given no password, so this one can only have come from the file.
    EXPECT_EQ(password_, std::u16string_view(u"secret"));
    ASSERT_EQ(loaded.EntryCount(), 2U);
    // The file holds type, code and values; labels, flags and names have to be restored from the
    // types of the loading store.
    for (std::size_t i = 0; i < 2; ++i) {
        const Entry& got = loaded.EntryAt(i);
        const Entry& want = store_.EntryAt(i);
        EXPECT_EQ(got.values, want.values);
        EXPECT_EQ(got.code(), want.code());
        EXPECT_EQ(got.labels, want.labels);
        EXPECT_EQ(got.flags, want.flags);
        EXPECT_EQ(got.typeName, want.typeName);
        EXPECT_EQ(got.typeIndex, want.typeIndex);
        EXPECT_EQ(got.fieldCount, want.fieldCount);
    }
}

TEST_F(TextFormTest, WithoutAPasswordTheFirstCodeProtectsTheFile) {
    store_.Append(Make(5, {u"one", u""}));
    store_.Append(Make(5, {u"two", u""}));
    // The first entry that has a code decides, not the first entry: the two before it have none,
    // and the zzz of the next one must not be used.
    store_.Append(Make(5, {u"three", u""}, u"abc"));
    store_.Append(Make(5, {u"four", u""}, u"zzz"));
    ASSERT_EQ(SaveStore(store_, File(), SecretText(), folder_.environment()), 0);
    const Bytes bytes = ReadBytes(File());
    // The checks below read up to byte 15, the high byte of unit(2).
    ASSERT_GE(bytes.size(), 16U);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "JWNC");
    // N: the length of the third entry's code.
    EXPECT_EQ(bytes[6], 3);
    // The header words are the code, masked with the scrambled checksum.
    const std::uint16_t mask =
        safe::Scramble16(static_cast<std::uint16_t>(bytes[4] | bytes[5] << 8));
    // Word k starts at byte 10 + 2k, so unit(0) reads bytes 10 and 11 and unit(2) bytes 14 and 15.
    // Each word is scrambled first and then masked; the other order would give different units.
    const auto unit = [&](std::size_t k) {
        return static_cast<char16_t>(safe::Scramble16(static_cast<std::uint16_t>(
                                         bytes[10 + 2 * k] | bytes[11 + 2 * k] << 8)) ^
                                     mask);
    };
    // The code is stored backwards, so the last word gives its first letter.
    EXPECT_EQ(std::u16string({unit(2), unit(1), unit(0)}), u"abc");

    ASSERT_EQ(LoadStore(store_, File(), password_, folder_.environment()), 0);
    // A file protected by an entry's code reports no password, so that the code is not taken for a
    // password the user has set.
    EXPECT_TRUE(password_.empty());
    EXPECT_THAT(Titles(), ElementsAre(u"one", u"two", u"three", u"four"));
    EXPECT_EQ(store_.EntryAt(3).code(), std::u16string_view(u"zzz"));
}

// A first line of an entry and the type that the parser should read from it.
struct TypeLineCase {
    const char* name;
    std::u16string_view line;
    int type;  // -1: rejected
};

void PrintTo(const TypeLineCase& row, std::ostream* out) {
    *out << row.name;
}

class TypeLineTest : public TextFormTest, public testing::WithParamInterface<TypeLineCase> {};

TEST_P(TypeLineTest, ReadsTheNumberAsStrtolWould) {
    const TypeLineCase& row = GetParam();
    // Enough value lines for the largest type, so that the line count never decides.
    std::u16string text(row.line);
    // Makes a text of the type line, a code and seven values. Types with fewer fields leave lines
    // over, which the parser goes on to read as further entries.
    text += u"\ncode\nv\nv\nv\nv\nv\nv\nv\n";
    std::u16string_view rest = text;
    const int result = ParseStoreText(store_, rest);
    if (row.type < 0) {
        EXPECT_EQ(result, -1);
        // A rejected type line must not leave a half-made entry behind.
        EXPECT_EQ(store_.EntryCount(), 0U);
        return;
    }
    // The result is not checked here, because the lines left over may fail to form an entry. With
    // type 0 three values are used; the other four lines then start an entry of type 0 again,
    // since v reads as 0, and it lacks its third value.
    ASSERT_GE(store_.EntryCount(), 1U);
    EXPECT_EQ(store_.EntryAt(0).typeIndex, row.type);
    EXPECT_EQ(store_.EntryAt(0).typeName,
              store_.TypeAt(static_cast<std::size_t>(row.type)).typeName);
    EXPECT_EQ(store_.EntryAt(0).code(), std::u16string_view(u"code"));
}

// As with strtol, leading white space and a sign are accepted, reading stops at the first
// character that is no digit, and a line without digits counts as 0. So 3a is type 3, and both an
// empty line and x are type 0. The range is checked afterwards: 7 is the last type, while 8, -1
// and numbers too large for any integer type are rejected.
INSTANTIATE_TEST_SUITE_P(
    Lines, TypeLineTest,
    testing::Values(TypeLineCase{"Digit", u"3"sv, 3}, TypeLineCase{"LeadingSpace", u" 3"sv, 3},
                    TypeLineCase{"LeadingTab", u"\t6"sv, 6},
                    TypeLineCase{"DigitThenLetter", u"3a"sv, 3},
                    TypeLineCase{"PlusSign", u"+2"sv, 2}, TypeLineCase{"MinusZero", u"-0"sv, 0},
                    TypeLineCase{"Empty", u""sv, 0}, TypeLineCase{"OnlyALetter", u"x"sv, 0},
                    TypeLineCase{"LastType", u"7"sv, 7}, TypeLineCase{"MinusOne", u"-1"sv, -1},
                    TypeLineCase{"TypeCount", u"8"sv, -1},
                    TypeLineCase{"Enormous", u"99999999999999999999999"sv, -1},
                    TypeLineCase{"EnormousNegative", u"-99999999999999999999999"sv, -1}),
    [](const testing::TestParamInfo<TypeLineCase>& info) { return std::string(info.param.name); });

TEST_F(TextFormTest, ATextEndingInsideAnEntryFailsButKeepsTheEntriesBefore) {
    // The three texts break off at different places: after the code line, among the values of a
    // type that needs three, and after the type line. Each time the complete entry before must
    // remain and the unfinished one must not be added.
    EXPECT_EQ(ParseStoreText(store_, u"5\n\nfirst\n\n5\ncode\n"), -1);
    EXPECT_THAT(Titles(), ElementsAre(u"first"));
    store_.Clear();
    EXPECT_EQ(ParseStoreText(store_, u"5\n\nfirst\n\n0\n\nonly one\n"), -1);
    EXPECT_THAT(Titles(), ElementsAre(u"first"));
    store_.Clear();
    EXPECT_EQ(ParseStoreText(store_, u"5\n\nfirst\n\n1\n"), -1);
    EXPECT_THAT(Titles(), ElementsAre(u"first"));
}

TEST_F(TextFormTest, AFinalLineWithoutLineFeedIsStillALine) {
    // The text ends without a line feed, so its remainder is the second value that type 5 needs.
    EXPECT_EQ(ParseStoreText(store_, u"5\n\nfirst\nlast"), 0);
    ASSERT_EQ(store_.EntryCount(), 1U);
    EXPECT_EQ(store_.EntryAt(0).values[1], std::u16string_view(u"last"));
}

TEST_F(TextFormTest, TrailingZeroUnitsEndTheText) {
    // The zero units stand where the next type line would begin, so they end the text and are not
    // read as an entry of type 0.
    EXPECT_EQ(ParseStoreText(store_, u"5\n\nfirst\nsecond\n\0\0\0"sv), 0);
    EXPECT_THAT(Titles(), ElementsAre(u"first"));
    // The fill of the last cipher block comes back from an enciphered file the same way.
    ASSERT_EQ(SaveStore(store_, File(), SecretText(u"p"), folder_.environment()), 0);
    ASSERT_EQ(LoadStore(store_, File(), password_, folder_.environment()), 0);
    EXPECT_THAT(Titles(), ElementsAre(u"first"));
}

TEST_F(TextFormTest, ABadTypeInAFileFailsTheLoadAndKeepsTheEntriesBefore) {
    // Writes the text directly, since SaveStore would not write type 9. The empty password makes
    // it a plain file.
    ASSERT_EQ(
        safe::WriteSafeFile(File(), u"5\n\nfirst\n\n9\n\n", u"", false, folder_.environment()), 0);
    // The password must be cleared even when the load fails, or the caller would keep one that
    // belongs to another file.
    password_.assign(u"stale");
    EXPECT_EQ(LoadStore(store_, File(), password_, folder_.environment()), -1);
    EXPECT_THAT(Titles(), ElementsAre(u"first"));
    EXPECT_TRUE(password_.empty());
}

TEST_F(TextFormTest, AnUnreadableFileFailsTheLoadWithAnEmptyList) {
    store_.Append(Make(0, {u"before"}));
    // Two bytes are not even a whole magic. Unlike a bad type line, this fails before any text is
    // parsed, so there are no entries to keep.
    WriteBytes(File(), {'J', 'W'});
    EXPECT_EQ(LoadStore(store_, File(), password_, folder_.environment()), -1);
    EXPECT_EQ(store_.EntryCount(), 0U);
    store_.Append(Make(0, {u"before"}));
    // A missing file behaves like a damaged one: -1 and an empty list.
    EXPECT_EQ(LoadStore(store_, folder_ / "missing.vlt", password_, folder_.environment()), -1);
    EXPECT_EQ(store_.EntryCount(), 0U);
}

TEST_F(TextFormTest, AfterALanguageChangeEntriesStillSaveAndLoad) {
    store_.Append(Make(4, {u"mail", u"me", u"pw"}));
    // The entry was made under the other pack and its type's name now comes from this one. The
    // save still has to find type 4 for it.
    store_.BuildDefaultTypes(testing_support::NumberedPack(u"de"));
    ASSERT_EQ(SaveStore(store_, File(), SecretText(u"p"), folder_.environment()), 0);
    ASSERT_EQ(LoadStore(store_, File(), password_, folder_.environment()), 0);
    ASSERT_EQ(store_.EntryCount(), 1U);
    // The file holds just the type's number, so after the load the name is that of the current
    // pack.
    EXPECT_EQ(store_.EntryAt(0).typeName, testing_support::NumberedPack(u"de")(34095));
    EXPECT_EQ(store_.EntryAt(0).values[2], std::u16string_view(u"pw"));
}

TEST_F(TextFormTest, AnEntryWhoseNameMatchesNoTypeIsWrittenWithTheIndexItKeeps) {
    Entry entry = Make(6, {u"kept"});
    entry.typeName = u"Renamed elsewhere";
    store_.Append(entry);
    ASSERT_EQ(SaveStore(store_, File(), SecretText(), folder_.environment()), 0);
    // Type 6 has five fields: the title, followed by four empty lines.
    EXPECT_EQ(ReadBytes(File()), PlainFile(u"6\n\nkept\n\n\n\n\n"));
}

TEST_F(TextFormTest, AnEntryOfATypeWhoseNameAnotherTypeSharesKeepsItsOwnType) {
    // A pack that gives types 1 and 4 the same name.
    const model::TextLookup pack = [](int number) {
        return number == 34095 ? testing_support::NumberedPack(u"us")(34074)
                               : testing_support::NumberedPack(u"us")(number);
    };
    store_.BuildDefaultTypes(pack);
    // Both entries bear the same type name. A search by name would give them the same number, so
    // the index each one keeps has to decide while its type still carries that name.
    store_.Append(Make(4, {u"mail", u"me", u"pw", u"", u"", u""}));
    store_.Append(Make(1, {u"bank", u"", u"", u"", u""}));
    ASSERT_EQ(SaveStore(store_, File(), SecretText(), folder_.environment()), 0);
    EXPECT_EQ(ReadBytes(File()), PlainFile(u"4\n\nmail\nme\npw\n\n\n\n"
                                           u"1\n\nbank\n\n\n\n\n"));
    // An entry whose kept type no longer carries its name goes by its name.
    Entry renamed = Make(0, {u"moved"});
    // Index 0 and the name now disagree, because type 0 has another name. The name wins and the
    // entry is written as type 5.
    renamed.typeName = store_.TypeAt(5).typeName;
    // Type 0 has three fields and type 5 two. Without this the number of values would not fit the
    // type being written, and the save would be refused.
    renamed.values.Resize(2);
    store_.Clear();
    store_.Append(renamed);
    ASSERT_EQ(SaveStore(store_, File(), SecretText(), folder_.environment()), 0);
    EXPECT_EQ(ReadBytes(File()), PlainFile(u"5\n\nmoved\n\n"));
}

TEST_F(TextFormTest, APlainSafeWithAZeroUnitInsideAValueIsRefusedAndAnEncipheredOneKeepsIt) {
    // Saves the empty list first, so that there is a file which the refused save must leave alone.
    ASSERT_EQ(SaveStore(store_, File(), SecretText(), folder_.environment()), 0);
    const Bytes previous = ReadBytes(File());
    store_.Append(Make(5, {u"title", u""}));
    store_.EntryAt(0).values.Set(1, u"a\0b"sv);
    // Refused because the value has a zero unit in it, though not at its start.
    EXPECT_EQ(SaveStore(store_, File(), SecretText(), folder_.environment()), -1);
    EXPECT_EQ(ReadBytes(File()), previous);

    // The same entry is accepted with a password, so the refusal depends on the form of the file
    // and not on the entry.
    ASSERT_EQ(SaveStore(store_, File(), SecretText(u"p"), folder_.environment()), 0);
    ASSERT_EQ(LoadStore(store_, File(), password_, folder_.environment()), 0);
    ASSERT_EQ(store_.EntryCount(), 1U);
    EXPECT_EQ(store_.EntryAt(0).values[1], u"a\0b"sv);
}

TEST_F(TextFormTest, APlainSaveOverAnExistingFileMakesNoBackupCopy) {
    store_.Append(Make(5, {u"title", u""}));
    ASSERT_EQ(SaveStore(store_, File(), SecretText(), folder_.environment()), 0);
    // Backups are named by the clock, day first: this time gives 03022004-040506.
    folder_.SetTime({2004, 2, 3, 4, 5, 6});
    ASSERT_EQ(SaveStore(store_, File(), SecretText(), folder_.environment()), 0);
    // The folder may be missing altogether here, as FileNames returns an empty list for that too.
    EXPECT_THAT(TempFolder::FileNames(folder_.Backups()), testing::IsEmpty());
    // An enciphered save over it makes one, of the plain content it replaces.
    const Bytes plain = ReadBytes(File());
    ASSERT_EQ(SaveStore(store_, File(), SecretText(u"p"), folder_.environment()), 0);
    // Besides the copy the backup folder gets a file named index.
    EXPECT_THAT(TempFolder::FileNames(folder_.Backups()),
                ElementsAre("03022004-040506.vlt", "index"));
    EXPECT_EQ(ReadBytes(folder_.Backups() / "03022004-040506.vlt"), plain);
}

// Content that could not be read back is refused, and the file on disk stays as it was.
struct UnwritableCase {
    const char* name;
    // Alters an entry that could be written until then, so that each row has a single reason to be
    // refused.
    void (*spoil)(Entry&);
};

void PrintTo(const UnwritableCase& row, std::ostream* out) {
    *out << row.name;
}

class UnwritableEntryTest : public TextFormTest,
                            public testing::WithParamInterface<UnwritableCase> {};

TEST_P(UnwritableEntryTest, SaveFailsAndLeavesThePreviousFile) {
    // The content need not be a readable store; it only has to be found unchanged after the save.
    ASSERT_EQ(safe::WriteSafeFile(File(), u"previous", u"", false, folder_.environment()), 0);
    const Bytes previous = ReadBytes(File());
    Entry entry = Make(5, {u"title", u"value"});
    GetParam().spoil(entry);
    store_.Append(entry);
    EXPECT_EQ(SaveStore(store_, File(), SecretText(u"p"), folder_.environment()), -1);
    EXPECT_EQ(ReadBytes(File()), previous);
}

// For a type to be missing, both the name and the index have to be wrong, since either could still
// lead to one; 8 is the first index past the eight types. The other rows break the line layout: a
// third value for a type with two fields, a line feed that would split a line in two, and a zero
// unit at the start of a line, where the reader takes it for the end of the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnwritableEntryTest,
    testing::Values(
        UnwritableCase{"NoTypeAtAll",
                       [](Entry& e) {
                           e.typeName = u"Foreign";
                           e.typeIndex = -1;
                       }},
        UnwritableCase{"IndexBeyondTheTypes",
                       [](Entry& e) {
                           e.typeName = u"Foreign";
                           e.typeIndex = 8;
                       }},
        UnwritableCase{"WrongFieldCount", [](Entry& e) { e.values.PushBack(u"extra"); }},
        UnwritableCase{"LineFeedInAValue", [](Entry& e) { e.values.Set(1, u"two\nlines"); }},
        UnwritableCase{"LineFeedInTheCode", [](Entry& e) { e.SetCode(u"a\nb"); }},
        UnwritableCase{"ValueStartingWithZero", [](Entry& e) { e.values.Set(0, u"\0x"sv); }}),
    [](const testing::TestParamInfo<UnwritableCase>& info) {
        return std::string(info.param.name);
    });

// Large enough for many read pieces, with one value longer than a piece.
struct LargeSafeCase {
    const char* name;
    // An empty password gives a plain file, as the entries of this test have no codes.
    const char16_t* password;
};

void PrintTo(const LargeSafeCase& row, std::ostream* out) {
    *out << row.name;
}

class LargeSafeTest : public TextFormTest, public testing::WithParamInterface<LargeSafeCase> {};

TEST_P(LargeSafeTest, RoundTripsAcrossPieceBoundaries) {
    for (std::size_t i = 0; i < 3000; ++i) {
        const std::size_t type = i % 8;
        Entry entry = store_.MakeEntry(type);
        for (std::size_t field = 0; field < entry.values.size(); ++field) {
            // Lengths go from 0 to 40 and the letter changes from field to field, so a mix-up of
            // fields or entries shows. For i = 10 and field 2 the length is (70 + 26) % 41 = 14
            // and the letter is m.
            entry.values.Set(field, std::u16string((i * 7 + field * 13) % 41,
                                                   static_cast<char16_t>(u'a' + (i + field) % 26)));
        }
        // Gives each entry a title of its own. The highest unit is 0x400 + 2999 = 0xFB7, well
        // below the surrogates.
        entry.values.Set(0, u"entry " + std::u16string(1, static_cast<char16_t>(0x400 + i)));
        store_.Append(entry);
    }
    // Has to follow the loop, as entry 1500 must exist. It is of type 4 (1500 % 8 = 4), so it has
    // a field 1.
    store_.EntryAt(1500).values.Set(1, std::u16string(70000, u'\u20AC'));
    ASSERT_EQ(SaveStore(store_, File(), SecretText(GetParam().password), folder_.environment()), 0);

    EntryStore loaded;
    loaded.BuildDefaultTypes(testing_support::NumberedPack(u"us"));
    ASSERT_EQ(LoadStore(loaded, File(), password_, folder_.environment()), 0);
    EXPECT_EQ(password_, std::u16string_view(GetParam().password));
    ASSERT_EQ(loaded.EntryCount(), store_.EntryCount());
    for (std::size_t i = 0; i < loaded.EntryCount(); ++i) {
        // ASSERT stops at the first difference and prints its index; going on could report
        // thousands of entries.
        ASSERT_EQ(loaded.EntryAt(i).values, store_.EntryAt(i).values) << i;
        ASSERT_EQ(loaded.EntryAt(i).typeIndex, store_.EntryAt(i).typeIndex) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, LargeSafeTest,
                         testing::Values(LargeSafeCase{"Enciphered", u"pass"},
                                         LargeSafeCase{"Plain", u""}),
                         [](const testing::TestParamInfo<LargeSafeCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(TextFormTest, ADamagedLargeSafeLoadsNothing) {
    for (std::size_t i = 0; i < 2000; ++i) {
        store_.Append(Make(1, {u"title " + std::u16string(30, u'x'), u"user", u"pw"}));
    }
    ASSERT_EQ(SaveStore(store_, File(), SecretText(u"p"), folder_.environment()), 0);
    Bytes bytes = ReadBytes(File());
    // Changes one bit in the middle of the file. The entries before it must not appear either, in
    // contrast to a bad type line in an intact file, where the earlier entries are kept.
    bytes[bytes.size() / 2] ^= 0x01;
    WriteBytes(File(), bytes);
    password_.assign(u"stale");
    EXPECT_EQ(LoadStore(store_, File(), password_, folder_.environment()), -1);
    EXPECT_EQ(store_.EntryCount(), 0U);
    EXPECT_TRUE(password_.empty());
}

TEST_F(TextFormTest, ASaveThatFailsPartWayLeavesThePreviousFileAndItsCopy) {
    for (int i = 0; i < 50; ++i) {
        store_.Append(Make(1, {u"entry number " + std::u16string(20, u'x'), u"user", u"pw"}));
    }
    ASSERT_EQ(SaveStore(store_, File(), SecretText(u"old"), folder_.environment()), 0);
    const Bytes previous = ReadBytes(File());
    for (int i = 0; i < 500; ++i) {
        // Makes the store far larger than the saved file, so that the limit below is sure to be
        // reached.
        store_.Append(Make(1, {u"more entries " + std::u16string(40, u'y')}));
    }
    folder_.SetTime({2004, 1, 1, 9, 0, 0});
    int result = 0;
    {
        // Leaves room for a copy of the old file but not for the new one, so the save fails after
        // the backup has been made. The scope ends the limit before the files are read and
        // compared.
        const testing_support::FileSizeLimit limit(static_cast<rlim_t>(previous.size() + 100));
        result = SaveStore(store_, File(), SecretText(u"new"), folder_.environment());
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(ReadBytes(File()), previous);
    // The copy must be complete under the name given by the clock, although the save that made it
    // failed.
    EXPECT_EQ(ReadBytes(folder_.Backups() / "01012004-090000.vlt"), previous);
    // Apart from the safe and its backups nothing may remain, such as a partly written file.
    EXPECT_THAT(TempFolder::FileNames(folder_.path()), ElementsAre("safe.vlt", "vlt_backup"));

    // A plain save fails the same way.
    {
        const testing_support::FileSizeLimit limit(static_cast<rlim_t>(previous.size() + 100));
        result = SaveStore(store_, File(), SecretText(), folder_.environment());
    }
    EXPECT_EQ(result, -1);
    // The plain save must not have touched the enciphered file it was meant to replace.
    EXPECT_EQ(ReadBytes(File()), previous);
    EXPECT_THAT(TempFolder::FileNames(folder_.path()), ElementsAre("safe.vlt", "vlt_backup"));
}

}  // namespace

namespace {

// The handler takes no arguments, so it counts in a variable outside the test, which has to be
// reset before use.
int parseOutOfMemoryCalls = 0;
void CountParseOutOfMemory() {
    ++parseOutOfMemoryCalls;
}

TEST_F(TextFormTest, RunningOutOfMemoryWhileParsingCallsTheHandlerAndFails) {
    parseOutOfMemoryCalls = 0;
    store_.SetOutOfMemoryHandler(&CountParseOutOfMemory);
    // Built before allocations start to fail, so that just the parser's own are affected.
    const std::u16string text = u"5\n\nfirst\n\n5\n\nsecond entry with a long title\n\n";
    int result = 0;
    {
        // Lives in an inner scope so that memory is available again when the checks run, as
        // GoogleTest allocates too.
        const testing_support::AllocationFailure failure(2);
        result = ParseStoreText(store_, text);
    }
    EXPECT_EQ(result, -1);
    EXPECT_GE(parseOutOfMemoryCalls, 1);
    // The text has two entries, so at most the first may be in the list; two would mean that
    // parsing had finished in spite of the failure.
    EXPECT_LE(store_.EntryCount(), 1U);
}

}  // namespace
