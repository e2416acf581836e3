// SPDX-License-Identifier: GPL-3.0-or-later
// Published answers through the program's own wrapper of libsodium.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "StrongFixtures.h"
#include "safe/ciphers/StrongCrypto.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using testing_support::FromHex;

// The range is copied character by character and no ending zero is added, so the sunscreen text
// below becomes exactly 114 bytes. A zero at the end would change both the cipher bytes and the
// tag.
Bytes Ascii(std::string_view text) {
    return {text.begin(), text.end()};
}

// One known answer. The key, message and associated data are shared through the fixture, so a row
// differs from another only in its nonce and result. Both are lower-case hexadecimal, since
// FromHex throws on capitals.
struct SealCase {
    const char* name;
    const char* nonce;
    const char* sealed;  // cipher bytes, then the tag
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of SealCase. Without it a failing row would be printed as the raw bytes of its pointers.
void PrintTo(const SealCase& row, std::ostream* out) {
    *out << row.name;
}

class SealTest : public testing::TestWithParam<SealCase> {
  protected:
    // Counts up from 0x80, so the 32 bytes run from 0x80 to 0x9F. The rows' sealed bytes hold for
    // this key only.
    static Bytes Key() {
        Bytes key(32);
        for (std::size_t i = 0; i < key.size(); ++i) {
            key[i] = static_cast<std::uint8_t>(0x80 + i);
        }
        return key;
    }
    // GetParam is static as well, which lets this be called without an object, but it works only
    // while a parameterised test runs.
    static std::array<std::uint8_t, 24> Nonce() {
        const Bytes bytes = FromHex(GetParam().nonce);
        std::array<std::uint8_t, 24> nonce{};
        // Nothing limits the copy to the array: a row's nonce must spell at most 24 bytes, which
        // is 48 digits. A shorter one would leave zeros at the end.
        std::copy(bytes.begin(), bytes.end(), nonce.begin());
        return nonce;
    }

    // The last 16 bytes of sealed bytes.
    static std::span<const std::uint8_t, 16> TagOf(const Bytes& sealed) {
        // The view points into the vector, so the vector must outlive it. It also needs at least
        // 16 bytes, or the start would lie before the data. For the published 130 bytes the tag
        // starts at byte 114.
        return std::span<const std::uint8_t, 16>(sealed.data() + sealed.size() - 16, 16);
    }

