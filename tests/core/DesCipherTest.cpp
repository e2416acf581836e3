// SPDX-License-Identifier: GPL-3.0-or-later
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "safe/ciphers/DesCipher.h"

namespace {

using safe::DesCipher;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;
using Bytes = std::vector<std::uint8_t>;

// Checks DesCipher on buffers, on pieces, on key files and on whole files, then the two functions
// that turn a checksum into a key. The method names run against the usual sense: DecryptBuffer
// XORs with the chain and enciphers, while EncryptBuffer deciphers and then XORs, so the helper E
// calls the first and D the second. The pairing tests measure calls with a start value against
// these helpers, which use a zero one. Refused calls return -1 and damaged record files -2. Test
// data is written as hex and turned into bytes here; an odd last digit is dropped.
Bytes FromHex(const std::string& hex) {
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// The text may hold no more bytes than a Block, as the copy has no bound of its own. A shorter
// text leaves zeros at the end.
DesCipher::Block BlockFromHex(const std::string& hex) {
    const Bytes bytes = FromHex(hex);
    DesCipher::Block block{};
    std::copy(bytes.begin(), bytes.end(), block.begin());
    return block;
}

// Takes the first operand by value, so the caller's bytes stay as they are. The second must be at
// least as long as the first.
Bytes Xor(Bytes a, const Bytes& b) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        a[i] ^= b[i];
    }
    return a;
}

// XOR with zero changes nothing, so with this as the start value a single block shows the bare
// block function.
const DesCipher::Block kZero{};

// E under the key: CBC encryption of one block with a zero start value is the block function.
Bytes E(const std::string& keyHex, const Bytes& block) {
    DesCipher cipher;
    cipher.SetKey(BlockFromHex(keyHex), kZero);
    Bytes out(block.size());
    std::size_t length = 0;
    EXPECT_EQ(cipher.DecryptBuffer(block, out, length), 0);
    return out;
}

// D under the key, the same way through CBC decryption.
Bytes D(const std::string& keyHex, Bytes block) {
    // The block comes in by value because EncryptBuffer wants writable input: it fills the last
    // block with zeros in place.
    DesCipher cipher;
    cipher.SetKey(BlockFromHex(keyHex), kZero);
    Bytes out(block.size());
    std::size_t length = 0;
    EXPECT_EQ(cipher.EncryptBuffer(block, block.size(), out, length), 0);
    return out;
}

// The start value is the only thing that varies; key and block stay the same, so a failing row
// points at the chaining and not at the block function.
struct PairingCase {
    const char* name;
    const char* startValue;
};

void PrintTo(const PairingCase& row, std::ostream* out) {
    *out << row.name;
}

class CbcPairingTest : public testing::TestWithParam<PairingCase> {};

const char* const kKey = "133457799BBCDFF1";

// With a single block the start value is the whole chain, so the result must be D of the block
// XORed with it. Swapping the two steps would give another result for a start value other than
// zero.
TEST_P(CbcPairingTest, EncryptBufferIsDecipherThenXorWithStartValue) {
    const Bytes start = FromHex(GetParam().startValue);
    const Bytes block = FromHex("85E813540F0AB405");
    DesCipher cipher;
    cipher.SetKey(BlockFromHex(kKey), BlockFromHex(GetParam().startValue));
    Bytes input = block;
    Bytes out(8);
    std::size_t length = 0;
    ASSERT_EQ(cipher.EncryptBuffer(input, 8, out, length), 0);
    EXPECT_EQ(length, 8U);
    EXPECT_EQ(out, Xor(D(kKey, block), start));
}

