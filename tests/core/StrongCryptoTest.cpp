// SPDX-License-Identifier: GPL-3.0-or-later
// Published answers through the program's own wrapper of libsodium.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "KnownAnswers.h"
#include "StrongFixtures.h"
#include "safe/ciphers/StrongCrypto.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using testing_support::FromHex;
using testing_support::KnownAnswer;

Bytes Ascii(std::string_view text) {
    return {text.begin(), text.end()};
}

// Each published record runs through every test of this suite. In a record, Out is the cipher text
// followed by its 16-byte tag, which is why the tests cut or append 16 bytes at the end.
class SealTest : public testing::TestWithParam<KnownAnswer> {
  protected:
    static Bytes Key() { return GetParam().Bytes("Key"); }
    // The wrapper takes a nonce of fixed size, so the record's bytes are copied into 24 zeros: a
    // shorter nonce would be padded with zeros at its end, a longer one cut.
    static std::array<std::uint8_t, 24> Nonce() {
        const Bytes bytes = GetParam().Bytes("Nonce");
        std::array<std::uint8_t, 24> nonce{};
        std::copy_n(bytes.begin(), std::min(bytes.size(), nonce.size()), nonce.begin());
        return nonce;
    }

    // The last 16 bytes of sealed bytes.
    static std::span<const std::uint8_t, 16> TagOf(const Bytes& sealed) {
        // The span points into the vector it was given, which must outlive it and hold at least 16
        // bytes; with fewer, the unsigned subtraction would wrap.
        return std::span<const std::uint8_t, 16>(sealed.data() + sealed.size() - 16, 16);
    }

    // GoogleTest sets the parameter before it builds the fixture, so these members can already
    // read it.
    const Bytes message_ = GetParam().Bytes("In");
    const Bytes associated_ = GetParam().Bytes("Ad");
    const Bytes published_ = GetParam().Bytes("Out");
};

TEST_P(SealTest, PiecesAtAnyBlockAndTheTagOfTheirCipherGiveThePublishedBytes) {
    const Bytes& expected = published_;
    const std::size_t size = message_.size();
    // One piece, a cut after the first block, cuts after every block.
    for (const std::size_t step : {size, std::size_t{64}, std::size_t{128}}) {
        // The cipher works in place, so each step size starts again from the plain message.
        Bytes bytes = message_;
        // With an empty message the first step is 0, but the loop then never runs, so it can't
        // spin.
        for (std::size_t at = 0; at < size; at += step) {
            // The last piece may be shorter than a block: 150 bytes in steps of 64 give pieces at
            // 0, 64 and 128 with 64, 64 and 22 bytes.
            const std::size_t length = std::min(step, size - at);
            ASSERT_EQ(
                safe::CipherPieceInPlace(Key(), Nonce(), at, std::span(bytes).subspan(at, length)),
                0);
        }
        std::array<std::uint8_t, 16> tag{};
        // The tag is taken over the cipher text, so it can only be made once every piece has been
        // enciphered.
        ASSERT_EQ(safe::TagOfCipher(Key(), Nonce(), associated_, bytes, tag), 0);
        bytes.insert(bytes.end(), tag.begin(), tag.end());
        EXPECT_EQ(bytes, expected) << "pieces of " << step;
    }
    // The same stream deciphers.
    Bytes opened(expected.begin(), expected.end() - 16);
    // Enciphering XORs the message with a key stream, so a second run from offset 0 takes the
    // stream off again.
    ASSERT_EQ(safe::CipherPieceInPlace(Key(), Nonce(), 0, opened), 0);
    EXPECT_EQ(opened, message_);
    // A piece can only start at a block.
    Bytes piece(8);
    // Blocks are 64 bytes long, so offset 32 lies inside the first one and is refused.
    EXPECT_EQ(safe::CipherPieceInPlace(Key(), Nonce(), 32, piece), -1);
}

