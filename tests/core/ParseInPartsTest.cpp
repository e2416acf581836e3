// SPDX-License-Identifier: GPL-3.0-or-later
// A large text form is parsed on several threads: whatever the number of threads, the list and the
// result are those of the parse on one thread, for sound texts and damaged ones alike.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "AllocationFailure.h"
#include "StoreFixtures.h"
#include "model/EntryStore.h"
#include "model/TextForm.h"

namespace {

using namespace std::string_view_literals;

// The types have to be in place before a parse, because a type's field count tells the parser how
// many lines its entry has.
model::EntryStore EmptyStore() {
    model::EntryStore store;
    store.BuildDefaultTypes(testing_support::NumberedPack(u"us"));
    return store;
}

// Random units of a line: mostly letters, sometimes other scripts, U+0000 or a long run.
std::u16string RandomLine(std::mt19937& random) {
    std::u16string line;
    // About one line in eight can reach 299 units, the others stay below 12, so that entries
    // differ widely in size and the parts are cut at uneven places.
    const std::size_t length = random() % 8 == 0 ? random() % 300 : random() % 12;
    for (std::size_t i = 0; i < length; ++i) {
        auto unit =
            static_cast<char16_t>(random() % 3 == 0 ? random() % 0x10000 : u'a' + random() % 26);
        // A line feed would add a line and shift all that follows, so damage stays under the
        // control of RandomText.
        line.push_back(unit == u'\n' ? u'y' : unit);
    }
    return line;
}

// A text of about entries entries of random types, damaged now and then: a bad or odd type line,
// a line starting with U+0000, a text cut inside an entry, no final line feed.
std::u16string RandomText(std::uint32_t seed, std::size_t entries) {
    std::mt19937 random(seed);
    const model::EntryStore store = EmptyStore();
    std::u16string text;
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t type = random() % store.TypeCount();
        // Three values out of 400 damage the entry's type line, so that a text of some hundred
        // entries may come out sound or damaged.
        const int damage = static_cast<int>(random() % 400);
        if (damage == 0) {
            // No type has the number 9; the parse stops here with -1 and keeps the entries before
            // it.
            text += u"9\n";
        } else if (damage == 1) {
            // The sv suffix keeps the length of the literal. As a plain pointer it would end at
            // its first unit, U+0000, and add nothing.
            text += u"\0rest"sv;
            text += u"\n";
        } else if (damage == 2) {
            // An odd line that still counts as sound: for type 5 it reads " +5x", taken as 5 in
            // the way of strtol.
            text += u" +" + std::u16string(1, static_cast<char16_t>(u'0' + type)) + u"x\n";
        } else {
            text += std::u16string(1, static_cast<char16_t>(u'0' + type)) + u"\n";
        }
        // The code takes one line and each field another; the type line is already written.
        const std::size_t lines = 1 + static_cast<std::size_t>(store.TypeAt(type).fieldCount);
        for (std::size_t line = 0; line < lines; ++line) {
            text += RandomLine(random);
            text += u"\n";
        }
    }
    switch (random() % 3) {
        case 0:
            text.pop_back();
            break;
        case 1:
            // Cuts off up to 39 units, which can end inside an entry. The text must be longer than
            // that: even the smallest one asked for, with 77 entries, is.
            text.resize(text.size() - random() % 40);
            break;
        default:
            break;
    }
    return text;
}

// The ASSERT lines end this helper alone, not the test that calls it. The counts are compared
// first, because the loop indexes both lists by the same number.
void ExpectSameLists(const model::EntryStore& parsed, const model::EntryStore& expected) {
    ASSERT_EQ(parsed.EntryCount(), expected.EntryCount());
    for (std::size_t i = 0; i < parsed.EntryCount(); ++i) {
        const model::Entry& entry = parsed.EntryAt(i);
        const model::Entry& want = expected.EntryAt(i);
        ASSERT_EQ(entry.typeIndex, want.typeIndex) << "entry " << i;
        EXPECT_EQ(entry.fieldCount, want.fieldCount);
        EXPECT_EQ(entry.typeName, want.typeName);
        EXPECT_EQ(entry.labels, want.labels);
        EXPECT_EQ(entry.flags, want.flags);
        EXPECT_EQ(entry.code(), want.code()) << "entry " << i;
        EXPECT_EQ(entry.values, want.values) << "entry " << i;
    }
}