// The mirror image: the XOR comes before the block function here, so it goes into the argument of
// E.
TEST_P(CbcPairingTest, DecryptBufferIsXorWithStartValueThenEncipher) {
    const Bytes start = FromHex(GetParam().startValue);
    const Bytes block = FromHex("0123456789ABCDEF");
    DesCipher cipher;
    cipher.SetKey(BlockFromHex(kKey), BlockFromHex(GetParam().startValue));
    Bytes out(8);
    std::size_t length = 0;
    ASSERT_EQ(cipher.DecryptBuffer(block, out, length), 0);
    EXPECT_EQ(length, 8U);
    EXPECT_EQ(out, E(kKey, Xor(block, start)));
}

INSTANTIATE_TEST_SUITE_P(StartValues, CbcPairingTest,
                         testing::Values(PairingCase{"zero", "0000000000000000"},
                                         PairingCase{"pattern", "1234567890ABCDEF"},
                                         PairingCase{"ones", "FFFFFFFFFFFFFFFF"}),
                         [](const testing::TestParamInfo<PairingCase>& info) {
                             // GoogleTest allows only letters, digits and underscores in names
                             // made this way, so the rows must be named without spaces.
                             return std::string(info.param.name);
                         });

TEST(DesCipherTest, EncryptBufferPadsTheInputWithZerosAndRoundTrips) {
    DesCipher cipher;
    cipher.SetKey(BlockFromHex(kKey), BlockFromHex("0F1E2D3C4B5A6978"));
    // Only the first ten bytes are data. The other six are junk, there to show that the fill
    // overwrites them and does not merely find zeros.
    Bytes input = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    Bytes out(16);
    std::size_t length = 0;
    ASSERT_EQ(cipher.EncryptBuffer(input, 10, out, length), 0);
    // Ten bytes are rounded up to two blocks of 8, so 16 are written.
    EXPECT_EQ(length, 16U);
    EXPECT_EQ(input, (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0, 0, 0, 0, 0}));
    Bytes back(16);
    ASSERT_EQ(cipher.DecryptBuffer(out, back, length), 0);
    EXPECT_EQ(length, 16U);
    // The zeros come back as well: the output does not record that only ten bytes were meant, so a
    // caller has to keep that length itself.
    EXPECT_EQ(back, input);
}

TEST(DesCipherTest, EveryCallRestartsTheChainAtTheStartValue) {
    DesCipher cipher;
    cipher.SetKey(BlockFromHex(kKey), BlockFromHex("0011223344556677"));
    // Three blocks, so the chain has moved on by the end of the first call. If it were kept in the
    // cipher, the second call would give other bytes.
    Bytes input(24, 0x5A);
    Bytes first(24);
    Bytes second(24);
    std::size_t length = 0;
    ASSERT_EQ(cipher.EncryptBuffer(input, 24, first, length), 0);
    ASSERT_EQ(cipher.EncryptBuffer(input, 24, second, length), 0);
    EXPECT_EQ(first, second);
    ASSERT_EQ(cipher.DecryptBuffer(input, first, length), 0);
    ASSERT_EQ(cipher.DecryptBuffer(input, second, length), 0);
    EXPECT_EQ(first, second);
}