    // At 114 bytes the message fills one 64-byte cipher block and 50 bytes of a second, so the
    // tests cover both a whole and a partial block.
    const Bytes message_ = Ascii(
        "Ladies and Gentlemen of the class of '99: If I could offer you only one tip for the "
        "future, sunscreen would be it.");
    // These 12 bytes are authenticated but not enciphered: they affect the tag and never appear in
    // the sealed bytes.
    const Bytes associated_ = FromHex("50515253c0c1c2c3c4c5c6c7");
};

TEST_P(SealTest, SealsToThePublishedBytesAndOpensThemAgain) {
    const Bytes expected = FromHex(GetParam().sealed);
    // The output must have room for the tag behind the cipher bytes: 114 + 16 = 130 bytes, the
    // length of each published answer.
    Bytes sealed(message_.size() + safe::kStrongTagSize);
    ASSERT_EQ(safe::SealBytes(Key(), Nonce(), associated_, message_, sealed), 0);
    EXPECT_EQ(sealed, expected);

    // Starts as the published cipher bytes without their tag and is deciphered where it lies, so
    // afterwards the same buffer holds the plain text. Taking the published bytes instead of the
    // sealed ones checks opening independently of sealing.
    Bytes opened(expected.begin(), expected.end() - 16);
    ASSERT_EQ(safe::OpenInPlace(Key(), Nonce(), associated_, opened, TagOf(expected)), 0);
    EXPECT_EQ(opened, message_);
}

TEST_P(SealTest, PiecesAtAnyBlockAndTheTagOfTheirCipherGiveThePublishedBytes) {
    const Bytes expected = FromHex(GetParam().sealed);
    const std::size_t size = message_.size();
    // One piece, a cut after the first block, cuts after every block.
    for (const std::size_t step : {size, std::size_t{64}, std::size_t{128}}) {
        Bytes bytes = message_;
        // The position advances by the full step even when the last piece is shorter, which then
        // ends the loop. With a step of 64 the pieces are bytes 0 to 63 and, as min(64, 114 - 64)
        // is 50, bytes 64 to 113.
        for (std::size_t at = 0; at < size; at += step) {
            const std::size_t length = std::min(step, size - at);
            // The position tells the cipher where in the key stream the piece lies. Passing 0 for
            // a later piece would reuse the first block's stream and give other bytes than the
            // whole seal.
            ASSERT_EQ(
                safe::CipherPieceInPlace(Key(), Nonce(), at, std::span(bytes).subspan(at, length)),
                0);
        }
        std::array<std::uint8_t, 16> tag{};
        // The tag is taken over cipher bytes, not plain ones, so this has to come after the last
        // piece has been enciphered.
        ASSERT_EQ(safe::TagOfCipher(Key(), Nonce(), associated_, bytes, tag), 0);
        bytes.insert(bytes.end(), tag.begin(), tag.end());
        EXPECT_EQ(bytes, expected) << "pieces of " << step;
    }
    // The same stream deciphers.
    Bytes opened(expected.begin(), expected.end() - 16);
    // Enciphering combines the bytes with a key stream by exclusive or, so applying the same
    // stream a second time restores the text. No tag is checked on this path.
    ASSERT_EQ(safe::CipherPieceInPlace(Key(), Nonce(), 0, opened), 0);
    EXPECT_EQ(opened, message_);
    // A piece can only start at a block.
    Bytes piece(8);
    // Position 32 lies inside the first 64-byte block, so the call is refused with -1 although the
    // piece itself is only 8 bytes long.
    EXPECT_EQ(safe::CipherPieceInPlace(Key(), Nonce(), 32, piece), -1);
}

TEST_P(SealTest, ALongMessageInUnevenPiecesGivesTheBytesOfTheWholeSeal) {
    // There is no published answer for these 307277 bytes, so the one-call seal serves as the
    // reference for the pieces. The odd 77 bytes make the message end inside a block.
    Bytes message(300 * 1024 + 77);
    for (std::size_t i = 0; i < message.size(); ++i) {
        // The first term alone would repeat after 256 bytes. Adding i / 251 shifts the pattern as
        // it goes on, so that a piece taken from the wrong place is less likely to look right.
        message[i] = static_cast<std::uint8_t>(i * 131 + i / 251);
    }
    Bytes sealed(message.size() + safe::kStrongTagSize);
    ASSERT_EQ(safe::SealBytes(Key(), Nonce(), associated_, message, sealed), 0);
    Bytes bytes = message;
    std::size_t at = 0;
    // Each length is a multiple of 64, so the next piece again starts at a block. They add up to
    // 64000 + 64 + 131136 + 448 = 195648 bytes, which is 3057 blocks.
    for (const std::size_t length : {64UL * 1000, 64UL, 64UL * 2048 + 64, 64UL * 7}) {
        ASSERT_EQ(
            safe::CipherPieceInPlace(Key(), Nonce(), at, std::span(bytes).subspan(at, length)), 0);
        at += length;
    }
    // The remaining 111629 bytes go in one piece. It ends 13 bytes into a block, which is allowed
    // because only the start of a piece must lie on a block boundary.
    ASSERT_EQ(safe::CipherPieceInPlace(Key(), Nonce(), at, std::span(bytes).subspan(at)), 0);
    std::array<std::uint8_t, 16> tag{};
    ASSERT_EQ(safe::TagOfCipher(Key(), Nonce(), associated_, bytes, tag), 0);
    bytes.insert(bytes.end(), tag.begin(), tag.end());
    EXPECT_EQ(bytes, sealed);
}

TEST_P(SealTest, ATagMadeInStepsIsTheWholeSealsAndTellsEachStep) {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    // The sizes lie just below, at and just above one step of 1 MiB, and then at two steps with a
    // rest and three exact steps, where an error of one in the step count would show.
    for (const std::size_t size : {kMiB - 3, kMiB, kMiB + 1, 2 * kMiB + 17, 3 * kMiB}) {
        Bytes message(size);
        for (std::size_t i = 0; i < message.size(); ++i) {
            message[i] = static_cast<std::uint8_t>(i * 7 + i / 4099);
        }
        Bytes sealed(message.size() + safe::kStrongTagSize);
        ASSERT_EQ(safe::SealBytes(Key(), Nonce(), associated_, message, sealed), 0);
        // Leaves out the tag at the end of the sealed bytes. Including it would authenticate 16
        // bytes too many and give another tag.
        const std::span<const std::uint8_t> cipher(sealed.data(), size);
        std::vector<std::size_t> told;
        std::array<std::uint8_t, 16> tag{};
        // The callback receives the running total of bytes taken, not the size of the step. The
        // lambda writes to a local by reference, and the list is read only after the call has
        // returned.
        ASSERT_EQ(safe::TagOfCipher(Key(), Nonce(), associated_, cipher, tag,
                                    [&](std::size_t taken) { told.push_back(taken); }),
                  0);
        EXPECT_TRUE(std::equal(tag.begin(), tag.end(), sealed.end() - 16)) << size;
        // Every whole step before the last is told, in order.
        std::vector<std::size_t> steps;
        // The comparison is strict, so the end of the data is not expected as a step: 1 MiB gives
        // no calls, 1 MiB + 1 gives one, and 3 MiB gives two, at 1 MiB and 2 MiB.
        for (std::size_t taken = kMiB; taken < size; taken += kMiB) {
            steps.push_back(taken);
        }
        EXPECT_EQ(told, steps) << size;
    }
}

TEST_P(SealTest, AnyChangedByteOrOtherAssociatedDataFailsTheTag) {
    const Bytes sealed = FromHex(GetParam().sealed);
    // Splits sealed bytes into cipher and tag and tries to open them. It works on its own copy,
    // because opening overwrites the buffer and the callers use the same sealed bytes again.
    const auto opens = [&](const Bytes& bytes, const Bytes& associated) {
        Bytes opened(bytes.begin(), bytes.end() - 16);
        const int result = safe::OpenInPlace(Key(), Nonce(), associated, opened, TagOf(bytes));
        // A failed tag leaves nothing of the plain text behind.
        EXPECT_TRUE(result == 0 || opened == Bytes(opened.size(), 0));
        return result;
    };
    // Runs over all 130 positions, so the 16 tag bytes are changed as well as the 114 cipher
    // bytes. Each round starts from a fresh copy, so exactly one bit differs.
    for (std::size_t i = 0; i < sealed.size(); ++i) {
        Bytes changed = sealed;
        changed[i] ^= 0x01;
        EXPECT_EQ(opens(changed, associated_), -1) << i;
    }
    // Only the last associated byte differs, c6 for c7. The next line leaves the associated data
    // out altogether, which must fail too.
    EXPECT_EQ(opens(sealed, FromHex("50515253c0c1c2c3c4c5c6c6")), -1);
    EXPECT_EQ(opens(sealed, {}), -1);
    // The unchanged input must still open through the same helper. Otherwise a helper that always
    // failed would pass the checks above.
    EXPECT_EQ(opens(sealed, associated_), 0);
}

// The last argument names each test after its row. GoogleTest accepts only letters, digits and
// underscores there and needs the names to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(
    Published, SealTest,
    testing::Values(
        // libsodium's own test (test/default/aead_xchacha20poly1305).
        SealCase{"Libsodium", "07000000404142434445464748494a4b4c4d4e4f50515253",
                 "f8ebea4875044066fc162a0604e171feecfb3d20425248563bcfd5a155dcc47bbda70b86e5ab9b55"
                 "002bd1274c02db35321acd7af8b2e2d25015e136b7679458e9f43243bf719d639badb5feac03f80a"
                 "19a96ef10cb1d15333a837b90946ba3854ee74da3f2585efc7e1e170e17e15e563e77601f4f85caf"
                 "a8e5877614e143e68420"},
        // draft-irtf-cfrg-xchacha-03, A.3.1.
        SealCase{"XChaChaDraft", "404142434445464748494a4b4c4d4e4f5051525354555657",
                 "bd6d179d3e83d43b9576579493c0e939572a1700252bfaccbed2902c21396cbb731c7f1b0b4aa644"
                 "0bf3a82f4eda7e39ae64c6708c54c216cb96b72e1213b4522f8c9ba40db5d945b11b69b982c1bb9e"
                 "3f3fac2bc369488f76b2383565d3fff921f9664c97637da9768812f615c68b13b52ec0875924c1c7"
                 "987947deafd8780acf49"}),
    [](const testing::TestParamInfo<SealCase>& info) { return std::string(info.param.name); });

