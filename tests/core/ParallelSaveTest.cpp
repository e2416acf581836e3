// SPDX-License-Identifier: GPL-3.0-or-later
// The enciphered save runs on several threads from a text made a window at a time: whatever the
// number of threads, the bytes are those of the whole text laid out in one pass.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "StoreFixtures.h"
#include "TempFolder.h"
#include "model/EntryStore.h"
#include "model/StoreFile.h"
#include "model/TextForm.h"
#include "safe/ciphers/DesCipher.h"
#include "safe/forms/SafeFile.h"

namespace {

using testing_support::ReadBytes;
using testing_support::TempFolder;

// Random units of a value: letters, other scripts, surrogates and U+0000 inside, never a line
// feed and never U+0000 first (a plain safe gets no U+0000 at all).
std::u16string RandomValue(std::mt19937& random, std::size_t length, bool plain) {
    std::u16string value;
    for (std::size_t i = 0; i < length; ++i) {
        char16_t unit = 0;
        // Four kinds of unit are drawn equally often, so the low and high bytes of the text both
        // vary, as the checksum and the byte order need.
        switch (random() % 4) {
            case 0:
                unit = static_cast<char16_t>(u'a' + random() % 26);
                break;
            case 1:
                unit = static_cast<char16_t>(0x0400 + random() % 0x100);
                break;
            case 2:
                // This covers 0xD800 to 0xDFFF, with no care for pairs: a lone surrogate must pass
                // through the save and the load unchanged.
                unit = static_cast<char16_t>(0xD800 + random() % 0x800);
                break;
            default:
                unit = static_cast<char16_t>(random() % 0x10000);
                break;
        }
        // A line feed ends a value in the text form, so one inside would turn the value into two
        // lines. A U+0000 at the start of a line would end the text early when it is read back.
        if (unit == u'\n' || (unit == 0 && (plain || i == 0))) {
            unit = u'x';
        }
        value.push_back(unit);
    }
    return value;
}

// entries entries of random types, values and codes, the same on every run for one seed.
model::EntryStore RandomStore(std::uint32_t seed, std::size_t entries, bool plain) {
    // The standard fixes the numbers mt19937 gives for a seed. Taking them with % and not through
    // a distribution keeps the entries equal from one standard library to another.
    std::mt19937 random(seed);
    model::EntryStore store;
    store.BuildDefaultTypes(testing_support::NumberedPack(u"us"));
    for (std::size_t i = 0; i < entries; ++i) {
        model::Entry entry = store.MakeEntry(random() % store.TypeCount());
        for (std::size_t field = 0; field < entry.values.size(); ++field) {
            // At least a third of the values are empty, so that lines with nothing but their line
            // feed turn up often.
            entry.values.Set(field,
                             RandomValue(random, random() % 3 == 0 ? 0 : random() % 90, plain));
        }
        // Codes are left out of a plain safe. The length is 1 to 8, so a code set here has at
        // least one unit.
        if (!plain && random() % 4 == 0) {
            entry.SetCode(RandomValue(random, 1 + random() % 8, false));
        }
        store.Append(std::move(entry));
    }
    return store;
}

// Low byte first: 0x1234 is written as 34 12.
void PutU16(std::uint16_t value, std::vector<std::uint8_t>& out) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Four bytes, low byte first: 300 is written as 2C 01 00 00. Bits above the 32nd are dropped, so
// value must fit in four bytes.
void PutI32(std::size_t value, std::vector<std::uint8_t>& out) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// The file of a whole text built from the layout in one pass, without the chunks of the writer:
// the plain form's units low byte first, or the enciphered header and one CBC pass over it all.
std::vector<std::uint8_t> ExpectedFile(std::u16string_view text, std::u16string_view protecting,
                                       bool passwordProtected) {
    std::vector<std::uint8_t> file;
    // An empty protecting text selects the plain form, which has neither checksum nor length: the
    // units follow the four letters directly.
    if (protecting.empty()) {
        file = {'J', 'W', 'N', 'N'};
        for (const char16_t unit : text) {
            PutU16(unit, file);
        }
        return file;
    }
    // The third letter tells a password (C) from a code (N); the rest of the layout is the same
    // for both.
    file = {'J', 'W', passwordProtected ? std::uint8_t{'C'} : std::uint8_t{'N'}, 'C'};
    std::uint16_t sum = 0;
    std::vector<std::uint8_t> plain;
    for (const char16_t unit : text) {
        // The sum wraps at 16 bits: 0xFFFF plus 2 gives 1. The cast keeps that wrapping explicit
        // after the promotion to int.
        sum = static_cast<std::uint16_t>(sum + unit);
        // The enciphered text has the high byte first, the reverse of PutU16, which writes the
        // header and the plain form.
        plain.push_back(static_cast<std::uint8_t>(unit >> 8));
        plain.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    }
    PutU16(sum, file);
    PutI32(protecting.size(), file);
    // The mask comes from the finished sum, so the whole text has to be summed before the
    // protecting text can be written.
    const std::uint16_t mask = safe::Scramble16(sum);
    for (std::size_t k = 0; k < protecting.size(); ++k) {
        // The protecting text is stored back to front: for "pw" the unit for "w" comes first, then
        // the one for "p". Each is masked before it is scrambled.
        const auto masked =
            static_cast<std::uint16_t>(protecting[protecting.size() - 1 - k] ^ mask);
        PutU16(safe::Scramble16(masked), file);
    }
    const std::size_t length = plain.size();
    // Rounds up to whole blocks of 8 bytes, filled with zeros: 10 bytes become 16, while 16 stay
    // 16 and 0 stay 0.
    plain.resize((length + 7) / 8 * 8);
    // The header records the padded size, so 16 for a text of 10 bytes.
    PutI32(plain.size(), file);
    // An empty text has no cipher part at all; the file then ends with the size 0.
    if (length > 0) {
        std::vector<std::uint8_t> cipher(plain.size());
        safe::DesCipher des;
        safe::DeriveSafeKey(sum, des);
        std::size_t cipherLength = 0;
        // The call gets the length before padding along with the padded buffer. A failure is
        // reported here, as the comparison of files would not show its cause.
        EXPECT_EQ(des.EncryptBuffer(plain, length, cipher, cipherLength), 0);
        file.insert(file.end(), cipher.begin(), cipher.end());
    }
    return file;
}

// One row of the test: how many entries to save and what protects them. An empty protecting text
// means the plain form, and passwordProtected tells a password from a code.
struct SaveCase {
    const char* name;
    std::size_t entries;
    const char16_t* protecting;
    bool passwordProtected;
};

// GoogleTest finds this by argument-dependent lookup and names the case in its messages; without
// it the struct would be printed as raw bytes.
void PrintTo(const SaveCase& save, std::ostream* out) {
    *out << save.name;
}

class ParallelSaveTest : public testing::TestWithParam<SaveCase> {
  protected:
    TempFolder folder_;
};

// Two checks build on each other: the source must give the same text through small windows as in
// one piece, and files written from it must equal ExpectedFile for one thread and for several. A
// failure in the first points to the text, one in the second alone to the writer.
TEST_P(ParallelSaveTest, EveryNumberOfThreadsWritesTheSerialBytes) {
    const SaveCase& save = GetParam();
    const bool plain = *save.protecting == u'\0';
    for (const std::uint32_t seed : {7U, 19U, 2024U}) {
        const model::EntryStore store = RandomStore(seed, save.entries, plain);
        model::StoreText text;
        ASSERT_EQ(text.Prepare(store), 0);
        std::u16string whole(text.size(), u'\0');
        text.Fill(0, whole);

        // Any window of the source is that part of the whole text.
        std::mt19937 random(seed);
        // The empty check guards the % below, which would divide by zero for the case without
        // entries.
        for (int i = 0; i < 200 && !whole.empty(); ++i) {
            const std::size_t start = random() % whole.size();
            // As start lies inside the text, the divisor is at least 1. The count can be 0, so
            // empty windows are asked for too.
            const std::size_t count = random() % std::min<std::size_t>(whole.size() - start, 5000);
            std::u16string window(count, u'\0');
            text.Fill(start, window);
            ASSERT_EQ(window, whole.substr(start, count)) << "seed " << seed << " at " << start;
        }

        const std::vector<std::uint8_t> expected =
            ExpectedFile(whole, save.protecting, save.passwordProtected);
        const std::filesystem::path serial = folder_ / "serial.vlt";
        // The serial file is written from the finished text, those below from the windowed source,
        // so both kinds of source are held to the same bytes.
        ASSERT_EQ(safe::WriteSafeFile(serial, safe::ViewSource(whole), save.protecting,
                                      save.passwordProtected, folder_.environment(), 1),
                  0);
        EXPECT_EQ(ReadBytes(serial), expected) << "seed " << seed << ", serially";
        for (const unsigned threads : {2U, 3U, 4U, 7U, 16U}) {
            const std::filesystem::path path = folder_ / ("threads-" + std::to_string(threads));
            ASSERT_EQ(safe::WriteSafeFile(path, text, save.protecting, save.passwordProtected,
                                          folder_.environment(), threads),
                      0);
            EXPECT_EQ(ReadBytes(path), expected)
                << "seed " << seed << ", " << threads << " threads";
        }

        // What the save writes loads back as the same entries.
        ASSERT_EQ(model::SaveStore(store, folder_ / "saved.vlt",
                                   safe::SecretText(save.passwordProtected ? save.protecting : u""),
                                   folder_.environment()),
                  0);
        model::EntryStore loaded;
        // The text form names a type by its number alone, so the loading store needs the same
        // types in the same order as RandomStore built.
        loaded.BuildDefaultTypes(testing_support::NumberedPack(u"us"));
        safe::SecretText password;
        ASSERT_EQ(model::LoadStore(loaded, folder_ / "saved.vlt", password, folder_.environment()),
                  0);
        EXPECT_TRUE(testing_support::SameEntries(loaded, store)) << "seed " << seed;
    }
}

TEST(StoreTextTest, AListLargeEnoughToBeMeasuredInPartsGivesTheTextFormEntryByEntry) {
    // Short values, so that many entries make a list measured on several threads.
    std::mt19937 random(31);
    model::EntryStore store;
    store.BuildDefaultTypes(testing_support::NumberedPack(u"us"));
    std::u16string expected;
    for (std::size_t i = 0; i < 70000; ++i) {
        model::Entry entry = store.MakeEntry(random() % store.TypeCount());
        // An entry is its type number, its code and its values, each on a line: type 5 with code
        // "ab" and values "x" and "" gives "5\nab\nx\n\n".
        const std::string digits = std::to_string(entry.typeIndex);
        expected += std::u16string(digits.begin(), digits.end()) + u"\n";
        if (random() % 5 == 0) {
            entry.SetCode(RandomValue(random, 2, false));
        }
        // The code's line is there even when no code was set; the parser counts lines and would
        // take the first value for the code.
        expected += std::u16string(entry.code()) + u"\n";
        for (std::size_t field = 0; field < entry.values.size(); ++field) {
            entry.values.Set(field, RandomValue(random, random() % 4, false));
            expected += std::u16string(entry.values[field]) + u"\n";
        }
        // The entry is moved away last, since expected is built from it above.
        store.Append(std::move(entry));
    }
    model::StoreText text;
    ASSERT_EQ(text.Prepare(store), 0);
    // The size is settled before Fill, because the buffer is made from it.
    ASSERT_EQ(text.size(), expected.size());
    std::u16string whole(text.size(), u'\0');
    text.Fill(0, whole);
    EXPECT_EQ(whole, expected);
    // The same 16-bit wrapping sum as in ExpectedFile, taken here over the text built by hand.
    std::uint16_t sum = 0;
    for (const char16_t unit : expected) {
        sum = static_cast<std::uint16_t>(sum + unit);
    }
    EXPECT_EQ(text.Checksum(), sum);

    // An entry that cannot be read back, far into the last part, still fails the whole text.
    store.EntryAt(store.EntryCount() - 10).values.Set(0, u"line\nbreak");
    // The same StoreText is prepared again and has to measure the changed store anew. The line
    // feed would make the entry one line longer than its type allows.
    EXPECT_EQ(text.Prepare(store), -1);
}

// The counts run from no text at all to texts that fill many chunks, and the three ways of
// protection are each used with a long text.
INSTANTIATE_TEST_SUITE_P(Forms, ParallelSaveTest,
                         testing::Values(SaveCase{"EmptyWithAPassword", 0, u"pw", true},
                                         SaveCase{"LessThanAChunk", 3, u"pw", true},
                                         SaveCase{"ManyChunksWithAPassword", 3000, u"secret", true},
                                         SaveCase{"ManyChunksWithACode", 1500, u"code", false},
                                         SaveCase{"ManyChunksPlain", 1500, u"", false}),
                         [](const testing::TestParamInfo<SaveCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, which
                             // is why the names are run together.
                             return std::string(info.param.name);
                         });

}  // namespace