TEST(DesCipherTest, PiecesCarryTheChainLikeOneCall) {
    DesCipher cipher;
    cipher.SetKey(BlockFromHex(kKey), BlockFromHex("0011223344556677"));
    Bytes input(64);
    for (std::size_t i = 0; i < input.size(); ++i) {
        // Gives the blocks different contents, so a chain that was lost or taken from the wrong
        // block shows up in the result.
        input[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    Bytes whole(64);
    // EncryptBuffer may write to its input, and the original bytes are needed again for the
    // pieces.
    Bytes scratch = input;
    std::size_t length = 0;
    ASSERT_EQ(cipher.EncryptBuffer(scratch, 64, whole, length), 0);
    Bytes pieces(64);
    // The caller holds the chain between pieces and each call moves it on. The pieces of 24 and 40
    // bytes must go in order and share this one variable to equal the single call over 64.
    DesCipher::Block chain = cipher.ChainStart();
    ASSERT_EQ(cipher.EncryptPiece(std::span(input).first(24), std::span(pieces).first(24), chain),
              0);
    ASSERT_EQ(
        cipher.EncryptPiece(std::span(input).subspan(24), std::span(pieces).subspan(24), chain), 0);
    EXPECT_EQ(pieces, whole);

    ASSERT_EQ(cipher.DecryptBuffer(input, whole, length), 0);
    Bytes inPlace = input;
    // Starts again from the start value; the chain left from the encrypted pieces belongs to
    // another run.
    chain = cipher.ChainStart();
    ASSERT_EQ(
        cipher.DecryptPiece(std::span(inPlace).first(40), std::span(inPlace).first(40), chain), 0);
    ASSERT_EQ(
        cipher.DecryptPiece(std::span(inPlace).subspan(40), std::span(inPlace).subspan(40), chain),
        0);
    EXPECT_EQ(inPlace, whole);
    // A piece must be whole blocks, and 12 is not a multiple of 8. No fill is added here, unlike
    // in EncryptBuffer.
    EXPECT_EQ(cipher.DecryptPiece(std::span(input).first(12), whole, chain), -1);
}

// Output may lie exactly over the input in this direction, and must then equal the result in a
// separate buffer.
TEST(DesCipherTest, DecryptBufferWorksInPlace) {
    DesCipher cipher;
    cipher.SetKey(BlockFromHex(kKey), BlockFromHex("0011223344556677"));
    const Bytes plain(32, 0x42);
    Bytes expected(32);
    std::size_t length = 0;
    ASSERT_EQ(cipher.DecryptBuffer(plain, expected, length), 0);
    Bytes buffer = plain;
    ASSERT_EQ(cipher.DecryptBuffer(buffer, buffer, length), 0);
    EXPECT_EQ(buffer, expected);
}

// One call that must be refused. The length is what the call asks for and the two rooms are the
// real buffer sizes, so a row can ask for more than fits. On decrypt rows the length may not
// exceed the input room, because it is used to cut a span from it.
struct RejectedCall {
    const char* name;
    bool encrypt;
    std::size_t length;
    std::size_t inputRoom;
    std::size_t outputRoom;
};

void PrintTo(const RejectedCall& row, std::ostream* out) {
    *out << row.name;
}

class RejectedBufferTest : public testing::TestWithParam<RejectedCall> {};

TEST_P(RejectedBufferTest, ReturnsMinusOneAndLeavesTheOutputAlone) {
    const RejectedCall& row = GetParam();
    DesCipher cipher;
    cipher.SetKey(BlockFromHex(kKey), kZero);
    Bytes input(row.inputRoom, 7);
    Bytes output(row.outputRoom, 0x33);
    // A marker like the 0x33 bytes in the output: a refused call must leave both untouched, so any
    // early write shows.
    std::size_t length = 99;
    const int result =
        row.encrypt ? cipher.EncryptBuffer(input, row.length, output, length)
                    : cipher.DecryptBuffer(std::span(input).first(row.length), output, length);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(length, 99U);
    EXPECT_EQ(output, Bytes(row.outputRoom, 0x33));
}

// Ten bytes need 16 for the fill, so an input room of 10 or an output room of 8 is too small.
// Decryption takes whole blocks only, which rules out 12, and 16 bytes do not fit into 8. A length
// of 0 is refused both ways.
INSTANTIATE_TEST_SUITE_P(
    Cases, RejectedBufferTest,
    testing::Values(RejectedCall{"EncryptEmpty", true, 0, 8, 8},
                    RejectedCall{"EncryptWithoutRoomForFill", true, 10, 10, 16},
                    RejectedCall{"EncryptOutputTooSmall", true, 10, 16, 8},
                    RejectedCall{"DecryptEmpty", false, 0, 8, 8},
                    RejectedCall{"DecryptTwelveBytes", false, 12, 16, 16},
                    RejectedCall{"DecryptOutputTooSmall", false, 16, 16, 8}),
    [](const testing::TestParamInfo<RejectedCall>& info) { return std::string(info.param.name); });

TEST(DesCipherTest, EncryptBufferRefusesOverlappingBuffers) {
    DesCipher cipher;
    cipher.SetKey(BlockFromHex(kKey), kZero);
    Bytes buffer(16, 1);
    std::size_t length = 0;
    // Input covers bytes 0 to 7 and output starts at byte 4. The output has 12 bytes, enough for
    // one block, so the overlap is the only ground for refusal.
    EXPECT_EQ(cipher.EncryptBuffer(buffer, 8, std::span(buffer).subspan(4), length), -1);
}

TEST(DesCipherTest, KeyFlagFollowsSetMarkAndClear) {
    DesCipher cipher;
    DesCipher::Block key{};
    DesCipher::Block start{};
    EXPECT_FALSE(cipher.IsKeySet());
    EXPECT_EQ(cipher.GetKey(key, start), -1);
    cipher.SetKey(BlockFromHex("0102030405060708"), BlockFromHex("1112131415161718"));
    EXPECT_TRUE(cipher.IsKeySet());
    ASSERT_EQ(cipher.GetKey(key, start), 0);
    EXPECT_EQ(key, BlockFromHex("0102030405060708"));
    EXPECT_EQ(start, BlockFromHex("1112131415161718"));
    cipher.ClearKey();
    EXPECT_FALSE(cipher.IsKeySet());
    EXPECT_EQ(cipher.GetKey(key, start), -1);
    // Raises the flag without being given a key, and returns the cipher so that the call can be
    // chained.
    EXPECT_TRUE(cipher.MarkKeySet().IsKeySet());
}

TEST(DesCipherTest, KeyFileInterleavesKeyAndStartValue) {
    const TempFolder folder;
    DesCipher cipher;
    // Without a key the call must fail before it creates the file, so no empty key file is left
    // behind.
    EXPECT_EQ(cipher.WriteKeyFile(folder / "none.key"), -1);
    EXPECT_FALSE(std::filesystem::exists(folder / "none.key"));
    cipher.SetKey(BlockFromHex("0102030405060708"), BlockFromHex("A1A2A3A4A5A6A7A8"));
    ASSERT_EQ(cipher.WriteKeyFile(folder / "k.key"), 0);
    // Key and start value bytes alternate, beginning with the key: 01 A1, 02 A2 and so on, 16
    // bytes in all.
    EXPECT_EQ(ReadBytes(folder / "k.key"), FromHex("01A102A203A304A405A506A607A708A8"));
    EXPECT_EQ(testing_support::ModeOf(folder / "k.key"), 0600U);

    // A new object, so the values checked below can only come from the file.
    DesCipher reader;
    ASSERT_EQ(reader.ReadKeyFile(folder / "k.key"), 0);
    DesCipher::Block key{};
    DesCipher::Block start{};
    ASSERT_EQ(reader.GetKey(key, start), 0);
    EXPECT_EQ(key, BlockFromHex("0102030405060708"));
    EXPECT_EQ(start, BlockFromHex("A1A2A3A4A5A6A7A8"));
    EXPECT_EQ(reader.ReadKeyFile(folder / "missing.key"), -1);
}

TEST(DesCipherTest, ShortKeyFileSetsOnlyThePairsItHolds) {
    const TempFolder folder;
    WriteBytes(folder / "short.key", FromHex("0AB00CD0E0"));
    DesCipher cipher;
    // Known bytes for the places the file does not reach. ClearKey lowers the flag but these bytes
    // remain, which is how they can be told from bytes that were read.
    cipher.SetKey(BlockFromHex("FFFFFFFFFFFFFFFF"), BlockFromHex("EEEEEEEEEEEEEEEE"));
    cipher.ClearKey();
    ASSERT_EQ(cipher.ReadKeyFile(folder / "short.key"), 0);
    DesCipher::Block key{};
    DesCipher::Block start{};
    ASSERT_EQ(cipher.GetKey(key, start), 0);
    // The five bytes are 0A B0, 0C D0 and a lone E0. The lone byte still goes to the key, as its
    // third byte, so the key takes three bytes from the file and the start value two.
    EXPECT_EQ(key, BlockFromHex("0A0CE0FFFFFFFFFF"));
    EXPECT_EQ(start, BlockFromHex("B0D0EEEEEEEEEEEE"));
}

class WholeFileTest : public testing::TestWithParam<std::size_t> {
  protected:
    TempFolder folder_;
};

TEST_P(WholeFileTest, EncryptFileWritesRecordsThatDecryptFileUndoes) {
    Bytes plain(GetParam());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        plain[i] = static_cast<std::uint8_t>(i * 31 + 7);
    }
    WriteBytes(folder_ / "plain.bin", plain);
    DesCipher cipher;
    cipher.SetKey(BlockFromHex(kKey), BlockFromHex("0123456789ABCDEF"));
    ASSERT_EQ(cipher.EncryptFile(folder_ / "plain.bin", folder_ / "cipher.bin"), 0);

    // Records: a 4-byte little-endian plain length of 24 to 224 bytes (the last may be
    // shorter), then that length rounded up to whole blocks of cipher bytes.
    const Bytes records = ReadBytes(folder_ / "cipher.bin");
    std::size_t offset = 0;
    std::size_t total = 0;
    while (offset < records.size()) {
        // The four length bytes must all be there before they are put together; a file cut inside
        // them stops the test instead of reading past the end.
        ASSERT_LE(offset + 4, records.size());
        const std::size_t n = records[offset] | (records[offset + 1] << 8) |
                              (records[offset + 2] << 16) | (records[offset + 3] << 24);
        total += n;
        ASSERT_GT(n, 0U);
        ASSERT_LE(n, 224U);
        // The total already includes this record, so being below the plain size means that another
        // one follows. Only the last record may be short or not a multiple of 8.
        if (total < plain.size()) {
            EXPECT_EQ(n % 8, 0U);
            EXPECT_GE(n, 24U);
        }
        // A plain length of 1 is followed by 8 cipher bytes, 12 with the length field; 224 is
        // already whole and takes 228.
        offset += 4 + (n + 7) / 8 * 8;
    }
    EXPECT_EQ(offset, records.size());
    EXPECT_EQ(total, plain.size());

    // The plain length in each record lets the fill be cut off again, so the file comes back with
    // its exact size, which the buffers alone could not do.
    ASSERT_EQ(cipher.DecryptFile(folder_ / "cipher.bin", folder_ / "back.bin"), 0);
    EXPECT_EQ(ReadBytes(folder_ / "back.bin"), plain);
}

// Size 0 gives no records at all, 1 a single filled block, 24 three whole blocks. 225 is one more
// than a record can hold and needs at least two, and 5000 needs at least 23.
INSTANTIATE_TEST_SUITE_P(Sizes, WholeFileTest, testing::Values(0, 1, 24, 225, 5000));

TEST(DesCipherTest, WholeFileOperationsRefuseOneFileAsBothEnds) {
    const TempFolder folder;
    WriteBytes(folder / "a.bin", Bytes(40, 1));
    std::filesystem::create_symlink(folder / "a.bin", folder / "link.bin");
    DesCipher cipher;
    cipher.SetKey(BlockFromHex(kKey), kZero);
    EXPECT_EQ(cipher.EncryptFile(folder / "a.bin", folder / "a.bin"), -1);
    // Comparing paths as text is not enough: the link here and the extra "." below both lead to
    // the same file.
    EXPECT_EQ(cipher.EncryptFile(folder / "a.bin", folder / "link.bin"), -1);
    EXPECT_EQ(cipher.DecryptFile(folder / "a.bin", folder / "." / "a.bin"), -1);
    // The contents must be whole after the refusals; opening the output first would already have
    // emptied the input.
    EXPECT_EQ(ReadBytes(folder / "a.bin"), Bytes(40, 1));
    EXPECT_EQ(cipher.EncryptFile(folder / "missing", folder / "out.bin"), -1);
    EXPECT_EQ(cipher.DecryptFile(folder / "a.bin", folder / "no" / "out.bin"), -1);
}

struct DamagedRecords {
    const char* name;
    const char* hex;
};

void PrintTo(const DamagedRecords& row, std::ostream* out) {
    *out << row.name;
}

class DamagedRecordTest : public testing::TestWithParam<DamagedRecords> {};

// The code -2 sets damaged contents apart from the -1 for files that cannot be used at all.
TEST_P(DamagedRecordTest, DecryptFileReportsMinusTwo) {
    const TempFolder folder;
    WriteBytes(folder / "bad.bin", FromHex(GetParam().hex));
    DesCipher cipher;
    cipher.SetKey(BlockFromHex(kKey), kZero);
    EXPECT_EQ(cipher.DecryptFile(folder / "bad.bin", folder / "out.bin"), -2);
}

// The first file ends inside the 4-byte length. The second claims 1025 bytes, above the 224 a
// record may hold. The third claims 10, which needs 16 cipher bytes, and has only 8.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedRecordTest,
                         testing::Values(DamagedRecords{"PartialLength", "0800"},
                                         DamagedRecords{"LengthOverLimit",
                                                        "01040000"
                                                        "0000000000000000"},
                                         DamagedRecords{"MissingCipherBytes",
                                                        "0A000000"
                                                        "0000000000000000"}),
                         [](const testing::TestParamInfo<DamagedRecords>& info) {
                             return std::string(info.param.name);
                         });