// One key derivation, with byte strings in hexadecimal. The memory is given in bytes, which
// libsodium rounds down to whole KiB for Argon2: 1432947 bytes become 1399 KiB. For an accepted
// row, length must equal the number of bytes that expected spells.
struct DeriveCase {
    const char* name;
    const char* password;
    const char* salt;
    std::uint64_t passes;
    std::uint64_t memoryBytes;
    std::size_t length;
    const char* expected;  // empty: refused
};

// Shows a row by its name in failure messages, in place of the addresses of its strings.
void PrintTo(const DeriveCase& row, std::ostream* out) {
    *out << row.name;
}

class DeriveTest : public testing::TestWithParam<DeriveCase> {};

TEST_P(DeriveTest, GivesLibsodiumsKnownAnswer) {
    const DeriveCase& row = GetParam();
    const Bytes password = FromHex(row.password);
    const Bytes saltBytes = FromHex(row.salt);
    std::array<std::uint8_t, safe::kStrongSaltSize> salt{};
    // Must come before the copy and must end the test on failure, since a longer salt would be
    // written past the end of the fixed array.
    ASSERT_EQ(saltBytes.size(), salt.size());
    std::copy(saltBytes.begin(), saltBytes.end(), salt.begin());
    // The size of the buffer is the only place where the wanted output length is passed on, so a
    // row asking for 5 bytes is tested by a buffer of 5.
    Bytes out(row.length);
    const int result = safe::DeriveKeyBytes(password, salt, {row.passes, row.memoryBytes}, out);
    // A refused row has no answer to compare, so it ends here, and the buffer's contents after a
    // refusal are left unchecked.
    if (std::string_view(row.expected).empty()) {
        EXPECT_EQ(result, -1);
        return;
    }
    ASSERT_EQ(result, 0);
    EXPECT_EQ(out, FromHex(row.expected));
}