TEST_P(SealTest, ALongMessageInUnevenPiecesGivesTheBytesOfTheWholeSeal) {
    Bytes message(300 * 1024 + 77);
    for (std::size_t i = 0; i < message.size(); ++i) {
        // Cut to a byte, i * 131 alone would repeat every 256 bytes. The slowly growing second
        // term breaks that period, so that blocks from different places differ.
        message[i] = static_cast<std::uint8_t>(i * 131 + i / 251);
    }
    Bytes sealed(message.size() + safe::kStrongTagSize);
    // The seal made in one call is the reference: cipher text first, then the tag, hence the room
    // for kStrongTagSize more bytes.
    ASSERT_EQ(safe::SealBytes(Key(), Nonce(), associated_, message, sealed), 0);
    Bytes bytes = message;
    std::size_t at = 0;
    // Every length is a multiple of 64, so each next piece starts at a block: the offsets are 0,
    // 64000, 64064 and 195200, and the rest starts at 195648.
    for (const std::size_t length : {64UL * 1000, 64UL, 64UL * 2048 + 64, 64UL * 7}) {
        ASSERT_EQ(
            safe::CipherPieceInPlace(Key(), Nonce(), at, std::span(bytes).subspan(at, length)), 0);
        at += length;
    }
    // The remaining 111629 bytes are no whole number of blocks, which only the last piece may be.
    ASSERT_EQ(safe::CipherPieceInPlace(Key(), Nonce(), at, std::span(bytes).subspan(at)), 0);
    std::array<std::uint8_t, 16> tag{};
    ASSERT_EQ(safe::TagOfCipher(Key(), Nonce(), associated_, bytes, tag), 0);
    bytes.insert(bytes.end(), tag.begin(), tag.end());
    EXPECT_EQ(bytes, sealed);
}

TEST_P(SealTest, ATagMadeInStepsIsTheWholeSealsAndTellsEachStep) {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    // The sizes lie around the step of 1 MiB: just under it, on it, just over it, and further on
    // both off and on a multiple.
    for (const std::size_t size : {kMiB - 3, kMiB, kMiB + 1, 2 * kMiB + 17, 3 * kMiB}) {
        Bytes message(size);
        for (std::size_t i = 0; i < message.size(); ++i) {
            message[i] = static_cast<std::uint8_t>(i * 7 + i / 4099);
        }
        Bytes sealed(message.size() + safe::kStrongTagSize);
        ASSERT_EQ(safe::SealBytes(Key(), Nonce(), associated_, message, sealed), 0);
        // Only the cipher text goes into the tag, so the view leaves out the 16 bytes SealBytes
        // put behind it.
        const std::span<const std::uint8_t> cipher(sealed.data(), size);
        std::vector<std::size_t> told;
        std::array<std::uint8_t, 16> tag{};
        // The callback gets the running total of bytes taken, not the length of the step.
        ASSERT_EQ(safe::TagOfCipher(Key(), Nonce(), associated_, cipher, tag,
                                    [&](std::size_t taken) { told.push_back(taken); }),
                  0);
        EXPECT_TRUE(std::equal(tag.begin(), tag.end(), sealed.end() - 16)) << size;
        // Every whole step before the last is told, in order.
        std::vector<std::size_t> steps;
        // The comparison is strict because reaching the end is not told: 1 MiB gives no call, 1
        // MiB + 1 gives one, and 3 MiB gives two, at 1 and 2 MiB.
        for (std::size_t taken = kMiB; taken < size; taken += kMiB) {
            steps.push_back(taken);
        }
        EXPECT_EQ(told, steps) << size;
    }
}

TEST_P(SealTest, AnyChangedByteOrOtherAssociatedDataFailsTheTag) {
    const Bytes& sealed = published_;
    const auto opens = [&](const Bytes& bytes, const Bytes& associated) {
        // OpenInPlace overwrites its input, so it works on a copy of the cipher text while the tag
        // is still read from the untouched bytes.
        Bytes opened(bytes.begin(), bytes.end() - 16);
        const int result = safe::OpenInPlace(Key(), Nonce(), associated, opened, TagOf(bytes));
        // A failed tag leaves nothing of the plain text behind.
        EXPECT_TRUE(result == 0 || opened == Bytes(opened.size(), 0));
        return result;
    };
    // The loop runs over the tag's 16 bytes as well as the cipher text, so a flipped bit in either
    // must be refused.
    for (std::size_t i = 0; i < sealed.size(); ++i) {
        Bytes changed = sealed;
        changed[i] ^= 0x01;
        EXPECT_EQ(opens(changed, associated_), -1) << i;
    }
    Bytes otherAssociated = associated_;
    // The record needs associated data of at least one byte, as back() of an empty vector is
    // undefined.
    otherAssociated.back() ^= 0x01;
    EXPECT_EQ(opens(sealed, otherAssociated), -1);
    EXPECT_EQ(opens(sealed, {}), -1);
    // The unchanged seal must still open; without this check, a function that refused everything
    // would pass the lines above.
    EXPECT_EQ(opens(sealed, associated_), 0);
}

// The published seals of tests/data/kat/xchacha20poly1305.vec, which the table of known answers
// checks whole; here they are cut into pieces and changed.
INSTANTIATE_TEST_SUITE_P(Published, SealTest,
                         testing::ValuesIn(testing_support::ReadKnownAnswers("xchacha20poly1305")),
                         [](const testing::TestParamInfo<KnownAnswer>& info) {
                             // GoogleTest takes this as part of the test's name, so the Name texts
                             // must be unique and made of letters, digits and underscores.
                             return info.param.Text("Name");
                         });