TEST(Scramble16Test, IsItsOwnInverseForEveryWordAndMovesBits) {
    int unchanged = 0;
    // The counter is wider than 16 bits on purpose: a 16-bit one would wrap from 0xFFFF to 0 and
    // the loop would never end.
    for (unsigned word = 0; word <= 0xFFFF; ++word) {
        const auto w = static_cast<std::uint16_t>(word);
        ASSERT_EQ(safe::Scramble16(safe::Scramble16(w)), w) << word;
        unchanged += safe::Scramble16(w) == w ? 1 : 0;
    }
    // A permutation made only of swapped pairs fixes 2^8 words: those with equal bits in each pair.
    EXPECT_EQ(unchanged, 256);
    // Bit 0 moves to bit 9 and, below, bit 15 to bit 2. These fix the actual pairs, as other
    // pairings would also be their own inverse.
    EXPECT_EQ(safe::Scramble16(0x0001), 0x0200);
    EXPECT_EQ(safe::Scramble16(0x8000), 0x0004);
    EXPECT_EQ(safe::Scramble16(0xFFFF), 0xFFFF);
}

TEST(DeriveSafeKeyTest, KeyAndStartValueAreChecksumBytesThenScrambledLowByte) {
    for (const std::uint16_t checksum : {0x0000, 0x1234, 0xBEEF, 0xFFFF}) {
        DesCipher cipher;
        safe::DeriveSafeKey(checksum, cipher);
        ASSERT_TRUE(cipher.IsKeySet());
        DesCipher::Block key{};
        DesCipher::Block start{};
        ASSERT_EQ(cipher.GetKey(key, start), 0);
        // The first two bytes are the checksum with its high byte first, and this one byte fills
        // the other six. For 0xFFFF the scrambled value is 0xFFFF again, so all eight bytes are
        // FF.
        const auto c = static_cast<std::uint8_t>(safe::Scramble16(checksum) & 0xFF);
        const DesCipher::Block expected = {static_cast<std::uint8_t>(checksum >> 8),
                                           static_cast<std::uint8_t>(checksum & 0xFF),
                                           c,
                                           c,
                                           c,
                                           c,
                                           c,
                                           c};
        EXPECT_EQ(key, expected);
        EXPECT_EQ(start, expected);
    }
}

}  // namespace
