// SPDX-License-Identifier: GPL-3.0-or-later
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FileSizeLimit.h"
#include "ReadmeReader.h"
#include "StoreFixtures.h"
#include "StrongFixtures.h"
#include "TempFolder.h"
#include "model/EntryStore.h"
#include "model/StoreFile.h"
#include "safe/memory/SecretPool.h"

namespace {

using model::EntryStore;
using model::LoadStrongStore;
using model::SaveStrongStore;
using testing::ElementsAre;
using testing_support::FilledEntry;
using testing_support::NumberedPack;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using Bytes = std::vector<std::uint8_t>;
using namespace std::string_view_literals;

// Saves stores in the strong form to a real file in a temporary folder and checks what comes back.
// A test fills store_, saves it to File(), and then either loads that file into loaded_ or decodes
// its bytes with ReadAsTheReadmeSays, which takes the password and the field count of each type
// instead of a store to fill. Both stores start with the same types, so an entry's type index
// means the same on either side. The failure tests first put a stale entry into loaded_ or keep a
// copy of the file's bytes, so that what a failed call leaves behind can be checked.
class StrongStoreTest : public testing::Test {
  protected:
    // The types have to exist before the first entry, because FilledEntry and MakeEntry pick an
    // entry's fields by type index.
    StrongStoreTest() {
        store_.BuildDefaultTypes(NumberedPack(u"us"));
        loaded_.BuildDefaultTypes(NumberedPack(u"us"));
    }
    std::filesystem::path File() const { return folder_ / "safe.vlt"; }
    void Add(std::size_t type, const std::vector<std::u16string_view>& values,
             std::u16string_view code = {}) {
        store_.Append(FilledEntry(store_, type, values, code));
    }