// A cost is the number of passes, then the memory in bytes. Both limits belong to the allowed
// range, so the rows sit on a limit or just beyond it.
TEST(StrongCryptoTest, SaneCostsAreThoseLibsodiumTakesUpToTenPassesAndOneGibibyte) {
    constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
    EXPECT_TRUE(safe::IsSaneKeyCost(safe::ModerateKeyCost()));
    EXPECT_TRUE(safe::IsSaneKeyCost(safe::MinimalKeyCost()));
    EXPECT_TRUE(safe::IsSaneKeyCost({10, kGiB}));
    EXPECT_FALSE(safe::IsSaneKeyCost({11, 8192}));
    EXPECT_FALSE(safe::IsSaneKeyCost({1, kGiB + 1024}));
    EXPECT_FALSE(safe::IsSaneKeyCost({100, 4 * kGiB}));
    EXPECT_FALSE(safe::IsSaneKeyCost({0, 8192}));
    // The least memory is 8192 bytes, so one byte less fails although the passes are fine.
    EXPECT_FALSE(safe::IsSaneKeyCost({1, 8191}));
    EXPECT_EQ(safe::ModerateKeyCost(), (safe::KeyCost{3, 256 * 1024 * 1024}));
}

TEST(StrongCryptoTest, DigestAndSubkeysAreBlake2bAsAnotherImplementationComputesThem) {
    // The answers come from Python's hashlib.blake2b (digest_size=32; for the subkeys the key,
    // salt = the number as 8 little-endian bytes and 8 zeros, person = "Varnholt" and 8 zeros).
    std::array<std::uint8_t, safe::kStrongDigestSize> digest{};
    // Empty input is valid and has a digest of its own.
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
    ASSERT_EQ(safe::DeriveSubkey(key, 1, subkey), 0);
    EXPECT_EQ(subkey, FromHex("8399f3b3ee42f966f8f9017a9b7984b7a4dcca9229ead99b26d16be3732ce3e5"));
    // The same buffer is filled again, so the second answer also shows that the number goes into
    // the subkey.
    ASSERT_EQ(safe::DeriveSubkey(key, 2, subkey), 0);
    EXPECT_EQ(subkey, FromHex("903fe8d60a43a0a957f32289161815625e5275dcece4d5bba2743e78f1bc22a5"));
    // The output still has its right size, so the refusal comes from the key of 16 bytes where 32
    // are needed.
    EXPECT_EQ(safe::DeriveSubkey(Bytes(16), 1, subkey), -1);
}

TEST(StrongCryptoTest, GuardedBytesAndRandomBytes) {
    safe::GuardedBytes guarded(32);
    ASSERT_TRUE(guarded.Valid());
    EXPECT_EQ(guarded.bytes().size(), 32U);
    std::array<std::uint8_t, 32> first{};
    std::array<std::uint8_t, 32> second{};
    safe::RandomBytes(first);
    safe::RandomBytes(second);
    // Two honest fills of 32 bytes agree by chance once in 2^256 runs, so equality here means that
    // nothing random was written.
    EXPECT_NE(first, second);
    EXPECT_TRUE(safe::EqualInConstantTime(first, first));
    EXPECT_FALSE(safe::EqualInConstantTime(first, second));
    // The shorter input is a prefix of the other; the length alone must make them unequal.
    EXPECT_FALSE(safe::EqualInConstantTime(first, std::span(first).first(31)));
    EXPECT_FALSE(safe::GuardedBytes(0).Valid());
}

// Inputs of one length that differ in a single byte (the first, one in the middle, the last):
// every byte counts.
class EqualInConstantTimeTest : public testing::TestWithParam<std::size_t> {};

TEST_P(EqualInConstantTimeTest, ADifferenceInOneByteIsUnequal) {
    std::array<std::uint8_t, 32> first{};
    safe::RandomBytes(first);
    std::array<std::uint8_t, 32> changed = first;
    // XOR with 1 always changes the byte, whatever random value it holds, and the same XOR further
    // down restores it.
    changed[GetParam()] ^= 0x01;
    EXPECT_FALSE(safe::EqualInConstantTime(first, changed));
    EXPECT_FALSE(safe::EqualInConstantTime(changed, first));
    changed[GetParam()] ^= 0x01;
    EXPECT_TRUE(safe::EqualInConstantTime(first, changed));
}

// The values index an array of 32 bytes, so each has to stay below 32.
INSTANTIATE_TEST_SUITE_P(Bytes, EqualInConstantTimeTest, testing::Values(0, 16, 31));

}  // namespace
