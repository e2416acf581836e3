// SPDX-License-Identifier: GPL-3.0-or-later
// The details the newest strong version holds beyond the text form: written, read back, read by
// the reader written from docs/FORMAT.md alone, and refused where damaged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "DocumentFixtures.h"
#include "ReadmeReader.h"
#include "StoreFixtures.h"
#include "StrongFixtures.h"
#include "TempFolder.h"
#include "model/EntryStore.h"
#include "model/SafeDocument.h"
#include "model/StoreFile.h"

namespace {

using model::EntryStore;
using model::SafeResult;
using testing_support::FilledEntry;
using testing_support::NumberedPack;
using testing_support::ReadBytes;
using Bytes = std::vector<std::uint8_t>;
using namespace std::string_view_literals;

// Identities are reproducible and differ in every byte for different seeds: IdOf(1) begins 1, 18,
// 35 and IdOf(2) begins 2, 19, 36. Sums past 255 wrap.
model::Identity IdOf(std::uint8_t seed) {
    model::Identity id{};
    for (std::size_t i = 0; i < id.size(); ++i) {
        id[i] = static_cast<std::uint8_t>(seed + 17 * i);
    }
    return id;
}

Bytes BytesOf(const model::Identity& id) {
    return {id.begin(), id.end()};
}

model::ExtraField Extra(std::u16string_view name, std::u16string_view value, bool hidden,
                        model::StoreTime modified) {
    return {safe::SecretText(name), safe::SecretText(value), hidden, modified};
}

// The units whose little-endian bytes are bytes.
std::u16string UnitsOf(const Bytes& bytes) {
    // Lets a plain text laid out as bytes pass through a writer that takes UTF-16 units: the bytes
    // 35 00 become the unit 0x0035, "5". An odd last byte would be dropped, so the tweaks below
    // add and cut bytes in twos.
    std::u16string units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        units.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    }
    return units;
}

// Tests save from store_ and read into loaded_, so what they compare has gone through the file.
// Both stores get the same types, as the text form names an entry's type only by its number.
class StrongDetailsTest : public testing::Test {
  protected:
    StrongDetailsTest() {
        store_.BuildDefaultTypes(NumberedPack(u"us"));
        loaded_.BuildDefaultTypes(NumberedPack(u"us"));
    }
    std::filesystem::path File() const { return folder_ / "safe.vlt"; }

    // Two entries, the first with every detail there is, and a safe with two removals.
    void FillWithEveryDetail() {
        // Type 5 has two values, which with the code make three slots. Several counts below depend
        // on that three.
        model::Entry full = FilledEntry(store_, 5, {u"title", u"value"}, u"code");
        full.id = IdOf(1);
        full.created = 1000;
        full.modified = 2000;
        model::EntryDetails& details = full.details.Edit();
        // One time for each slot, the code included; a list of another length would not fit the
        // entry's type.
        details.slotTimes = {1000, 1500, 2000};
        // The sv literal keeps the null character inside the notes, where a plain pointer would
        // end at it. It shows that notes are stored by length and not up to a terminator.
        details.notes.assign(u"line one\nline two\0end"sv);
        details.notesModified = 1800;
        details.extras.push_back(Extra(u"PIN", u"1234", true, 1700));
        // Cases a strict reader might reject: an empty name, a lone surrogate that is not valid
        // UTF-16, and a time before zero. All three must come back unchanged.
        details.extras.push_back(Extra(u"", u"\xD800", false, -5));
        model::EntryVersion older{500, model::EntryValues{u"old title", u"old"}, {}, {}};
        // The code is set apart from the values, and a previous version has to carry its own.
        older.values.SetCode(u"c0");
        older.notes.assign(u"old note");
        older.extras.push_back(Extra(u"PIN", u"0000", true, 400));
        details.history.push_back(std::move(older));
        // A version with an empty value and neither notes nor extras follows the full one, so a
        // reader that miscounts the first loses its place here.
        details.history.push_back({900, model::EntryValues{u"title", u""}, {}, {}});
        store_.Append(std::move(full));
        // The second entry has none of the optional details, so its record holds empty lists right
        // behind a full one.
        model::Entry plain = FilledEntry(store_, 0, {u"a", u"b", u"c"});
        plain.id = IdOf(2);
        store_.Append(std::move(plain));
        safe_.identity = IdOf(9);
        safe_.saveCount = 41;
        // The time of -1 checks that removal times are signed as well.
        safe_.deletions = {{IdOf(3), 123}, {IdOf(4), -1}};
    }

