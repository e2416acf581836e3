// SPDX-License-Identifier: GPL-3.0-or-later
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sodium.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "FileSizeLimit.h"
#include "StrongFixtures.h"
#include "TempFolder.h"
#include "safe/forms/BackupCopyBeside.h"
#include "safe/forms/SafeFile.h"
#include "safe/forms/StrongSafeFile.h"

namespace {

using safe::kStrongDamagedBody;
using safe::kStrongNewerVersion;
using safe::kStrongOk;
using safe::kStrongUnreadable;
using safe::kStrongWrongPassword;
using safe::ReadStrongSafeFile;
using safe::SecretText;
using safe::WriteStrongSafeFile;
using testing::ElementsAre;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;
using Bytes = std::vector<std::uint8_t>;
using namespace std::string_view_literals;

// The layout as docs/FORMAT.md gives it: a header of 136 bytes, then the cipher bytes and the tag.
constexpr std::size_t kHeaderSize = 136;
constexpr std::size_t kTagSize = 16;
// The checksum covers bytes 0 to 103 and fills the rest of the header: 104 + 32 = 136.
constexpr std::size_t kDigestAt = 104;

// Reads a little-endian number by starting at its highest byte and shifting each lower one in, so
// the bytes 88 00 (hexadecimal) give 136. A size above 8 would push the upper bytes out of the
// result.
std::uint64_t Field(const Bytes& file, std::size_t at, std::size_t size) {
    std::uint64_t value = 0;
    for (std::size_t i = size; i > 0; --i) {
        value = (value << 8) | file[at + i - 1];
    }
    return value;
}

// The inverse of Field: the lowest byte goes first, so 137 in two bytes is stored as 89 00
// (hexadecimal). The size may be at most 8, as a shift by 64 bits or more is undefined. The
// header's checksum no longer fits afterwards; call Redigest when a test is about the field
// itself.
void SetField(Bytes& file, std::size_t at, std::size_t size, std::uint64_t value) {
    for (std::size_t i = 0; i < size; ++i) {
        file[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// Makes the header's checksum fit its other bytes again, as someone who changes a header on
// purpose would.
void Redigest(Bytes& file) {
    // An unkeyed BLAKE2b digest of 32 bytes. The input ends exactly where the output begins, so
    // the two do not overlap. Call it after the last change to bytes 0 to 103.
    crypto_generichash(&file[kDigestAt], 32, file.data(), kDigestAt, nullptr, 0);
}

// Gives each test its own temporary folder with one file path in it. Tests write a file there,
// change its bytes if they need to, and read it back into text_ through Read or ReadBytesAsFile.
class StrongSafeFileTest : public testing::Test {
  protected:
    std::filesystem::path File() const { return folder_ / "safe.vlt"; }
    int Read(std::u16string_view password) {
        // The empty braces stand for no callback; the test that needs one calls ReadStrongSafeFile
        // itself.
        return ReadStrongSafeFile(File(), password, text_, {}, folder_.environment());
    }
    // Reads bytes written as the file; the text must be empty unless the result is kStrongOk.
    int ReadBytesAsFile(const Bytes& bytes, std::u16string_view password) {
        WriteBytes(File(), bytes);
        // Put there so that an empty text afterwards shows that the reader cleared it. Without
        // this, a reader that left the text alone on failure could pass as well.
        text_.assign(u"stale");
        const int result = Read(password);
        if (result != kStrongOk) {
            // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used
            // in a function that returns an int.
            EXPECT_TRUE(text_.empty());
        }
        return result;
    }

    // Its environment() can be changed in place, and the change then holds for the later calls of
    // the same test. Tests that want a different setting for one save work on a copy.
    TempFolder folder_;
    SecretText text_;
};

// The name becomes part of the test's name, so it must be unique in its table and made of letters
// and digits. The views come from sv literals, which keep zero units that a plain pointer would
// cut at.
struct RoundTripCase {
    const char* name;
    std::u16string_view text;
    std::u16string_view password;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in its messages instead
// of the row's raw bytes.
void PrintTo(const RoundTripCase& row, std::ostream* out) {
    *out << row.name;
}

class StrongRoundTripTest : public StrongSafeFileTest,
                            public testing::WithParamInterface<RoundTripCase> {};

TEST_P(StrongRoundTripTest, ReadsBackExactlyWhatWasWritten) {
    const RoundTripCase& row = GetParam();
    ASSERT_EQ(WriteStrongSafeFile(File(), row.text, row.password, folder_.environment()), 0);
    const Bytes bytes = ReadBytes(File());
    // Each UTF-16 unit takes two bytes, so "hello" gives 136 + 10 + 16 = 162 and the empty text
    // 152. A character outside the basic plane counts as two units.
    ASSERT_EQ(bytes.size(), kHeaderSize + 2 * row.text.size() + kTagSize);
    EXPECT_TRUE(safe::IsStrongSafeFile(File()));
    ASSERT_EQ(Read(row.password), kStrongOk);
    // Unlike the enciphered legacy forms, no fill follows the text.
    EXPECT_EQ(text_.view(), row.text);
}

// The texts of the legacy forms' tests, and what only the strong form carries.
INSTANTIATE_TEST_SUITE_P(
    Texts, StrongRoundTripTest,
    testing::Values(RoundTripCase{"Empty", u""sv, u"abc"sv},
                    RoundTripCase{"FiveUnits", u"hello"sv, u"pw"sv},
                    RoundTripCase{"MixedScripts", u"\u00E4\u0416\u20AC line\n\U0001F512"sv,
                                  u"\u00DF\u0436"sv},
                    RoundTripCase{"StoreText", u"0\nc\nx\n\n\n"sv, u"code"sv},
                    RoundTripCase{"ZeroUnitsInside", u"ab\0cd\n\0"sv, u"p"sv},
                    RoundTripCase{"LoneSurrogates", u"\xD800 x \xDFFF\n"sv, u"\xDC00"sv},
                    RoundTripCase{"CarriageReturns", u"a\r\nb\r"sv, u"pass word "sv},
                    RoundTripCase{"PasswordWithZeroUnit", u"text"sv, u"a\0b"sv}),
    [](const testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

TEST_F(StrongSafeFileTest, LargeTextsRoundTripWhereverTheirPiecesEnd) {
    // Texts that are enciphered in two and in four pieces, with their ends at, before and
    // after a multiple of the cipher's block.
    for (const std::size_t size : {70000, 131072, 131073, 131103, 140000}) {
        // In bytes, 131072 units are 262144, a multiple of 64; 131073 units end two bytes after
        // it, and 131103 units are 262206 bytes, two short of the next multiple, 262208.
        std::u16string text;
        for (std::size_t i = 0; i < size; ++i) {
            // The units run from 20AC to 229F (hexadecimal) and then repeat. A varying text shows
            // pieces that were swapped or written twice, which a text of one repeated unit would
            // hide.
            text.push_back(static_cast<char16_t>(u'\u20AC' + i % 500));
        }
        ASSERT_EQ(WriteStrongSafeFile(File(), text, u"pw", folder_.environment()), 0);
        ASSERT_EQ(Read(u"pw"), kStrongOk);
        EXPECT_EQ(text_.view(), text) << size;
    }
}

TEST_F(StrongSafeFileTest, TheHeaderHoldsTheFormatTheCostAndFreshRandomnessEverySave) {
    // Both saves use the same text, password and cost, so whatever differs between the files comes
    // from fresh random values.
    ASSERT_EQ(WriteStrongSafeFile(File(), u"abc", u"pw", folder_.environment()), 0);
    const Bytes first = ReadBytes(File());
    ASSERT_EQ(WriteStrongSafeFile(File(), u"abc", u"pw", folder_.environment()), 0);
    const Bytes second = ReadBytes(File());
    EXPECT_EQ(std::string(first.begin(), first.begin() + 4), "VLTS");
    // The numbers are little-endian, as Field reads them. A later format version has to change
    // this line and the version cases of ChangedByteTest.
    EXPECT_EQ(Field(first, 4, 2), 2U);
    EXPECT_EQ(Field(first, 6, 2), kHeaderSize);
    EXPECT_EQ(Field(first, 8, 1), 1U);
    EXPECT_EQ(Field(first, 9, 1), 1U);
    EXPECT_EQ(Field(first, 10, 2), 0U);
    EXPECT_EQ(Field(first, 12, 4), safe::MinimalKeyCost().passes);
    EXPECT_EQ(Field(first, 16, 8), safe::MinimalKeyCost().memoryBytes);
    // The length is in bytes, not units: three units of two bytes.
    EXPECT_EQ(Field(first, 64, 8), 6U);
    // Salt (24..39), nonce (40..63), and with them everything derived, differ between saves.
    EXPECT_NE(Bytes(first.begin() + 24, first.begin() + 40),
              Bytes(second.begin() + 24, second.begin() + 40));
    EXPECT_NE(Bytes(first.begin() + 40, first.begin() + 64),
              Bytes(second.begin() + 40, second.begin() + 64));
    EXPECT_NE(Bytes(first.begin() + kHeaderSize, first.end()),
              Bytes(second.begin() + kHeaderSize, second.end()));
}

TEST_F(StrongSafeFileTest, NewSafesGetTheModerateCostAndReadBackWithIt) {
    safe::Environment standard = folder_.environment();
    // Only the cost goes back to that of a default Environment; the rest stays the folder's, so
    // that the backups still land in the temporary folder.
    standard.keyCost = safe::Environment().keyCost;
    ASSERT_EQ(WriteStrongSafeFile(File(), u"abc", u"pw", standard), 0);
    const Bytes bytes = ReadBytes(File());
    EXPECT_EQ(Field(bytes, 12, 4), 3U);
    EXPECT_EQ(Field(bytes, 16, 8), 256U * 1024 * 1024);
    // Read passes the folder's own environment with its lower cost, so success here shows that the
    // reader takes the cost from the header and not from its environment.
    ASSERT_EQ(Read(u"pw"), kStrongOk);
    EXPECT_EQ(text_.view(), u"abc"sv);
}

TEST_F(StrongSafeFileTest, ASaveAtACostThatAReaderWouldRefuseFailsAndKeepsThePreviousFile) {
    ASSERT_EQ(WriteStrongSafeFile(File(), u"old", u"pw", folder_.environment()), 0);
    const Bytes previous = ReadBytes(File());
    // One step above ten passes, one KiB above one GiB, and no pass at all. The first two are the
    // values next to the limits that InsaneHeaderTest checks on the reading side, so both sides
    // must change together.
    for (const safe::KeyCost& cost :
         {safe::KeyCost{11, 8192}, safe::KeyCost{1, (std::uint64_t{1} << 30) + 1024},
          safe::KeyCost{0, 8192}}) {
        safe::Environment refused = folder_.environment();
        refused.keyCost = cost;
        EXPECT_EQ(WriteStrongSafeFile(File(), u"new", u"pw", refused), -1) << cost.passes;
        // Compared byte for byte, since even a rewrite of the same old text would get a new salt
        // and nonce.
        EXPECT_EQ(ReadBytes(File()), previous) << cost.passes;
    }
}

TEST_F(StrongSafeFileTest, WrongPasswordDamagedHeaderAndDamagedBodyAreThreeResults) {
    ASSERT_EQ(WriteStrongSafeFile(File(), u"5\n\nsecret\n\n", u"right", folder_.environment()), 0);
    const Bytes good = ReadBytes(File());
    // The near misses matter as much as the plain one: a password must not be folded in case or
    // trimmed, and an empty one is simply wrong.
    EXPECT_EQ(ReadBytesAsFile(good, u"wrong"), kStrongWrongPassword);
    EXPECT_EQ(ReadBytesAsFile(good, u"Right"), kStrongWrongPassword);
    EXPECT_EQ(ReadBytesAsFile(good, u"right "), kStrongWrongPassword);
    EXPECT_EQ(ReadBytesAsFile(good, u""), kStrongWrongPassword);
    Bytes header = good;
    // Byte 30 lies in the salt. The checksum is left as it was, so the reader sees a damaged
    // header and not a wrong password.
    header[30] ^= 0x04;
    EXPECT_EQ(ReadBytesAsFile(header, u"right"), kStrongUnreadable);
    Bytes body = good;
    // The header is untouched, so the password passes the key check and only the tag can notice
    // this change.
    body[kHeaderSize + 3] ^= 0x04;
    EXPECT_EQ(ReadBytesAsFile(body, u"right"), kStrongDamagedBody);
    // Last, the unchanged bytes open again, which shows that the refusals above came from the
    // changes and not from the way the helper writes the file.
    EXPECT_EQ(ReadBytesAsFile(good, u"right"), kStrongOk);
}

TEST_F(StrongSafeFileTest, WorkWhileTheKeyIsDerivedGetsTheTextsSizeOnceTheBodyIsRead) {
    // A key that takes far longer to derive than the small body takes to read.
    folder_.environment().keyCost = {1, 64 * 1024 * 1024};
    ASSERT_EQ(WriteStrongSafeFile(File(), u"5\n\nsecret\n\n", u"right", folder_.environment()), 0);
    const Bytes good = ReadBytes(File());
    Bytes header = good;
    header[30] ^= 0x04;
    Bytes shortBody = good;
    // One byte short of the size that the header announces, so the body is known to be damaged
    // before any password is tried.
    shortBody.pop_back();
    struct Case {
        // A reference: the byte vectors must outlive the table, as the three locals above do.
        const Bytes& bytes;
        std::u16string_view password;
        int result;
        std::vector<std::uint64_t> calls;
    };
    // The text has 11 units, hence 22 bytes, and {22} is a list of one call, not 22 of them. The
    // callback runs for a wrong password too, because that is only known once the key is derived.
    // A bad header or a body of the wrong size ends the read with no call at all.
    const Case cases[] = {
        {good, u"right", kStrongOk, {22}},
        {good, u"wrong", kStrongWrongPassword, {22}},
        {header, u"right", kStrongUnreadable, {}},
        {shortBody, u"right", kStrongDamagedBody, {}},
    };
    for (const Case& c : cases) {
        WriteBytes(File(), c.bytes);
        // Fresh for each case, so that the comparison also catches a callback that runs twice.
        std::vector<std::uint64_t> calls;
        EXPECT_EQ(ReadStrongSafeFile(
                      File(), c.password, text_,
                      [&](std::uint64_t bytes) { calls.push_back(bytes); }, folder_.environment()),
                  c.result);
        EXPECT_EQ(calls, c.calls) << c.result;
    }
}

TEST_F(StrongSafeFileTest, AHeaderChangedWithItsChecksumStillFailsTheKeyCheckOrTheTag) {
    ASSERT_EQ(WriteStrongSafeFile(File(), u"abcdef", u"pw", folder_.environment()), 0);
    const Bytes good = ReadBytes(File());
    // The salt and the stored key check decide the key check.
    Bytes salt = good;
    // Another salt derives another key from the same password, so the stored key check no longer
    // matches.
    salt[24] ^= 1;
    Redigest(salt);
    EXPECT_EQ(ReadBytesAsFile(salt, u"pw"), kStrongWrongPassword);
    Bytes check = good;
    check[72] ^= 1;
    Redigest(check);
    EXPECT_EQ(ReadBytesAsFile(check, u"pw"), kStrongWrongPassword);
    // The nonce and the rest of the header are bound to the body by its tag.
    Bytes nonce = good;
    // The nonce plays no part in deriving the key, so the key check still passes and the failure
    // shows up at the tag.
    nonce[50] ^= 1;
    Redigest(nonce);
    EXPECT_EQ(ReadBytesAsFile(nonce, u"pw"), kStrongDamagedBody);
    Bytes length = good;
    // The true length is 12. The value 10 is even and so gets past the header checks that refuse
    // an odd length such as 5; the mismatch then counts as damage to the body.
    SetField(length, 64, 8, 10);
    Redigest(length);
    EXPECT_EQ(ReadBytesAsFile(length, u"pw"), kStrongDamagedBody);
}

// Where a stored key check differs from the one derived: each must read as a wrong password,
// so the whole key check is compared, not a part of it.
class KeyCheckByteTest : public StrongSafeFileTest,
                         public testing::WithParamInterface<std::size_t> {};

TEST_P(KeyCheckByteTest, AKeyCheckDifferingInOneByteIsAWrongPassword) {
    ASSERT_EQ(WriteStrongSafeFile(File(), u"abcdef", u"pw", folder_.environment()), 0);
    Bytes bytes = ReadBytes(File());
    // The key check fills bytes 72 to 103, so the parameters 0, 15 and 31 change bytes 72, 87 and
    // 103. A parameter of 32 would hit the checksum instead.
    bytes[72 + GetParam()] ^= 0x80;
    // Without a fitting checksum the reader would stop at kStrongUnreadable and not reach the key
    // check.
    Redigest(bytes);
    EXPECT_EQ(ReadBytesAsFile(bytes, u"pw"), kStrongWrongPassword);
}

INSTANTIATE_TEST_SUITE_P(Bytes, KeyCheckByteTest, testing::Values(0, 15, 31),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             return info.param == 0    ? std::string("First")
                                    : info.param == 31 ? std::string("Last")
                                                       : std::string("Middle");
                         });

// One header field to overwrite: at, size and value go to SetField as they are, so the size must
// be the field's full width or old bytes would remain in it.
struct InsaneCase {
    const char* name;
    std::size_t at;
    std::size_t size;
    std::uint64_t value;
};

void PrintTo(const InsaneCase& row, std::ostream* out) {
    *out << row.name;
}

class InsaneHeaderTest : public StrongSafeFileTest,
                         public testing::WithParamInterface<InsaneCase> {};

// With a matching checksum; had the reader spent the cost, the key check would fail (-2), and
// the largest costs would take minutes and gigabytes.
TEST_P(InsaneHeaderTest, IsRefusedBeforeTheKeyIsDerived) {
    ASSERT_EQ(WriteStrongSafeFile(File(), u"abc", u"pw", folder_.environment()), 0);
    Bytes bytes = ReadBytes(File());
    // Only this field departs from a file that would open with this password, so the refusal can
    // be put down to it alone.
    SetField(bytes, GetParam().at, GetParam().size, GetParam().value);
    Redigest(bytes);
    EXPECT_EQ(ReadBytesAsFile(bytes, u"pw"), kStrongUnreadable);
}

// Made in 64 bits because the table multiplies it: four GiB is 2 to the power of 32, which would
// wrap to 0 in 32 bits.
constexpr std::uint64_t kOneGiB = std::uint64_t{1} << 30;

// The rows have values just past a limit, such as 11 passes, and extremes with all bits set.
// Version 0 belongs here, but a version above 2 does not: that reads as kStrongNewerVersion, which
// ChangedByteTest covers.
INSTANTIATE_TEST_SUITE_P(
    Fields, InsaneHeaderTest,
    testing::Values(
        InsaneCase{"MemoryAboveOneGiB", 16, 8, kOneGiB + 1024},
        InsaneCase{"FourGiB", 16, 8, 4 * kOneGiB},
        InsaneCase{"MemoryOfAllBits", 16, 8, ~std::uint64_t{0}},
        InsaneCase{"MemoryBelowTheLeast", 16, 8, 4096}, InsaneCase{"PassesAboveTen", 12, 4, 11},
        InsaneCase{"AHundredPasses", 12, 4, 100}, InsaneCase{"PassesOfAllBits", 12, 4, 0xFFFFFFFF},
        InsaneCase{"NoPass", 12, 4, 0}, InsaneCase{"VersionZero", 4, 2, 0},
        InsaneCase{"OtherHeaderSize", 6, 2, 137}, InsaneCase{"OtherKeyDerivation", 8, 1, 2},
        InsaneCase{"OtherCipher", 9, 1, 0}, InsaneCase{"ReservedBitsSet", 10, 2, 1},
        InsaneCase{"OddPlainLength", 64, 8, 5}),
    [](const testing::TestParamInfo<InsaneCase>& info) { return std::string(info.param.name); });

// A stretch of the file and what any change inside it gives.
struct Region {
    // The stretch runs from begin up to, but not including, end, so neighbouring rows share a
    // number: one ends at 24 and the next starts there.
    const char* name;
    std::size_t begin;
    std::size_t end;  // 0: the end of the file
    int result;
};

void PrintTo(const Region& row, std::ostream* out) {
    *out << row.name;
}

class ChangedByteTest : public StrongSafeFileTest, public testing::WithParamInterface<Region> {};

TEST_P(ChangedByteTest, EveryChangeOfEveryByteIsRefused) {
    const std::u16string_view text = u"1\n\ntitle\nuser\npassword\n\n\n"sv;
    ASSERT_EQ(WriteStrongSafeFile(File(), text, u"pw", folder_.environment()), 0);
    const Bytes good = ReadBytes(File());
    // The last region depends on the length of the text. Here 25 units make a file of 136 + 50 +
    // 16 = 202 bytes, so it covers bytes 136 to 201.
    const std::size_t end = GetParam().end == 0 ? good.size() : GetParam().end;
    for (std::size_t at = GetParam().begin; at < end; ++at) {
        // The lowest bit, the highest bit and all bits. None of them is zero, so the exclusive or
        // below changes the byte each time.
        for (const std::uint8_t change : {0x01, 0x80, 0xFF}) {
            Bytes bytes = good;
            // There is no Redigest here on purpose: this is accidental damage, which the checksum
            // should catch in the header and the tag in the body.
            bytes[at] ^= change;
            EXPECT_EQ(ReadBytesAsFile(bytes, u"pw"), GetParam().result) << "byte " << at;
        }
    }
}

// The regions join without a gap from byte 0 to the end of the file; a new header field needs its
// own row. Version stands apart because the stored 2 becomes 3, 130 or 253 in its low byte and at
// least 258 through its high byte. All are newer versions, and that must be reported even though
// the checksum no longer fits.
INSTANTIATE_TEST_SUITE_P(Regions, ChangedByteTest,
                         testing::Values(Region{"Magic", 0, 4, kStrongUnreadable},
                                         Region{"Version", 4, 6, kStrongNewerVersion},
                                         Region{"HeaderSize", 6, 8, kStrongUnreadable},
                                         Region{"KeyDerivation", 8, 9, kStrongUnreadable},
                                         Region{"Cipher", 9, 10, kStrongUnreadable},
                                         Region{"Reserved", 10, 12, kStrongUnreadable},
                                         Region{"Passes", 12, 16, kStrongUnreadable},
                                         Region{"Memory", 16, 24, kStrongUnreadable},
                                         Region{"Salt", 24, 40, kStrongUnreadable},
                                         Region{"Nonce", 40, 64, kStrongUnreadable},
                                         Region{"PlainLength", 64, 72, kStrongUnreadable},
                                         Region{"KeyCheck", 72, 104, kStrongUnreadable},
                                         Region{"Checksum", 104, 136, kStrongUnreadable},
                                         Region{"CipherBytesAndTag", 136, 0, kStrongDamagedBody}),
                         [](const testing::TestParamInfo<Region>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(StrongSafeFileTest, EveryTruncationAndAnAddedByteAreRefused) {
    ASSERT_EQ(WriteStrongSafeFile(File(), u"5\n\ntitle\nvalue\n", u"pw", folder_.environment()), 0);
    const Bytes good = ReadBytes(File());
    // The text has 15 units, so the whole file is 182 bytes. Cuts to 0 to 135 bytes lack part of
    // the header; from 136 on the header is whole and the body is too short, even when nothing of
    // it is left.
    for (std::size_t size = 0; size < good.size(); ++size) {
        const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_EQ(ReadBytesAsFile(cut, u"pw"),
                  size < kHeaderSize ? kStrongUnreadable : kStrongDamagedBody)
            << size << " bytes";
    }
    Bytes longer = good;
    // The original body and tag are still there in full, so a reader that ignored what follows
    // them would wrongly accept this file.
    longer.push_back(0);
    EXPECT_EQ(ReadBytesAsFile(longer, u"pw"), kStrongDamagedBody);
}

TEST_F(StrongSafeFileTest, OtherFilesAreNotStrongAndReadAsUnreadable) {
    // A file written by the other writer, with the same password, so that only its form can be the
    // reason for the refusal.
    ASSERT_EQ(safe::WriteSafeFile(File(), u"x", u"pw", true, folder_.environment()), 0);
    EXPECT_FALSE(safe::IsStrongSafeFile(File()));
    EXPECT_EQ(Read(u"pw"), kStrongUnreadable);
    EXPECT_FALSE(safe::IsStrongSafeFile(folder_ / "missing.vlt"));
    EXPECT_EQ(ReadStrongSafeFile(folder_ / "missing.vlt", u"pw", text_, {}, folder_.environment()),
              kStrongUnreadable);
    // Opening a FIFO for reading normally blocks until someone opens it for writing, and nobody
    // does here. A reader that simply opened it would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo((folder_ / "fifo.vlt").c_str(), 0600), 0);
    EXPECT_FALSE(safe::IsStrongSafeFile(folder_ / "fifo.vlt"));
    EXPECT_EQ(ReadStrongSafeFile(folder_ / "fifo.vlt", u"pw", text_, {}, folder_.environment()),
              kStrongUnreadable);
    // One byte short of the four that mark the strong form.
    WriteBytes(File(), {'V', 'L', 'T'});
    EXPECT_FALSE(safe::IsStrongSafeFile(File()));
    WriteBytes(File(), {'V', 'L', 'T', 'S'});
    // The four marking bytes are enough for this answer, so a true result does not promise that
    // the file can be read, as the next line shows.
    EXPECT_TRUE(safe::IsStrongSafeFile(File()));
    EXPECT_EQ(Read(u"pw"), kStrongUnreadable);
}

TEST_F(StrongSafeFileTest, AStrongSafeAlwaysHasAPassword) {
    ASSERT_EQ(WriteStrongSafeFile(File(), u"old", u"pw", folder_.environment()), 0);
    const Bytes previous = ReadBytes(File());
    // The empty password is refused with -1, and the next line checks that the old file was not
    // replaced on the way.
    EXPECT_EQ(WriteStrongSafeFile(File(), u"new", u"", folder_.environment()), -1);
    EXPECT_EQ(ReadBytes(File()), previous);
}

TEST_F(StrongSafeFileTest, ReadingAndSavingOverMakeBackupCopiesAsTheLegacyFormsDo) {
    ASSERT_EQ(WriteStrongSafeFile(File(), u"one", u"pw", folder_.environment()), 0);
    // The first save had no earlier file to copy, so not even the backup folder exists.
    EXPECT_FALSE(std::filesystem::exists(folder_.Backups()));
    const Bytes first = ReadBytes(File());
    ASSERT_EQ(Read(u"pw"), kStrongOk);
    EXPECT_THAT(TempFolder::FileNames(folder_.Backups()),
                ElementsAre("21122003-013005.vlt", "index"));
    EXPECT_EQ(ReadBytes(folder_.Backups() / "21122003-013005.vlt"), first);
    // A copy made now would get a name for this new time, so the unchanged list after the save
    // proves that no second copy was made.
    folder_.SetTime({2003, 12, 21, 14, 0, 0});
    ASSERT_EQ(WriteStrongSafeFile(File(), u"two", u"pw", folder_.environment()), 0);
    // The save's copy of the previous bytes is the one the reading made.
    EXPECT_THAT(TempFolder::FileNames(folder_.Backups()),
                ElementsAre("21122003-013005.vlt", "index"));
    // Even a wrong password leaves a copy: every opening of new bytes makes one.
    folder_.SetTime({2003, 12, 21, 15, 0, 0});
    // The file now holds the bytes of the second save, which no earlier copy has. The copy's name
    // gives the day, month and year and then the time on a twelve-hour clock: 15:00:00 becomes
    // 030000.
    EXPECT_EQ(Read(u"nope"), kStrongWrongPassword);
    EXPECT_EQ(ReadBytes(folder_.Backups() / "21122003-030000.vlt"), ReadBytes(File()));
    EXPECT_THAT(TempFolder::FileNames(folder_.Backups()),
                ElementsAre("21122003-013005.vlt", "21122003-030000.vlt", "index"));
}

// The copy runs beside the key derivation; a copier slower than the whole save must still copy
// the previous file, not the new one, so the save waits for it before replacing the file.
TEST_F(StrongSafeFileTest, ASaveWaitsForASlowBackupCopyOfThePreviousFile) {
    ASSERT_EQ(WriteStrongSafeFile(File(), u"old", u"pw", folder_.environment()), 0);
    const Bytes previous = ReadBytes(File());
    // A copy of the environment, so that the delay is set for this save alone.
    safe::Environment slowCopier = folder_.environment();
    slowCopier.beforeBackupCopy = [] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    };
    ASSERT_EQ(WriteStrongSafeFile(File(), u"new", u"pw", slowCopier), 0);
    // Makes sure that the save really replaced the file; otherwise a copy taken too late would
    // still match the previous bytes.
    EXPECT_NE(ReadBytes(File()), previous);
    ASSERT_THAT(TempFolder::FileNames(folder_.Backups()),
                ElementsAre("21122003-013005.vlt", "index"));
    // The decisive check: a copy that ran after the replacement would have the right name but the
    // new bytes.
    EXPECT_EQ(ReadBytes(folder_.Backups() / "21122003-013005.vlt"), previous);
}

TEST_F(StrongSafeFileTest, ASaveThatFailsPartWayOrIntoAReadOnlySafeLeavesThePreviousFile) {
    ASSERT_EQ(WriteStrongSafeFile(File(), u"old", u"pw", folder_.environment()), 0);
    const Bytes previous = ReadBytes(File());
    // 50000 units need 100000 bytes, far more than the limit below allows.
    const std::u16string large(50000, u'x');
    // Declared outside the block so that the checks run after the limit object is gone.
    int result = 0;
    {
        // The old file has 136 + 6 + 16 = 158 bytes, so the limit is 258. That leaves room for the
        // backup copy of the old file, while the new one fails after it has been started.
        const testing_support::FileSizeLimit limit(static_cast<rlim_t>(previous.size() + 100));
        result = WriteStrongSafeFile(File(), large, u"pw", folder_.environment());
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(ReadBytes(File()), previous);
    // The folder itself stays writable. On POSIX systems a rename over a file asks for rights on
    // the folder and not on the file, so the file's mode alone would not stop a replacement made
    // that way.
    ASSERT_EQ(::chmod(File().c_str(), 0400), 0);
    EXPECT_EQ(WriteStrongSafeFile(File(), u"new", u"pw", folder_.environment()), -1);
    EXPECT_EQ(ReadBytes(File()), previous);
    // Neither failed save may leave a partly written file beside the safe.
    EXPECT_THAT(TempFolder::FileNames(folder_.path()), ElementsAre("safe.vlt", "vlt_backup"));
}

}  // namespace