// libsodium's test/default/pwhash_argon2id: the vectors whose cost suits a unit test, with the
// salt's first 16 bytes, as the test takes them.
INSTANTIATE_TEST_SUITE_P(
    Libsodium, DeriveTest,
    testing::Values(
        DeriveCase{
            "ThreePasses",
            "4a857e2ee8aa9b6056f2424e84d24a72473378906ee04a46cb05311502d5250b82ad86b83c8f20a23dbb74"
            "f6da60b0b6ecffd67134d45946ac8ebfb3064294bc097d43ced68642bfb8bbbdd0f50b30118f5e",
            "39d82eef32010b8b79cc5ba88ed539fb", 3, 1432947, 190,
            "08d8cd330c57e1b4643241d05bb468ba4ee4e932cd0858816be9ef15360b27bbd06a87130ee92222be267a"
            "29b81f5ae8fe8613324cfc4832dc49387fd0602f1c57b4d0f3855db94fb7e12eb05f9a484aed4a4307abf5"
            "86cd3d55c809bc081541e00b682772fb2066504ff935b8ebc551a2083882f874bc0fae68e56848ae34c910"
            "97c3bf0cca8e75c0797eef3efde3f75e005815018db3cf7c109a812264c4de69dcb22322dbbcfa447f5b00"
            "ecd1b04a7be1569c8e556adb7bba48adf81d"},
        DeriveCase{"OnePass",
                   "b540beb016a5366524d4605156493f9874514a5aa58818cd0c6dfffaa9e90205f17b",
                   "44071f6d181561670bda728d43fb79b4", 1, 1631659, 231,
                   "7fb72409b0987f8190c3729710e98c3f80c5a8727d425fdcde7f3644d467fe973f5b5fee683bd3f"
                   "ce812cb9ae5e9921a2d06c2f1905e4e839692f2b934b682f11a2fe2b90482ea5dd234863516dba6"
                   "f52dc0702d324ec77d860c2e181f84472bd7104fedce071ffa93c5309494ad51623d214447a7b2b"
                   "1462dc7d5d55a1f6fd5b54ce024118d86f0c6489d16545aaa87b6689dad9f2fb47fda9894f8e12b"
                   "87d978b483ccd4cc5fd9595cdc7a818452f915ce2f7df95ec12b1c72e3788d473441d884f9748eb"
                   "14703c21b45d82fd667b85f5b2d98c13303b3fe76285531a826b6fc0fe8e3dddecf"},
        DeriveCase{
            "LongPassword",
            "a14975c26c088755a8b715ff2528d647cd343987fcf4aa25e7194a8417fb2b4b3f7268da9f3182b4cfb22d"
            "138b2749d673a47ecc7525dd15a0a3c66046971784bb63d7eae24cc84f2631712075a10e10a96b0e0ee67c"
            "43e01c423cb9c44e5371017e9c496956b632158da3fe12addecb88912e6759bc37f9af2f45af72c5cae3b1"
            "79ffb676a697de6ebe45cd4c16d4a9d642d29ddc0186a0a48cb6cd62bfc3dd229d313b301560971e740e2c"
            "f1f99a9a090a5b283f35475057e96d7064e2e0fc81984591068d55a3b4169f22cccb0745a2689407ea1901"
            "a0a766eb99",
            "3d968b2752b8838431165059319f3ff8", 3, 1784128, 167,
            "4e702bc5f891df884c6ddaa243aa846ce3c087fe930fef0f36b3c2be34164ccc295db509254743f18f9471"
            "59c813bcd5dd8d94a3aec93bbe57605d1fad1aef1112687c3d4ef1cb329d21f1632f626818d766915d886e"
            "8d819e4b0b9c9307f4b6afc081e13b0cf31db382ff1bf05a16aac7af696336d75e99f82163e0f371e1d25c"
            "4add808e215697ad3f779a51a462f8bf52610af21fc69dba6b072606f2dabca7d4ae1d91d919"},
        // As in the test's fourth vector: 5 bytes asked for, fewer than Argon2id gives.
        DeriveCase{"ShortOutput",
                   "027b6d8e8c8c474e9b69c7d9ed4f9971e8e1ce2f6ba95048414c3970f0f09b70",
                   "eb2a3056a09ad2d7d7f975bcd707598f", 4, 1397645, 5, ""},
        DeriveCase{"NoPass", "00", "eb2a3056a09ad2d7d7f975bcd707598f", 0, 1397645, 32, ""},
        DeriveCase{"TooLittleMemory", "00", "eb2a3056a09ad2d7d7f975bcd707598f", 1, 4096, 32, ""},
        DeriveCase{"TooManyPasses", "00", "eb2a3056a09ad2d7d7f975bcd707598f", 101, 8192, 32, ""}),
    [](const testing::TestParamInfo<DeriveCase>& info) { return std::string(info.param.name); });