    testing_support::TempFolder folder_;
    EntryStore store_;
    EntryStore loaded_;
    model::SafeDetails safe_;
};

TEST_F(StrongDetailsTest, EveryDetailLoadsBackAsItWasSaved) {
    FillWithEveryDetail();
    // The safe's details are handed over and written as they are: the count of 41 comes back as
    // 41. Raising it is the document's part, tested further down.
    ASSERT_EQ(model::SaveStrongStore(store_, File(), u"pw", safe_, folder_.environment()), 0);
    std::uint16_t version = 0;
    ASSERT_EQ(model::LoadStrongStore(loaded_, File(), u"pw", folder_.environment(), &version),
              safe::kStrongOk);
    EXPECT_EQ(version, 2U);
    // This has to stop the test on failure, since the loop below uses store_'s indexes on loaded_.
    ASSERT_TRUE(testing_support::SameEntries(loaded_, store_));
    for (std::size_t i = 0; i < store_.EntryCount(); ++i) {
        const model::Entry& saved = store_.EntryAt(i);
        const model::Entry& read = loaded_.EntryAt(i);
        EXPECT_EQ(read.id, saved.id) << i;
        EXPECT_EQ(read.created, saved.created) << i;
        EXPECT_EQ(read.modified, saved.modified) << i;
        EXPECT_TRUE(read.details == saved.details) << i;
    }
    // Equality of values leaves the code out; a previous version's code comes back too.
    EXPECT_EQ(loaded_.EntryAt(0).details.Get().history.at(0).values.Code(), u"c0");
    EXPECT_EQ(loaded_.safeDetails(), safe_);
}

// A round trip would not notice a mistake that the writer and its own reader share. Here a second
// reader, which knows only the documented layout, takes the file apart.
TEST_F(StrongDetailsTest, TheReadmesReaderFindsEveryDetail) {
    FillWithEveryDetail();
    ASSERT_EQ(model::SaveStrongStore(store_, File(), u"pw", safe_, folder_.environment()), 0);
    // The text has no field counts of its own, so the reader must be told how many lines belong to
    // each type.
    const std::optional<testing_support::ReadmeBody> body = testing_support::ReadAsTheReadmeSays(
        ReadBytes(File()), u"pw", testing_support::FieldCounts(store_));
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ(body->version, 2U);
    // Each entry is its type, its code and its values, one to a line: 5, "code" and two values,
    // then 0, an empty code and three values.
    EXPECT_EQ(body->text, u"5\ncode\ntitle\nvalue\n0\n\na\nb\nc\n");
    EXPECT_EQ(body->safeId, BytesOf(IdOf(9)));
    EXPECT_EQ(body->saveCount, 41U);
    ASSERT_EQ(body->deletions.size(), 2U);
    EXPECT_EQ(body->deletions[0].first, BytesOf(IdOf(3)));
    EXPECT_EQ(body->deletions[0].second, 123);
    EXPECT_EQ(body->deletions[1].second, -1);
    ASSERT_EQ(body->entries.size(), 2U);
    const testing_support::ReadmeEntry& full = body->entries[0];
    EXPECT_EQ(full.id, BytesOf(IdOf(1)));
    EXPECT_EQ(full.created, 1000);
    EXPECT_EQ(full.modified, 2000);
    EXPECT_EQ(full.fieldTimes, (std::vector<std::int64_t>{1000, 1500, 2000}));
    EXPECT_EQ(full.notesModified, 1800);
    EXPECT_EQ(full.notes, u"line one\nline two\0end"sv);
    ASSERT_EQ(full.extras.size(), 2U);
    EXPECT_EQ(full.extras[0].name, u"PIN");
    EXPECT_EQ(full.extras[0].value, u"1234");
    // The hidden extra has flag bit 1 set; the open one has no flags.
    EXPECT_EQ(full.extras[0].flags, 1U);
    EXPECT_EQ(full.extras[0].modified, 1700);
    EXPECT_EQ(full.extras[1].flags, 0U);
    EXPECT_EQ(full.extras[1].value, u"\xD800");
    EXPECT_EQ(full.extras[1].modified, -5);
    ASSERT_EQ(full.history.size(), 2U);
    EXPECT_EQ(full.history[0].made, 500);
    // In a version's slots the code comes first and the values follow.
    EXPECT_EQ(full.history[0].slots, (std::vector<std::u16string>{u"c0", u"old title", u"old"}));
    EXPECT_EQ(full.history[0].notes, u"old note");
    ASSERT_EQ(full.history[0].extras.size(), 1U);
    EXPECT_EQ(full.history[0].extras[0].value, u"0000");
    EXPECT_EQ(full.history[1].made, 900);
    const testing_support::ReadmeEntry& plain = body->entries[1];
    EXPECT_EQ(plain.id, BytesOf(IdOf(2)));
    // An entry without slot times is written with a count of zero, not with three zero times.
    EXPECT_TRUE(plain.fieldTimes.empty());
    EXPECT_TRUE(plain.notes.empty());
    EXPECT_TRUE(plain.extras.empty());
    EXPECT_TRUE(plain.history.empty());
}

