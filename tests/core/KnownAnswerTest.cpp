// SPDX-License-Identifier: GPL-3.0-or-later
// Published known answers, kept as data files in tests/data/kat, through the program's own
// wrappers of Botan and libsodium.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "KnownAnswers.h"
#include "safe/ciphers/DesCipher.h"
#include "safe/ciphers/StrongCrypto.h"

namespace {

using safe::DesCipher;
using testing_support::KnownAnswer;
using Bytes = std::vector<std::uint8_t>;

// Puts each record of a vector file through the check that its group names. The test reads a file
// by name, finds that name's row in kCheckers and hands every record whose group is listed there
// to its checker. A checker draws its inputs from the record by field name, calls one wrapper and
// compares the outcome with what the record publishes. Records are independent: a checker keeps
// nothing between calls.
template <std::size_t Size>
std::array<std::uint8_t, Size> Fixed(const KnownAnswer& row, std::string_view name) {
    const Bytes bytes = row.Bytes(name);
    std::array<std::uint8_t, Size> fixed{};
    // An EXPECT, because gtest's fatal assertions cannot stand in a function that returns a value.
    // The copy below therefore has to cope with a wrong length: a longer field is cut to Size, a
    // shorter one leaves zeros at the end.
    EXPECT_EQ(bytes.size(), Size) << name;
    std::copy_n(bytes.begin(), std::min(Size, bytes.size()), fixed.begin());
    return fixed;
}

// The block function: CBC with a zero start value over one block, both ways. The safe's pairing
// is reversed, so DecryptBuffer enciphers and EncryptBuffer deciphers.
void CheckDesBlock(const KnownAnswer& row) {
    DesCipher cipher;
    cipher.SetKey(Fixed<DesCipher::kBlockSize>(row, "Key"), DesCipher::Block{});
    Bytes out(DesCipher::kBlockSize);
    std::size_t length = 0;
    ASSERT_EQ(cipher.DecryptBuffer(row.Bytes("In"), out, length), 0);
    EXPECT_EQ(out, row.Bytes("Out"));
    // The way back starts from the published answer, not from out, so an error made alike in both
    // directions cannot cancel itself.
    Bytes in = row.Bytes("Out");
    ASSERT_EQ(cipher.EncryptBuffer(in, in.size(), out, length), 0);
    EXPECT_EQ(out, row.Bytes("In"));
}

// The same reversed pairing as in CheckDesBlock, but over the whole of In and with the record's
// own start value.
void CheckDesCbc(const KnownAnswer& row) {
    DesCipher cipher;
    cipher.SetKey(Fixed<DesCipher::kBlockSize>(row, "Key"),
                  Fixed<DesCipher::kBlockSize>(row, "Iv"));
    const Bytes plain = row.Bytes("In");
    Bytes out(plain.size());
    std::size_t length = 0;
    ASSERT_EQ(cipher.DecryptBuffer(plain, out, length), 0);
    EXPECT_EQ(out, row.Bytes("Out"));
    Bytes in = row.Bytes("Out");
    ASSERT_EQ(cipher.EncryptBuffer(in, in.size(), out, length), 0);
    EXPECT_EQ(out, plain);
}

void CheckDerive(const KnownAnswer& row) {
    const Bytes expected = row.Bytes("Out");
    // The published answer's length sets how many key bytes are asked for.
    Bytes out(expected.size());
    ASSERT_EQ(safe::DeriveKeyBytes(row.Bytes("Password"), Fixed<safe::kStrongSaltSize>(row, "Salt"),
                                   {row.Number("Passes"), row.Number("Memory")}, out),
              0);
    EXPECT_EQ(out, expected);
}

// A refused record carries a Length in place of Out, since there is no key to compare; the result
// must be exactly -1.
void CheckRefusedDerive(const KnownAnswer& row) {
    Bytes out(row.Number("Length"));
    EXPECT_EQ(safe::DeriveKeyBytes(row.Bytes("Password"), Fixed<safe::kStrongSaltSize>(row, "Salt"),
                                   {row.Number("Passes"), row.Number("Memory")}, out),
              -1);
}

void CheckSeal(const KnownAnswer& row) {
    const Bytes key = row.Bytes("Key");
    const auto nonce = Fixed<safe::kStrongNonceSize>(row, "Nonce");
    const Bytes expected = row.Bytes("Out");
    // Without this, an Out shorter than the tag would put the end of the range below before its
    // beginning.
    ASSERT_GE(expected.size(), safe::kStrongTagSize);
    Bytes sealed(row.Bytes("In").size() + safe::kStrongTagSize);
    ASSERT_EQ(safe::SealBytes(key, nonce, row.Bytes("Ad"), row.Bytes("In"), sealed), 0);
    EXPECT_EQ(sealed, expected);
    // Out is the cipher text with the tag behind it. With Poly1305's 16-byte tag, a 10-byte In
    // gives 26 bytes: the first 10 are copied here and the tag views the last 16. The copy is
    // needed because OpenInPlace turns this buffer into the plain text.
    Bytes opened(expected.begin(), expected.end() - safe::kStrongTagSize);
    const std::span<const std::uint8_t, safe::kStrongTagSize> tag(expected.data() + opened.size(),
                                                                  safe::kStrongTagSize);
    ASSERT_EQ(safe::OpenInPlace(key, nonce, row.Bytes("Ad"), opened, tag), 0);
    EXPECT_EQ(opened, row.Bytes("In"));
}

// Checks the tag by itself, with nothing sealed or opened.
void CheckTag(const KnownAnswer& row) {
    std::array<std::uint8_t, safe::kStrongTagSize> tag{};
    ASSERT_EQ(safe::TagOfCipher(row.Bytes("Key"), Fixed<safe::kStrongNonceSize>(row, "Nonce"),
                                row.Bytes("Ad"), row.Bytes("In"), tag),
              0);
    EXPECT_EQ(Bytes(tag.begin(), tag.end()), row.Bytes("Tag"));
}

// What each file's groups check.
const std::map<std::string, std::map<std::string, std::function<void(const KnownAnswer&)>>>
    kCheckers = {
        {"des", {{"Block", CheckDesBlock}, {"Cbc", CheckDesCbc}}},
        {"argon2id", {{"Derive", CheckDerive}, {"Refused", CheckRefusedDerive}}},
        {"xchacha20poly1305", {{"Seal", CheckSeal}}},
        {"poly1305", {{"Tag", CheckTag}}},
};

class KnownAnswerTest : public testing::TestWithParam<std::string> {};

TEST_P(KnownAnswerTest, EveryRecordOfTheFileGivesItsPublishedAnswer) {
    const std::vector<KnownAnswer> records = testing_support::ReadKnownAnswers(GetParam());
    // A file that cannot be read also gives an empty list, which would otherwise pass with nothing
    // checked.
    ASSERT_FALSE(records.empty()) << "no records in " << GetParam();
    const auto& checkers = kCheckers.at(GetParam());
    std::map<std::string, int> counted;
    for (const KnownAnswer& row : records) {
        SCOPED_TRACE(row.file + ":" + std::to_string(row.line));
        const auto checker = checkers.find(row.group);
        if (checker == checkers.end()) {
            ADD_FAILURE() << "no check for the group [" << row.group << "]";
            continue;
        }
        // A failed ASSERT in a checker returns from that checker only, so the record still counts
        // and the next ones still run.
        checker->second(row);
        ++counted[row.group];
    }
    // Every group the file is read for has records, so a file cut short is noticed.
    for (const auto& [group, check] : checkers) {
        EXPECT_GT(counted[group], 0) << "no records in [" << group << "]";
    }
}

// Each name here needs a row in kCheckers, or at() throws; a row without a name here is never run.
// The names also become test names, so they keep to letters and digits.
INSTANTIATE_TEST_SUITE_P(DataFiles, KnownAnswerTest,
                         testing::Values("des", "argon2id", "xchacha20poly1305", "poly1305"),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

}  // namespace