TEST(StrongCryptoTest, SaneCostsAreThoseLibsodiumTakesUpToTenPassesAndOneGibibyte) {
    constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
    EXPECT_TRUE(safe::IsSaneKeyCost(safe::ModerateKeyCost()));
    EXPECT_TRUE(safe::IsSaneKeyCost(safe::MinimalKeyCost()));
    // Both upper limits still belong to the accepted range. The lines below go one step past a
    // limit, such as 11 passes or 1 KiB more memory.
    EXPECT_TRUE(safe::IsSaneKeyCost({10, kGiB}));
    EXPECT_FALSE(safe::IsSaneKeyCost({11, 8192}));
    EXPECT_FALSE(safe::IsSaneKeyCost({1, kGiB + 1024}));
    EXPECT_FALSE(safe::IsSaneKeyCost({100, 4 * kGiB}));
    EXPECT_FALSE(safe::IsSaneKeyCost({0, 8192}));
    // 8192 bytes is the least memory that libsodium takes for Argon2id, so one byte fewer is
    // refused even with a valid number of passes.
    EXPECT_FALSE(safe::IsSaneKeyCost({1, 8191}));
    // Pins the exact default of 3 passes and 268435456 bytes, which the range checks above would
    // not notice changing.
    EXPECT_EQ(safe::ModerateKeyCost(), (safe::KeyCost{3, 256 * 1024 * 1024}));
}