TEST_F(StrongDetailsTest, AFileOfTheFirstVersionOpensWithNewIdentitiesAndUnknownTimes) {
    // The text holds two entries: type 5 with an empty code, "t" and "v", then type 0 with an
    // empty code, "a" and two empty values. The version argument makes the writer use the older
    // form, which has no details behind the text.
    ASSERT_EQ(safe::WriteStrongSafeFile(File(), u"5\n\nt\nv\n0\n\na\n\n\n", u"pw",
                                        folder_.environment(), safe::kStrongFirstVersion),
              0);
    std::uint16_t version = 0;
    ASSERT_EQ(model::LoadStrongStore(loaded_, File(), u"pw", folder_.environment(), &version),
              safe::kStrongOk);
    EXPECT_EQ(version, 1U);
    ASSERT_EQ(loaded_.EntryCount(), 2U);
    // The file has no identities to give, so they are made while reading, a different one for each
    // entry. Times can't be recovered and stay 0, which stands for unknown.
    EXPECT_TRUE(model::IsGiven(loaded_.EntryAt(0).id));
    EXPECT_NE(loaded_.EntryAt(0).id, loaded_.EntryAt(1).id);
    EXPECT_EQ(loaded_.EntryAt(0).created, 0);
    EXPECT_EQ(loaded_.EntryAt(0).modified, 0);
    EXPECT_TRUE(model::IsGiven(loaded_.safeDetails().identity));
    // A count of 0 marks a safe whose identity has not yet been kept in a file; merging relies on
    // this.
    EXPECT_EQ(loaded_.safeDetails().saveCount, 0U);
}

TEST_F(StrongDetailsTest, AnEntryWrittenWithoutIdentityGetsOneWhenRead) {
    store_.Append(FilledEntry(store_, 5, {u"t", u"v"}));
    ASSERT_EQ(model::SaveStrongStore(store_, File(), u"pw", folder_.environment()), 0);
    ASSERT_EQ(model::LoadStrongStore(loaded_, File(), u"pw", folder_.environment()),
              safe::kStrongOk);
    EXPECT_TRUE(model::IsGiven(loaded_.EntryAt(0).id));
}

TEST_F(StrongDetailsTest, AVersionPastTheNewestIsToldWithItsNumber) {
    store_.Append(FilledEntry(store_, 5, {u"t", u"v"}));
    ASSERT_EQ(model::SaveStrongStore(store_, File(), u"pw", folder_.environment()), 0);
    Bytes bytes = ReadBytes(File());
    // Bytes 4 and 5 hold the version, low byte first, so this turns version 2 into 3.
    bytes[4] = 3;
    testing_support::WriteBytes(File(), bytes);
    std::uint16_t version = 0;
    EXPECT_EQ(model::LoadStrongStore(loaded_, File(), u"pw", folder_.environment(), &version),
              safe::kStrongNewerVersion);
    EXPECT_EQ(version, 3U);
    // The refusal comes before anything is read into the store.
    EXPECT_EQ(loaded_.EntryCount(), 0U);
    // Its header is not judged: a newer version may lay it out otherwise.
    bytes.resize(136);
    // With the high byte set as well, the version is 0x0103, so both bytes must be read to tell
    // the right number.
    bytes[5] = 1;
    testing_support::WriteBytes(File(), bytes);
    safe::SecretText text;
    EXPECT_EQ(safe::ReadStrongSafeFile(File(), u"pw", text, {}, folder_.environment(), &version),
              safe::kStrongNewerVersion);
    EXPECT_EQ(version, 0x0103U);
    // The version can be asked for without a password.
    EXPECT_EQ(safe::StrongSafeFileVersion(File()), 0x0103U);
}