    TempFolder folder_;
    EntryStore store_;
    EntryStore loaded_;
};

TEST_F(StrongStoreTest, AFileTheProgramWroteReadsWithTheReadmesDescriptionAlone) {
    Add(0, {u"a", u"", u"c"});
    Add(5, {u"abc", u""}, u"code");
    // Units that a conversion could lose: a lone high surrogate, a carriage return at the end of a
    // value, and a character that takes two UTF-16 units. Each has to come back unchanged.
    Add(1, {u"\u00E4\u0416\u20AC", u"\xD800", u"x\r", u"", u"\U0001F512"});
    ASSERT_EQ(SaveStrongStore(store_, File(), u"pass \u00DF", folder_.environment()), 0);
    const Bytes file = ReadBytes(File());
    const std::optional<testing_support::ReadmeBody> body = testing_support::ReadAsTheReadmeSays(
        file, u"pass \u00DF", testing_support::FieldCounts(store_));
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ(body->version, 2U);
    // An entry is its type number, its code and then one line per field, with empty ones kept as
    // empty lines. The first entry has no code, hence the two line feeds after 0.
    EXPECT_EQ(body->text,
              u"0\n\na\n\nc\n"
              u"5\ncode\nabc\n\n"
              u"1\n\n\u00E4\u0416\u20AC\n\xD800\nx\r\n\n\U0001F512\n");
    EXPECT_EQ(body->entries.size(), 3U);
    // The same bytes with a shortened password must give no body, which shows that the reader
    // really depends on the password.
    EXPECT_FALSE(
        testing_support::ReadAsTheReadmeSays(file, u"pass", testing_support::FieldCounts(store_))
            .has_value());
}

TEST_F(StrongStoreTest, ALargeFileOfSeveralPiecesReadsWholeWithTheReadmesDescriptionAlone) {
    // Over 640 KB, so that the writer cuts it into pieces on several threads, and over 2 MiB,
    // so that even one thread steps through it: each piece and step needs its own key stream.
    std::u16string expected;
    // The expected text is built beside the store from the same values, so it does not rely on the
    // program's own text writer.
    for (std::size_t i = 0; i < 1200; ++i) {
        model::Entry entry = store_.MakeEntry(i % 8);
        // One digit is enough for the type line, since i % 8 stays within 0 to 7.
        expected += std::u16string(1, static_cast<char16_t>(u'0' + i % 8)) + u"\n";
        // Every third entry has a code of varying length: i = 9 gives c and two more letters (9 %
        // 7 = 2), i = 10 gives none.
        const std::u16string code = i % 3 == 0 ? u"c" + std::u16string(i % 7, u'\u00E4') : u"";
        entry.SetCode(code);
        expected += code + u"\n";
        for (std::size_t field = 0; field < entry.values.size(); ++field) {
            // Lengths run from 150 to 449 and units from 0x41 to 0x3C4, so no value holds a line
            // feed or a surrogate. For i = 10 and field 2 the length is 150 + (370 + 22) % 300 =
            // 242 and the unit is 0x41 + 12, the letter M.
            const std::u16string value(150 + (i * 37 + field * 11) % 300,
                                       static_cast<char16_t>(0x41 + (i + field) % 900));
            entry.values.Set(field, value);
            expected += value + u"\n";
        }
        store_.Append(std::move(entry));
    }
    // No environment is passed, so the folder's minimal key cost and fixed clock play no part in
    // this save.
    ASSERT_EQ(SaveStrongStore(store_, File(), u"large"), 0);
    const Bytes file = ReadBytes(File());
    // Guards the test itself: a smaller file would not reach the steps beyond 2 MiB that it is
    // meant to cover.
    ASSERT_GT(file.size(), std::size_t{2} << 20);
    const std::optional<testing_support::ReadmeBody> body =
        testing_support::ReadAsTheReadmeSays(file, u"large", testing_support::FieldCounts(store_));
    ASSERT_TRUE(body.has_value()) << "the independent reader refused the file";
    EXPECT_EQ(body->text.size(), expected.size());
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts, which are huge, on a
    // mismatch.
    EXPECT_TRUE(body->text == expected) << "the text differs";
    EXPECT_EQ(body->entries.size(), store_.EntryCount());
}

// A store of the legacy tests' kind, filled into an empty one.
struct StoreCase {
    // Becomes the last part of the test's name, so it must be unique among the cases and hold only
    // letters, digits or underscores.
    const char* name;
    // A plain function pointer, so the lambdas given for it cannot capture anything.
    void (*fill)(EntryStore&);
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StoreCase; without it a failure would show the row as raw bytes.
void PrintTo(const StoreCase& row, std::ostream* out) {
    *out << row.name;
}

// Adds the parameter through WithParamInterface, because the fixture already derives from
// testing::Test and TestWithParam would bring in a second one.
class StrongStoreRoundTripTest : public StrongStoreTest,
                                 public testing::WithParamInterface<StoreCase> {};

TEST_P(StrongStoreRoundTripTest, LoadsBackTheSameEntries) {
    GetParam().fill(store_);
    ASSERT_EQ(SaveStrongStore(store_, File(), u"secret", folder_.environment()), 0);
    // A load has to replace the list, not add to it; this entry would make the comparison below
    // fail if it survived.
    loaded_.Append(FilledEntry(loaded_, 0, {u"stale"}));
    ASSERT_EQ(LoadStrongStore(loaded_, File(), u"secret", folder_.environment()), safe::kStrongOk);
    EXPECT_TRUE(testing_support::SameEntries(loaded_, store_));
}

INSTANTIATE_TEST_SUITE_P(
    Stores, StrongStoreRoundTripTest,
    testing::Values(
        StoreCase{"Empty", [](EntryStore&) {}},
        StoreCase{"TypeCodeAndValueLines",
                  [](EntryStore& s) {
                      s.Append(FilledEntry(s, 0, {u"a", u"", u"c"}));
                      s.Append(FilledEntry(s, 5, {u"abc", u""}));
                  }},
        StoreCase{"EveryTypeWithCodes",
                  [](EntryStore& s) {
                      s.Append(FilledEntry(
                          s, 2, {u"Bank", u"12345", u"", u"x y", u"\u00E4\u00F6", u"7", u"last"}));
                      s.Append(FilledEntry(s, 7, {u"Card", u"", u"", u"", u"", u""}, u"pin"));
                      // Two values fit even type 5, which has just two fields. Odd types get a
                      // code and even ones none.
                      for (std::size_t type = 0; type < 8; ++type) {
                          s.Append(FilledEntry(s, type, {u"t", u"u"}, type % 2 ? u"c" : u""));
                      }
                  }},
        StoreCase{"ZeroUnitsAndLoneSurrogatesInside",
                  [](EntryStore& s) {
                      // The sv suffix keeps the length, so the text is not cut at its zero unit.
                      // The surrogates stand in the wrong order, low before high, and so form no
                      // pair.
                      s.Append(FilledEntry(s, 5, {u"a\0b"sv, u"\xDC00\xD800"sv}, u"c\0"sv));
                  }},
        StoreCase{"AfterALanguageChange",
                  [](EntryStore& s) {
                      s.Append(FilledEntry(s, 4, {u"mail", u"me", u"pw"}));
                      // The types are rebuilt under an entry that already exists, ending with the
                      // pack that loaded_ uses, so the two stores can be compared again.
                      s.BuildDefaultTypes(NumberedPack(u"de"));
                      s.BuildDefaultTypes(NumberedPack(u"us"));
                  }},
        StoreCase{"ManyEntriesAndALongValue",
                  [](EntryStore& s) {
                      for (std::size_t i = 0; i < 3000; ++i) {
                          model::Entry entry = s.MakeEntry(i % 8);
                          for (std::size_t field = 0; field < entry.values.size(); ++field) {
                              // Lengths cycle through 0 to 40, so empty values occur too: i = 40
                              // gives 40 units, i = 41 none.
                              entry.values.Set(
                                  field,
                                  std::u16string(i % 41, static_cast<char16_t>(u'a' + i % 26)));
                          }
                          s.Append(std::move(entry));
                      }
                      // 70000 units are more than a 16-bit count can hold. Entry 1500 is of type
                      // 4, as 1500 % 8 = 4, so field 1 exists.
                      s.EntryAt(1500).values.Set(1, std::u16string(70000, u'\u20AC'));
                  }}),
    [](const testing::TestParamInfo<StoreCase>& info) { return std::string(info.param.name); });

TEST_F(StrongStoreTest, EntriesOfSharedOrUnknownTypeNamesKeepTheirTypes) {
    // Gives type 4 the name of type 1. A save that went by name alone could write the mail entry
    // below as type 1.
    const model::TextLookup shared = [](int number) {
        return number == 34095 ? NumberedPack(u"us")(34074) : NumberedPack(u"us")(number);
    };
    store_.BuildDefaultTypes(shared);
    loaded_.BuildDefaultTypes(shared);
    Add(4, {u"mail", u"me", u"pw"});
    model::Entry renamed = FilledEntry(store_, 6, {u"kept"});
    // The name now matches no type, so the index 6 that the entry keeps is all that can tell its
    // type.
    renamed.typeName = u"Renamed elsewhere";
    store_.Append(renamed);
    ASSERT_EQ(SaveStrongStore(store_, File(), u"p", folder_.environment()), 0);
    ASSERT_EQ(LoadStrongStore(loaded_, File(), u"p", folder_.environment()), safe::kStrongOk);
    ASSERT_EQ(loaded_.EntryCount(), 2U);
    EXPECT_EQ(loaded_.EntryAt(0).typeIndex, 4);
    EXPECT_EQ(loaded_.EntryAt(1).typeIndex, 6);
    EXPECT_EQ(loaded_.EntryAt(1).values[0], u"kept"sv);
}

TEST_F(StrongStoreTest, EveryFailureEmptiesTheListAndSaysWhich) {
    Add(5, {u"title", u"value"});
    ASSERT_EQ(SaveStrongStore(store_, File(), u"right", folder_.environment()), 0);
    const Bytes good = ReadBytes(File());
    // Each call writes the file anew, so the cases do not build on each other's damage. The stale
    // entry shows that a failed load clears the list rather than leaving it alone.
    const auto loadFrom = [&](const Bytes& bytes, std::u16string_view password) {
        testing_support::WriteBytes(File(), bytes);
        loaded_.Append(FilledEntry(loaded_, 0, {u"stale"}));
        const int result = LoadStrongStore(loaded_, File(), password, folder_.environment());
        EXPECT_EQ(loaded_.EntryCount(), 0U);
        return result;
    };
    EXPECT_EQ(loadFrom(good, u"wrong"), safe::kStrongWrongPassword);
    Bytes header = good;
    // One changed bit near the start must be reported as an unreadable file, although the password
    // is right.
    header[12] ^= 1;
    EXPECT_EQ(loadFrom(header, u"right"), safe::kStrongUnreadable);
    Bytes body = good;
    // The last byte lies in the body, so the password is still accepted and the damage is reported
    // as such.
    body.back() ^= 1;
    EXPECT_EQ(loadFrom(body, u"right"), safe::kStrongDamagedBody);
    EXPECT_EQ(loadFrom({'J', 'W', 'N', 'N'}, u"right"), safe::kStrongUnreadable);
}

TEST_F(StrongStoreTest, ALoadHoldsNoMemoryTakenAheadOnceItReturns) {
    // A key slow enough that the memory is taken while it is derived.
    folder_.environment().keyCost = {1, 64 * 1024 * 1024};
    for (int i = 0; i < 50; ++i) {
        Add(5, {u"title", u"value"});
    }
    ASSERT_EQ(SaveStrongStore(store_, File(), u"right", folder_.environment()), 0);
    // The wrong password comes first, so the count after the loop is that of the successful load:
    // 50 entries, without the stale one.
    for (const std::u16string_view password : {u"wrong", u"right"}) {
        loaded_.Append(FilledEntry(loaded_, 0, {u"stale"}));
        EXPECT_EQ(LoadStrongStore(loaded_, File(), password, folder_.environment()),
                  password == u"right" ? safe::kStrongOk : safe::kStrongWrongPassword);
        // Another reserve can be had, so the load's is given back.
        const safe::SecretPoolUse before = safe::SecretPoolUsage();
        safe::SecretReserve probe;
        // Asks for 1 MiB more than the pool has room for, so exactly that much has to be newly
        // mapped: with 3 MiB of room, 4 MiB are asked for and 1 MiB is added.
        probe.Make(before.roomBytes + 1024 * 1024);
        EXPECT_EQ(safe::SecretPoolUsage().mappedBytes, before.mappedBytes + 1024 * 1024);
    }
    EXPECT_EQ(loaded_.EntryCount(), 50U);
}

TEST_F(StrongStoreTest, AnAuthenticTextThatDoesNotParseCountsAsADamagedBody) {
    // Written below the store layer, since SaveStrongStore would not produce type 9. The file
    // deciphers properly and only parsing fails, so the entry before the bad line stays in the
    // list.
    ASSERT_EQ(safe::WriteStrongSafeFile(File(), u"5\n\nfirst\n\n9\n\n", u"p", folder_.environment(),
                                        safe::kStrongFirstVersion),
              0);
    EXPECT_EQ(LoadStrongStore(loaded_, File(), u"p", folder_.environment()),
              safe::kStrongDamagedBody);
    EXPECT_THAT(testing_support::Titles(loaded_), ElementsAre(u"first"));
}

TEST_F(StrongStoreTest, ASaveWithoutPasswordOrWithAnUnwritableEntryLeavesThePreviousFile) {
    Add(5, {u"title", u"value"});
    ASSERT_EQ(SaveStrongStore(store_, File(), u"p", folder_.environment()), 0);
    const Bytes previous = ReadBytes(File());
    EXPECT_EQ(SaveStrongStore(store_, File(), u"", folder_.environment()), -1);
    // Values are separated by line feeds, so this one would read back as two values and shift the
    // lines after it.
    store_.EntryAt(0).values.Set(1, u"two\nlines");
    EXPECT_EQ(SaveStrongStore(store_, File(), u"p", folder_.environment()), -1);
    // A zero unit at the start of a line reads as the end of the text, so such a value could not
    // be loaded again.
    store_.EntryAt(0).values.Set(1, u"\0x"sv);
    EXPECT_EQ(SaveStrongStore(store_, File(), u"p", folder_.environment()), -1);
    EXPECT_EQ(ReadBytes(File()), previous);
}

TEST_F(StrongStoreTest, ASaveThatFailsPartWayLeavesThePreviousFileAndItsCopy) {
    for (int i = 0; i < 50; ++i) {
        Add(1, {u"entry number", u"user", u"pw"});
    }
    ASSERT_EQ(SaveStrongStore(store_, File(), u"old", folder_.environment()), 0);
    const Bytes previous = ReadBytes(File());
    for (int i = 0; i < 500; ++i) {
        Add(1, {u"more entries to make it larger"});
    }
    folder_.SetTime({2004, 1, 1, 9, 0, 0});
    int result = 0;
    {
        // The limit leaves room for a full copy of the old file but not for the larger new one, so
        // the backup succeeds and the save then fails. The inner scope lifts the limit before the
        // checks.
        const testing_support::FileSizeLimit limit(static_cast<rlim_t>(previous.size() + 100));
        result = SaveStrongStore(store_, File(), u"new", folder_.environment());
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(ReadBytes(File()), previous);
    EXPECT_EQ(ReadBytes(folder_.Backups() / "01012004-090000.vlt"), previous);
    // Lists the whole folder, so a half-written file left behind by the failed save would show up
    // here.
    EXPECT_THAT(TempFolder::FileNames(folder_.path()), ElementsAre("safe.vlt", "vlt_backup"));
}

}  // namespace
