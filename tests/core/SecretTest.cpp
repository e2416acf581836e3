// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>

#include "safe/memory/Secret.h"

namespace {

using safe::SecretText;

bool AllZero(const char16_t* units, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (units[i] != 0) {
            return false;
        }
    }
    return true;
}

TEST(SecureWipeTest, ZerosExactlyTheGivenBytes) {
    std::array<unsigned char, 8> bytes = {1, 2, 3, 4, 5, 6, 7, 8};
    // Wipes indexes 2 to 5; the neighbours 2 and 7 must survive.
    safe::SecureWipe(bytes.data() + 2, 4);
    EXPECT_EQ(bytes, (std::array<unsigned char, 8>{1, 2, 0, 0, 0, 0, 7, 8}));
    // A null pointer is accepted when the length is 0.
    safe::SecureWipe(nullptr, 0);
}

TEST(SecretTextTest, HoldsTextBeyondAnySmallStringBuffer) {
    const std::u16string longText(40, u'x');
    SecretText text(longText);
    EXPECT_EQ(text.size(), 40U);
    EXPECT_EQ(text.view(), longText);
    EXPECT_TRUE(text == std::u16string_view(longText));
    EXPECT_FALSE(text.empty());
    EXPECT_TRUE(SecretText().empty());
}

TEST(SecretTextTest, ClearWipesTheStorageItKeeps) {
    SecretText text(u"hunter2 and more");
    // The address is taken before clear, because an empty text offers no way to look at its old
    // units.
    const char16_t* storage = text.data();
    text.clear();
    EXPECT_TRUE(text.empty());
    // clear keeps the vector's storage, which must now hold zeros only.
    EXPECT_TRUE(AllZero(storage, 16));
}

TEST(SecretTextTest, ShrinkingWipesTheCutUnits) {
    SecretText text(u"secret-tail");
    const char16_t* storage = text.data();
    text.resize(6);
    EXPECT_EQ(text, std::u16string_view(u"secret"));
    // Of 11 units 6 are kept, so the 5 from index 6 on must be zero.
    EXPECT_TRUE(AllZero(storage + 6, 5));
    text.resize(8);
    // The explicit length of 8 is needed, as a view built from the literal alone would stop at the
    // first zero.
    EXPECT_EQ(text.view(), std::u16string_view(u"secret\0\0", 8));
}

TEST(SecretTextTest, MoveLeavesTheSourceEmptyAndCopyIsIndependent) {
    SecretText source(u"pin 1234");
    // Copied before the move, while source still holds its text.
    SecretText copy = source;
    SecretText moved = std::move(source);
    EXPECT_TRUE(source.empty());  // NOLINT(bugprone-use-after-move): the rule under test
    EXPECT_EQ(moved, std::u16string_view(u"pin 1234"));
    copy.push_back(u'!');
    EXPECT_EQ(copy, std::u16string_view(u"pin 1234!"));
    EXPECT_EQ(moved, std::u16string_view(u"pin 1234"));

    SecretText target(u"old content");
    // Here the target already has content, which the move has to replace.
    target = std::move(moved);
    EXPECT_EQ(target, std::u16string_view(u"pin 1234"));
    EXPECT_TRUE(moved.empty());  // NOLINT(bugprone-use-after-move): the rule under test
}

TEST(SecretTextTest, AppendAssignAndComparison) {
    SecretText text;
    text.append(u"ab");
    text.push_back(u'c');
    text.append(u"");
    EXPECT_EQ(text, SecretText(u"abc"));
    EXPECT_FALSE(text == SecretText(u"abd"));
    text.assign(u"a much longer replacement text");
    EXPECT_EQ(text, std::u16string_view(u"a much longer replacement text"));
    // The argument points into the text's own storage, so assign must not wipe or overwrite those
    // units before reading them. Four units from index 2 of "a much longer" give "much".
    text.assign(text.view().substr(2, 4));
    EXPECT_EQ(text, std::u16string_view(u"much"));
    SecretText other(u"x");
    text.swap(other);
    EXPECT_EQ(text, std::u16string_view(u"x"));
    EXPECT_EQ(other, std::u16string_view(u"much"));
}

}  // namespace