// One change of an otherwise intact plain text of the newest version, built from the document.
struct Tweak {
    // Doubles as the test's name, so it must be unique and free of spaces. A row that sets nothing
    // else describes an undamaged plain text.
    const char* name;
    // Rows expect a refusal unless they say otherwise, so a new valid row must set this.
    bool intact = false;
    // Changes only the length claimed for the text, never the text itself; negative values make
    // the claim too short.
    std::int64_t textBytesAdded = 0;
    std::uint64_t deletions = 0;
    // Claims 0xFFFFFFFF records with none behind the count. A reader must check it against the
    // bytes left before it reserves room or multiplies.
    bool deletionCountOfAllBits = false;
    std::uint64_t entriesAdded = 0;  // to the one entry record there is (wraps below)
    // For this entry of three slots, 0 and 3 are the valid counts.
    std::uint64_t fieldTimes = 0;
    std::uint64_t notesUnitsClaimed = 0;  // beyond those present
    std::uint64_t extras = 0;
    std::uint64_t extraFlags = 0;
    bool extraCountOfAllBits = false;
    std::uint64_t versions = 0;
    // Type 5 has a code and two values, hence 3.
    std::uint64_t versionSlots = 3;
    bool versionCountOfAllBits = false;
    std::size_t bytesAdded = 0;
    std::size_t bytesCut = 0;
};

// GoogleTest finds this function by the argument's namespace and prints the row's name in messages
// instead of its raw bytes.
void PrintTo(const Tweak& row, std::ostream* out) {
    *out << row.name;
}

// Lays out numbers and texts as docs/FORMAT.md does.
class PlainBuilder final {
  public:
    // Writes the lowest size bytes, low byte first: 0x0103 in two bytes is 03 01. Higher bits are
    // dropped without notice, and size must not exceed 8, as a shift by 64 is undefined.
    void Number(std::uint64_t value, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    }
    // Writes no length, so the caller has to give one first. PlainOf uses this to write a length
    // that doesn't match.
    void Units(std::u16string_view units) {
        for (const char16_t unit : units) {
            Number(unit, 2);
        }
    }
    // The length counts units, not bytes: "old" is 03 00 00 00 and then six bytes.
    void Text(std::u16string_view text) {
        Number(text.size(), 4);
        Units(text);
    }
    void Id(std::uint8_t seed) {
        for (const std::uint8_t byte : IdOf(seed)) {
            bytes.push_back(byte);
        }
    }
    // The order is name, value, flags, time. Only flags varies, as one row tests a flag that the
    // format doesn't know.
    void Extra(std::uint64_t flags) {
        Text(u"name");
        Text(u"value");
        Number(flags, 2);
        Number(77, 8);
    }
    Bytes bytes;
};