TEST(StrongCryptoTest, DigestAndSubkeysAreBlake2bAsAnotherImplementationComputesThem) {
    // The answers come from Python's hashlib.blake2b (digest_size=32; for the subkeys the key,
    // salt = the number as 8 little-endian bytes and 8 zeros, person = "Varnholt" and 8 zeros).
    std::array<std::uint8_t, safe::kStrongDigestSize> digest{};
    // An empty input is valid and has a digest of its own. The same array is then filled again for
    // "abc", so the second comparison also shows that no earlier state is carried over.
    safe::DigestBytes({}, digest);
    EXPECT_EQ(Bytes(digest.begin(), digest.end()),
              FromHex("0e5751c026e543b2e8ab2eb06099daa1d1e5df47778f7787faab45cdf12fe3a8"));
    safe::DigestBytes(Ascii("abc"), digest);
    EXPECT_EQ(Bytes(digest.begin(), digest.end()),
              FromHex("bddd813c634239723171ef3fee98579b94964e3bb1cb3e427262c8c068d52319"));

    Bytes key(32);
    for (std::size_t i = 0; i < key.size(); ++i) {
        key[i] = static_cast<std::uint8_t>(i);
    }
    Bytes subkey(32);
    // The number picks the subkey: 1 and 2 under the same key give unrelated bytes. Changing how
    // the number enters the derivation would change each subkey already in use.
    ASSERT_EQ(safe::DeriveSubkey(key, 1, subkey), 0);
    EXPECT_EQ(subkey, FromHex("8399f3b3ee42f966f8f9017a9b7984b7a4dcca9229ead99b26d16be3732ce3e5"));
    ASSERT_EQ(safe::DeriveSubkey(key, 2, subkey), 0);
    EXPECT_EQ(subkey, FromHex("903fe8d60a43a0a957f32289161815625e5275dcece4d5bba2743e78f1bc22a5"));
    // A key of 16 bytes is refused with -1 instead of being filled up to the 32 bytes used above.
    EXPECT_EQ(safe::DeriveSubkey(Bytes(16), 1, subkey), -1);
}

TEST(StrongCryptoTest, GuardedBytesAndRandomBytes) {
    safe::GuardedBytes guarded(32);
    // The allocation can fail, so validity is asserted before the bytes are touched.
    ASSERT_TRUE(guarded.Valid());
    EXPECT_EQ(guarded.bytes().size(), 32U);
    std::array<std::uint8_t, 32> first{};
    std::array<std::uint8_t, 32> second{};
    safe::RandomBytes(first);
    safe::RandomBytes(second);
    // Two honest draws of 32 bytes agree with a chance of 1 in 2^256, so equality here means that
    // the generator did not fill the arrays.
    EXPECT_NE(first, second);
    EXPECT_TRUE(safe::EqualInConstantTime(first, first));
    EXPECT_FALSE(safe::EqualInConstantTime(first, second));
    // The first 31 bytes agree, so only the length differs. Unequal lengths must count as unequal
    // and must not lead to reading past the shorter input.
    EXPECT_FALSE(safe::EqualInConstantTime(first, std::span(first).first(31)));
    EXPECT_FALSE(safe::GuardedBytes(0).Valid());
}

// Inputs of one length that differ in a single byte (the first, one in the middle, the last):
// every byte counts.
class EqualInConstantTimeTest : public testing::TestWithParam<std::size_t> {};

// The comparison is made in both orders, and the changed byte is then flipped back. Equality at
// the end shows that this one bit alone made the difference.
TEST_P(EqualInConstantTimeTest, ADifferenceInOneByteIsUnequal) {
    std::array<std::uint8_t, 32> first{};
    safe::RandomBytes(first);
    std::array<std::uint8_t, 32> changed = first;
    changed[GetParam()] ^= 0x01;
    EXPECT_FALSE(safe::EqualInConstantTime(first, changed));
    EXPECT_FALSE(safe::EqualInConstantTime(changed, first));
    changed[GetParam()] ^= 0x01;
    EXPECT_TRUE(safe::EqualInConstantTime(first, changed));
}

// The values are positions in arrays of 32 bytes, so 31 is the largest one allowed.
INSTANTIATE_TEST_SUITE_P(Bytes, EqualInConstantTimeTest, testing::Values(0, 16, 31));

}  // namespace
