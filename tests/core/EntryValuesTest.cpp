// SPDX-License-Identifier: GPL-3.0-or-later
// The block that holds an entry's values and code: reading, changing, copying, and wiping what it
// gives back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/EntryValues.h"
#include "safe/memory/SecretPool.h"

namespace {

using model::EntryValues;
using namespace std::string_view_literals;

// Checks that changing one part of the block leaves the other parts as they were, that copies
// share nothing and that storage is zeroed when it is given back. Most tests compare the values
// with plain strings, which Listed copies out through the iterators. The parameterized test at the
// end looks at raw memory instead: it notes where a block lies, releases it in one of several
// ways, then takes the same size from the pool and reads what is there.
std::vector<std::u16string> Listed(const EntryValues& values) {
    return {values.begin(), values.end()};
}

TEST(EntryValuesTest, ChangesKeepTheOtherValuesAndEmptyOnesStayEmpty) {
    EntryValues values(3);
    EXPECT_EQ(Listed(values), (std::vector<std::u16string>{u"", u"", u""}));
    values.Set(1, u"user");
    values.Set(0, u"title of some length");
    values.Set(2, u"");
    EXPECT_EQ(Listed(values), (std::vector<std::u16string>{u"title of some length", u"user", u""}));
    // A value taken from the block itself survives the block being rebuilt.
    values.Set(2, values[0]);
    EXPECT_EQ(values[2], u"title of some length"sv);
    // The sv suffix keeps all three units; a plain pointer to the literal would end at the U+0000
    // after "a".
    values.PushBack(u"a\0b"sv);
    EXPECT_EQ(values.size(), 4U);
    EXPECT_EQ(values[3], u"a\0b"sv);
    values.Resize(2);
    EXPECT_EQ(Listed(values), (std::vector<std::u16string>{u"title of some length", u"user"}));
    // Growing again must give an empty value, not the title that was dropped from index 2.
    values.Resize(3);
    EXPECT_EQ(values[2], u""sv);
    EXPECT_EQ(values.at(1), u"user"sv);
    // With three values, index 3 is the first one out of range.
    EXPECT_THROW(static_cast<void>(values.at(3)), std::out_of_range);
    values.Clear();
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(values.begin(), values.end());
}

TEST(EntryValuesTest, TheCodeStaysApartFromTheValuesThroughEveryChange) {
    EntryValues values;
    values.SetCode(u"c0de");
    // The code does not count as a value, so a block with a code alone is still empty.
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(values.Code(), u"c0de"sv);
    values.Resize(2);
    values.Set(0, u"title");
    values.PushBack(u"third");
    EXPECT_EQ(values.Code(), u"c0de"sv);
    EXPECT_EQ(Listed(values), (std::vector<std::u16string>{u"title", u"", u"third"}));
    // Values alike are equal whatever the codes.
    EntryValues other{u"title", u"", u"third"};
    EXPECT_TRUE(other == values);
    EXPECT_EQ(other.Code(), u""sv);
    // Assignment takes the code along, although the comparison above ignores it.
    other = values;
    EXPECT_EQ(other.Code(), u"c0de"sv);
    // Dropping the code rebuilds the block, and the values after it must still be found; the copy
    // keeps its own code.
    values.SetCode(u"");
    EXPECT_EQ(values.Code(), u""sv);
    EXPECT_EQ(values[2], u"third"sv);
    EXPECT_EQ(other.Code(), u"c0de"sv);
    values.Clear();
    EXPECT_EQ(values.Code(), u""sv);
}

TEST(EntryValuesTest, ACopyIsIndependentAndAMoveLeavesTheSourceEmpty) {
    EntryValues source{u"one", u"two"};
    EntryValues copy = source;
    copy.Set(0, u"changed");
    EXPECT_EQ(source[0], u"one"sv);
    EXPECT_FALSE(copy == source);
    // Equality goes by content: the copy, with a block of its own, is equal again once its text
    // is.
    copy.Set(0, u"one");
    EXPECT_TRUE(copy == source);
    // An additional empty value makes a difference, because the number of values counts too.
    EXPECT_FALSE(copy == EntryValues({u"one", u"two", u""}));
    EntryValues moved = std::move(source);
    EXPECT_TRUE(source.empty());  // NOLINT(bugprone-use-after-move): the rule under test
    EXPECT_EQ(Listed(moved), (std::vector<std::u16string>{u"one", u"two"}));
}

TEST(EntryValuesTest, BuiltFromGatheredUnitsTheCodeAndEachValueEndWhereTheirEndsSay) {
    // Ends are counted in units from the start of the text, the code's end first: the code is 0 to
    // 2, "user" 2 to 6, the empty value 6 to 6 and "hunt2" 6 to 11. So three values need four
    // ends, and a single end means a code and no values.
    const std::vector<std::uint32_t> ends = {2, 6, 6, 11};
    const EntryValues values(u"pwuserhunt2", ends);
    EXPECT_EQ(values.Code(), u"pw"sv);
    EXPECT_EQ(Listed(values), (std::vector<std::u16string>{u"user", u"", u"hunt2"}));
    const std::vector<std::uint32_t> codeOnly = {0};
    EXPECT_TRUE(EntryValues(u"", codeOnly).empty());
}

// Every way a block is given back: the pool hands the same storage out again for the same size,
// and it must hold zeros only.
struct ReleaseCase {
    const char* name;
    // Has to make the values give up their current block, at the latest when they are destroyed
    // after the call.
    std::function<void(EntryValues&)> release;
};

class EntryValuesReleaseTest : public testing::TestWithParam<ReleaseCase> {};

TEST_P(EntryValuesReleaseTest, TheBlockGivenBackHoldsOnlyZeros) {
    constexpr std::u16string_view kSecret = u"Haselnuss-Geheimnis-0815";
    constexpr std::u16string_view kCode = u"c0de-4711";
    // The count, the ends of the code and of both values, then the units of all three.
    constexpr std::size_t kHeader = 4 * sizeof(std::uint32_t);
    // The 4 is the length of "user": 9 + 4 + 24 units are 74 bytes, and with the header of 16 the
    // block has 90. A wrong size here could bring back different storage from the pool.
    const std::size_t bytes = kHeader + (kCode.size() + 4 + kSecret.size()) * sizeof(char16_t);
    const std::uint8_t* block = nullptr;
    {
        EntryValues values{u"user", kSecret};
        values.SetCode(kCode);
        // The code's units come right after the header, so going back by the header's size gives
        // the start of the block. The address must be taken before the release, and after it is
        // only compared.
        block = reinterpret_cast<const std::uint8_t*>(values.Code().data()) - kHeader;
        GetParam().release(values);
    }
    auto* again = static_cast<std::uint8_t*>(safe::AllocateSecret(bytes));
    // If this fails, the count of zeros below says nothing about the released block.
    EXPECT_EQ(again, block);
    EXPECT_EQ(std::count(again, again + bytes, 0), static_cast<std::ptrdiff_t>(bytes));
    safe::FreeSecret(again, bytes);
}

// "Destroyed" does nothing itself and leaves the release to the end of the scope in the test. The
// other cases make the values drop or replace their block while they are still alive.
INSTANTIATE_TEST_SUITE_P(
    Releases, EntryValuesReleaseTest,
    testing::Values(ReleaseCase{"Destroyed", [](EntryValues&) {}},
                    ReleaseCase{"Cleared", [](EntryValues& v) { v.Clear(); }},
                    ReleaseCase{"ValueChanged", [](EntryValues& v) { v.Set(1, u"x"); }},
                    ReleaseCase{"CodeChanged", [](EntryValues& v) { v.SetCode(u""); }},
                    ReleaseCase{"Shrunk", [](EntryValues& v) { v.Resize(1); }},
                    ReleaseCase{"AssignedOver", [](EntryValues& v) { v = EntryValues{u"other"}; }}),
    [](const testing::TestParamInfo<ReleaseCase>& info) { return info.param.name; });

}  // namespace