// The parts follow in the order of the format: text, safe, removals, entry record with its times,
// notes, extras and versions. A tweak changes a count or a length at its place and leaves the rest
// as it was, so each damaged row fails for one reason.
Bytes PlainOf(const Tweak& tweak) {
    const std::u16string_view text = u"5\ncode\nt\nv\n";
    PlainBuilder plain;
    // The text's length is in bytes: 11 units give 22. The sum is made in signed numbers so that
    // -2 gives 20, which cuts off the entry's last line break.
    plain.Number(static_cast<std::uint64_t>(static_cast<std::int64_t>(2 * text.size()) +
                                            tweak.textBytesAdded),
                 8);
    plain.Units(text);
    plain.Id(9);
    // The save count, which the test expects back as 5.
    plain.Number(5, 8);
    // The loop below goes by deletions and not by the count written here, so a count of all bits
    // has no records behind it.
    plain.Number(tweak.deletionCountOfAllBits ? 0xFFFFFFFF : tweak.deletions, 4);
    for (std::uint64_t i = 0; i < tweak.deletions; ++i) {
        plain.Id(3);
        plain.Number(123, 8);
    }
    // NoEntryRecord adds 0xFFFFFFFF: the sum is 0x100000000, whose low four bytes are 0. The file
    // then claims no record for the one entry in its text, while AnEntryRecordTooMany claims two.
    plain.Number(1 + tweak.entriesAdded, 4);
    plain.Id(1);
    plain.Number(1000, 8);
    plain.Number(2000, 8);
    plain.Number(tweak.fieldTimes, 4);
    for (std::uint64_t i = 0; i < tweak.fieldTimes; ++i) {
        plain.Number(1500 + i, 8);
    }
    plain.Number(1800, 8);
    // Two units of notes follow whatever is claimed. With 1000 more, the claim runs past the end
    // of the plain text.
    plain.Number(2 + tweak.notesUnitsClaimed, 4);
    plain.Units(u"no");
    plain.Number(tweak.extraCountOfAllBits ? 0xFFFFFFFF : tweak.extras, 4);
    for (std::uint64_t i = 0; i < tweak.extras; ++i) {
        plain.Extra(tweak.extraFlags);
    }
    plain.Number(tweak.versionCountOfAllBits ? 0xFFFFFFFF : tweak.versions, 4);
    for (std::uint64_t i = 0; i < tweak.versions; ++i) {
        plain.Number(600, 8);
        // Slots are claimed and written in equal number, so a row with 0 is well formed in its
        // lengths and wrong only for the entry's type.
        plain.Number(tweak.versionSlots, 4);
        for (std::uint64_t slot = 0; slot < tweak.versionSlots; ++slot) {
            plain.Text(u"old");
        }
        plain.Text(u"");
        // Every version carries one hidden extra, so an intact row also reads extras nested inside
        // versions.
        plain.Number(1, 4);
        plain.Extra(1);
    }
    // Two zero bytes more leave a unit that belongs to no record; two bytes fewer break off the
    // last field written.
    plain.bytes.resize(plain.bytes.size() + tweak.bytesAdded, 0);
    plain.bytes.resize(plain.bytes.size() - tweak.bytesCut);
    return plain.bytes;
}

// The fixture base already derives from testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in that base a second time.
class DamagedDetailsTest : public StrongDetailsTest, public testing::WithParamInterface<Tweak> {};

TEST_P(DamagedDetailsTest, IsRefusedAsDamageAndAnIntactOneReads) {
    const Tweak& tweak = GetParam();
    // The damaged plain text is enciphered and sealed properly. Password and tag are therefore
    // right, and a refusal can only come from reading the details.
    ASSERT_EQ(
        safe::WriteStrongSafeFile(File(), UnitsOf(PlainOf(tweak)), u"pw", folder_.environment()),
        0);
    const int loaded = model::LoadStrongStore(loaded_, File(), u"pw", folder_.environment());
    // The answer has to name a damaged body, not merely fail.
    EXPECT_EQ(loaded, tweak.intact ? safe::kStrongOk : safe::kStrongDamagedBody);
    if (tweak.intact) {
        ASSERT_EQ(loaded_.EntryCount(), 1U);
        const model::Entry& entry = loaded_.EntryAt(0);
        EXPECT_EQ(entry.id, IdOf(1));
        EXPECT_EQ(entry.code(), u"code");
        EXPECT_EQ(entry.details.Get().notes, u"no");
        EXPECT_EQ(entry.details.Get().extras.size(), tweak.extras);
        EXPECT_EQ(entry.details.Get().history.size(), tweak.versions);
        EXPECT_EQ(loaded_.safeDetails().deletions.size(), tweak.deletions);
        EXPECT_EQ(loaded_.safeDetails().saveCount, 5U);
    }
    // The document reports the same damage and keeps nothing of it.
    testing_support::ScriptedPasswords passwords({u"pw"});
    // The document reads the file by itself, so its own store needs the types too.
    model::SafeDocument document(folder_.environment());
    document.store().BuildDefaultTypes(NumberedPack(u"us"));
    model::OpenOptions options;
    options.askSecret = passwords.Asker();
    EXPECT_EQ(document.Open(File(), options),
              tweak.intact ? SafeResult::kOpened : SafeResult::kDamaged);
    // A refused file must leave no entry behind, not even those read before the damage was met.
    EXPECT_EQ(document.store().EntryCount(), tweak.intact ? 1U : 0U);
}