TEST(ParseInParts, GivesTheListAndResultOfOneThreadWhateverTheNumberOfThreads) {
    int damaged = 0;
    for (std::uint32_t seed = 1; seed <= 24; ++seed) {
        // The sizes grow from 77 entries for seed 1 to 928 for seed 24, so the parts fall
        // differently in each text.
        const std::u16string text = RandomText(seed, 40 + seed * 37);
        model::EntryStore expected = EmptyStore();
        // One thread gives the reference. For a damaged text that is a result other than 0
        // together with the entries read before the damage, and both must match.
        const int result = ParseStoreText(expected, text, 1);
        damaged += result != 0 ? 1 : 0;
        for (const unsigned threads : {2U, 3U, 4U, 7U}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << threads << " threads");
            model::EntryStore parsed = EmptyStore();
            EXPECT_EQ(ParseStoreText(parsed, text, threads), result);
            ExpectSameLists(parsed, expected);
        }
    }
    // The seeds give both sound and damaged texts.
    EXPECT_GT(damaged, 0);
    // 24 is the number of seeds, so at least one text parsed without an error.
    EXPECT_LT(damaged, 24);
}

struct EdgeCase {
    const char* name;
    // A view with its own length, so that U+0000 inside or at the end of a text reaches the
    // parser.
    std::u16string_view text;
    int result;
    std::size_t entries;
};

void PrintTo(const EdgeCase& row, std::ostream* out) {
    *out << row.name;
}

class ParseInPartsEdgeTest : public testing::TestWithParam<EdgeCase> {};

TEST_P(ParseInPartsEdgeTest, ReadsLikeOneThread) {
    const EdgeCase& row = GetParam();
    // One thread is among the counts: the rows state the expected outcome outright and do not lean
    // on the serial parse.
    for (const unsigned threads : {1U, 2U, 4U}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        model::EntryStore store = EmptyStore();
        EXPECT_EQ(ParseStoreText(store, row.text, threads), row.result);
        EXPECT_EQ(store.EntryCount(), row.entries);
    }
}

// Type 5 has two fields here, so an entry is four lines. A line that starts with U+0000 ends the
// text: after a whole entry that is sound, inside one it gives -1. In the middle of a value the
// unit is just part of it, as in "fi\0rst".
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseInPartsEdgeTest,
    testing::Values(EdgeCase{"Empty", u""sv, 0, 0}, EdgeCase{"OnlyAZeroUnit", u"\0"sv, 0, 0},
                    EdgeCase{"OneLineFeed", u"\n"sv, -1, 0},
                    EdgeCase{"OneEntry", u"5\ncode\nfirst\nsecond\n"sv, 0, 1},
                    EdgeCase{"NoFinalLineFeed", u"5\n\nfirst\nlast"sv, 0, 1},
                    EdgeCase{"ZeroUnitsAfter", u"5\n\nfirst\nsecond\n\0\0\0"sv, 0, 1},
                    EdgeCase{"ZeroUnitInsideAnEntry", u"5\n\nfirst\n\0second\n"sv, -1, 0},
                    EdgeCase{"ZeroUnitInsideAValue", u"5\n\nfi\0rst\nsecond\n"sv, 0, 1},
                    EdgeCase{"EndsInsideTheSecond", u"5\n\nfirst\n\n5\ncode\n"sv, -1, 1},
                    EdgeCase{"BadTypeSecond", u"5\n\nfirst\n\n9\n\n"sv, -1, 1},
                    EdgeCase{"TypeLikeStrtol", u"  +5zz\n\nfirst\n\n"sv, 0, 1},
                    EdgeCase{"EmptyLinesOnly", u"5\n\n\n\n5\n\n\n\n"sv, 0, 2}),
    [](const testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

// A global, because the handler is passed as a plain function and cannot carry a counter of its
// own.
int outOfMemoryCalls = 0;
void CountOutOfMemory() {
    ++outOfMemoryCalls;
}

TEST(ParseInParts, RunningOutOfMemoryLeavesTheListAsItWas) {
    const std::u16string text = RandomText(5, 300);
    model::EntryStore expected = EmptyStore();
    // The text may be damaged, so the result is kept and compared below, not taken to be 0.
    const int sound = ParseStoreText(expected, text, 1);
    bool failedOnce = false;
    // Each round lets one more allocation through, so that memory runs out at a different step of
    // the parse.
    for (int allocations = 0; allocations < 12; ++allocations) {
        SCOPED_TRACE(testing::Message() << "failing after " << allocations << " allocations");
        outOfMemoryCalls = 0;
        model::EntryStore store = EmptyStore();
        store.SetOutOfMemoryHandler(&CountOutOfMemory);
        int result = 0;
        {
            // The block ends the failing before the checks, which allocate memory themselves, and
            // after the store has been made.
            const testing_support::AllocationFailure failure(allocations);
            result = ParseStoreText(store, text, 4);
        }
        // The handler's count decides, not the result: a damaged text gives -1 as well.
        if (outOfMemoryCalls > 0) {
            failedOnce = true;
            EXPECT_EQ(result, -1);
            EXPECT_EQ(store.EntryCount(), 0U);
        } else {
            EXPECT_EQ(result, sound);
            ExpectSameLists(store, expected);
        }
    }
    // Without this the test would pass even if no round ever ran out of memory.
    EXPECT_TRUE(failedOnce);
}

}  // namespace