// The first two rows are valid, one with empty lists and one with every kind of record, and show
// that the builder itself is right. Without them, a mistake in PlainOf would make every other row
// pass for the wrong reason. The rows below them each break one rule; TextLongerThanThePlain, for
// instance, claims 1048598 bytes of text where 22 are.
INSTANTIATE_TEST_SUITE_P(
    Plains, DamagedDetailsTest,
    testing::Values(Tweak{.name = "Intact", .intact = true},
                    Tweak{.name = "IntactWithEveryRecord",
                          .intact = true,
                          .deletions = 2,
                          .fieldTimes = 3,
                          .extras = 2,
                          .extraFlags = 1,
                          .versions = 2},
                    Tweak{.name = "OddTextLength", .textBytesAdded = 1},
                    Tweak{.name = "TextLongerThanThePlain", .textBytesAdded = 1 << 20},
                    Tweak{.name = "TextCutInsideAnEntry", .textBytesAdded = -2},
                    Tweak{.name = "DeletionsOfAllBits", .deletionCountOfAllBits = true},
                    Tweak{.name = "AnEntryRecordTooMany", .entriesAdded = 1},
                    Tweak{.name = "NoEntryRecord", .entriesAdded = 0xFFFFFFFF},
                    Tweak{.name = "FieldTimesOfAnotherShape", .fieldTimes = 2},
                    Tweak{.name = "NotesPastTheEnd", .notesUnitsClaimed = 1000},
                    Tweak{.name = "AnUnknownFlag", .extras = 1, .extraFlags = 2},
                    Tweak{.name = "ExtrasOfAllBits", .extraCountOfAllBits = true},
                    Tweak{.name = "AVersionWithoutSlots", .versions = 1, .versionSlots = 0},
                    Tweak{.name = "VersionsOfAllBits", .versionCountOfAllBits = true},
                    Tweak{.name = "AUnitLeftOver", .bytesAdded = 2},
                    Tweak{.name = "CutShort", .bytesCut = 2}),
    [](const testing::TestParamInfo<Tweak>& info) { return std::string(info.param.name); });

class StrongDetailsDocumentTest : public testing_support::DocumentTest {};

TEST_F(StrongDetailsDocumentTest, AFirstVersionFileIsWrittenInTheNewestAtItsNextSave) {
    // One entry of type 0 with an empty code, the value "a" and two empty values.
    ASSERT_EQ(safe::WriteStrongSafeFile(File(), u"0\n\na\n\n\n", u"pw", folder_.environment(),
                                        safe::kStrongFirstVersion),
              0);
    model::SafeDocument document(folder_.environment());
    ASSERT_EQ(OpenWith(document), SafeResult::kOpened);
    // These identities were made while opening and are not in the file yet. The save has to write
    // these same ones, or each opening would give the entry another identity.
    const model::Identity id = document.store().EntryAt(0).id;
    const model::Identity safeId = document.store().safeDetails().identity;
    ASSERT_EQ(document.Save({}), SafeResult::kSaved);
    // The low byte of the version: the save has moved the file to the newest form.
    EXPECT_EQ(ReadBytes(File()).at(4), 2U);
    model::SafeDocument reopened(folder_.environment());
    ASSERT_EQ(OpenWith(reopened), SafeResult::kOpened);
    EXPECT_EQ(reopened.store().EntryAt(0).id, id);
    EXPECT_EQ(reopened.store().safeDetails().identity, safeId);
    // The older form opened with a count of 0, so its first save makes it 1.
    EXPECT_EQ(reopened.store().safeDetails().saveCount, 1U);
}

TEST_F(StrongDetailsDocumentTest, EverySaveRaisesTheCountAndAnEditKeepsTheIdentity) {
    WriteSafe(model::SafeForm::kStrong, {u"a", u"b"});
    model::SafeDocument document(folder_.environment());
    ASSERT_EQ(OpenWith(document), SafeResult::kOpened);
    const std::uint64_t count = document.store().safeDetails().saveCount;
    EXPECT_EQ(count, 1U);
    const model::Identity id = document.store().EntryAt(1).id;
    model::StoreRules rules;
    // A fixed clock makes the time of the edit predictable.
    rules.now = [] { return model::StoreTime{5000}; };
    // This has to be a copy taken before the change. A reference would show the new value, and
    // RecordEdit would have no old one to put into the history.
    const model::Entry before = document.store().EntryAt(1);
    document.store().EntryAt(1).values.Set(0, u"changed");
    document.store().RecordEdit(1, before, rules);
    model::SaveOptions options;
    options.rules = rules;
    ASSERT_EQ(document.Save(options), SafeResult::kSaved);
    // Nothing was edited since the save above, yet this one counts too: 1 becomes 3 after both.
    ASSERT_EQ(document.Save(options), SafeResult::kSaved);
    EXPECT_EQ(document.store().safeDetails().saveCount, count + 2);
    model::SafeDocument reopened(folder_.environment());
    ASSERT_EQ(OpenWith(reopened), SafeResult::kOpened);
    const model::Entry& entry = reopened.store().EntryAt(1);
    EXPECT_EQ(entry.id, id);
    EXPECT_EQ(entry.modified, 5000);
    EXPECT_EQ(entry.values[0], u"changed");
    ASSERT_EQ(entry.details.Get().history.size(), 1U);
    // The history keeps the value from before the edit, while the entry itself holds the new one.
    EXPECT_EQ(entry.details.Get().history[0].values[0], u"b");
    EXPECT_EQ(reopened.store().safeDetails().saveCount, count + 2);
    EXPECT_EQ(reopened.store().safeDetails().identity, document.store().safeDetails().identity);
}

TEST_F(StrongDetailsDocumentTest, ANewerVersionIsRefusedBeforeAPasswordAndNothingIsWritten) {
    WriteSafe(model::SafeForm::kStrong, {u"a"});
    Bytes bytes = ReadBytes(File());
    // Only the version's low byte changes; the rest is still a valid safe, so the version alone
    // causes the refusal.
    bytes[4] = 9;
    testing_support::WriteBytes(File(), bytes);
    testing_support::ScriptedPasswords passwords({u"pw"});
    model::OpenOptions options;
    options.askSecret = passwords.Asker();
    model::SafeDocument document(folder_.environment());
    EXPECT_EQ(Prepare(document).Open(File(), options), SafeResult::kNewerVersion);
    EXPECT_EQ(document.newerVersion(), 9U);
    // The version is read before the password is needed, so the user isn't asked for one that
    // could open nothing.
    EXPECT_TRUE(passwords.requests.empty());
    // A refused opening leaves the document without a path. The save below then has no file to
    // write to, and the newer one stays byte for byte as it was.
    EXPECT_TRUE(document.path().empty());
    EXPECT_EQ(document.Save({}), SafeResult::kCannotWrite);
    EXPECT_EQ(ReadBytes(File()), bytes);
    // Like every opening, it left its copy.
    const std::vector<std::string> copies =
        testing_support::TempFolder::FileNames(folder_.Backups());
    EXPECT_TRUE(std::any_of(copies.begin(), copies.end(), [&](const std::string& name) {
        return ReadBytes(folder_.Backups() / name) == bytes;
    }));
    // The next opening of another file forgets it.
    WriteSafe(model::SafeForm::kStrong, {u"a"});
    EXPECT_EQ(OpenWith(document), SafeResult::kOpened);
    // The number belongs to the last opening, and a successful one sets it back to 0.
    EXPECT_EQ(document.newerVersion(), 0U);
}

TEST_F(StrongDetailsDocumentTest, RecordsOfRemovedEntriesLastAsLongAsTheRulesSay) {
    // Times are in milliseconds. Thirty days are 2,592,000,000 of them, more than a 32-bit int
    // holds, so the arithmetic has to stay in 64 bits.
    constexpr model::StoreTime kDay = 24LL * 60 * 60 * 1000;
    WriteSafe(model::SafeForm::kStrong, {u"a", u"b"});
    model::SafeDocument document(folder_.environment());
    ASSERT_EQ(OpenWith(document), SafeResult::kOpened);
    model::StoreTime now = 0;
    model::SaveOptions options;
    // The clock refers to the local variable, so setting now moves the time for the saves that
    // follow without new options.
    options.rules.now = [&now] { return now; };
    options.rules.deletionDays = 30;
    const model::Identity removed = document.store().EntryAt(0).id;
    // Recorded at time 0, so the later values of now are also the record's age.
    document.store().RemoveRecorded(0, options.rules);
    now = 30 * kDay;
    // At exactly 30 days the record is still kept; the limit belongs to the allowed time.
    ASSERT_EQ(document.Save(options), SafeResult::kSaved);
    {
        model::SafeDocument reopened(folder_.environment());
        ASSERT_EQ(OpenWith(reopened), SafeResult::kOpened);
        ASSERT_EQ(reopened.store().safeDetails().deletions.size(), 1U);
        EXPECT_EQ(reopened.store().safeDetails().deletions[0].entry, removed);
    }
    // One millisecond past the limit, the save itself drops the record.
    now = 30 * kDay + 1;
    ASSERT_EQ(document.Save(options), SafeResult::kSaved);
    model::SafeDocument reopened(folder_.environment());
    ASSERT_EQ(OpenWith(reopened), SafeResult::kOpened);
    EXPECT_TRUE(reopened.store().safeDetails().deletions.empty());
}

TEST_F(StrongDetailsDocumentTest, AMergedSaveCountsOnFromTheFileAndKeepsItsRemovals) {
    WriteSafe(model::SafeForm::kStrong, {u"a", u"b"});
    model::SafeDocument ours(folder_.environment());
    model::SafeDocument theirs(folder_.environment());
    // Both documents have to open the file before either saves. Ours then still has the state with
    // count 1 when the file moves on.
    ASSERT_EQ(OpenWith(ours), SafeResult::kOpened);
    ASSERT_EQ(OpenWith(theirs), SafeResult::kOpened);
    const model::Identity removed = theirs.store().EntryAt(0).id;
    theirs.store().RemoveRecorded(0, {});
    ASSERT_EQ(theirs.Save({}), SafeResult::kSaved);
    // The second save takes the file's count from 2 to 3, well apart from the 1 that ours
    // remembers.
    ASSERT_EQ(theirs.Save({}), SafeResult::kSaved);
    Add(ours, u"c");
    model::SaveOptions options;
    options.onChange = model::ChangePolicy::kMerge;
    ASSERT_EQ(ours.Save(options), SafeResult::kSaved);
    // Makes sure the save really took the merging path; the checks below would mean little
    // otherwise.
    ASSERT_TRUE(ours.lastMerge().merged);
    model::SafeDocument reopened(folder_.environment());
    ASSERT_EQ(OpenWith(reopened), SafeResult::kOpened);
    const model::SafeDetails& safe = reopened.store().safeDetails();
    // The merged save goes on from the file's 3 and makes it 4. Counting from its own 1 would have
    // given 2 and made the file look older than it was.
    EXPECT_EQ(safe.saveCount, 4U);
    EXPECT_EQ(safe.identity, theirs.store().safeDetails().identity);
    ASSERT_EQ(safe.deletions.size(), 1U);
    EXPECT_EQ(safe.deletions[0].entry, removed);
}

TEST(SafeDetailsMerge, TheFilesIdentityWinsOnlyWhereItWasKept) {
    model::SafeDetails ours{IdOf(1), 3, {{IdOf(5), 50}}};
    // A count of 0 says that the file never kept its identity, so ours stays, as does our count of
    // 3. The removals are still taken in: the one for IdOf(5) is known already and keeps its time
    // of 50 instead of 60, and the one for IdOf(6) is added.
    model::TakeInSafeDetails(ours, {IdOf(2), 0, {{IdOf(5), 60}, {IdOf(6), 70}}});
    EXPECT_EQ(ours.identity, IdOf(1));
    EXPECT_EQ(ours.saveCount, 3U);
    ASSERT_EQ(ours.deletions.size(), 2U);
    EXPECT_EQ(ours.deletions[0].removed, 50);
    EXPECT_EQ(ours.deletions[1].entry, IdOf(6));
    // A count of 7 shows that this identity was kept in the file, so now it replaces ours and the
    // count follows.
    model::TakeInSafeDetails(ours, {IdOf(2), 7, {}});
    EXPECT_EQ(ours.identity, IdOf(2));
    EXPECT_EQ(ours.saveCount, 7U);
}

}  // namespace
