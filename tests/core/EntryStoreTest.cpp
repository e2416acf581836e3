// SPDX-License-Identifier: GPL-3.0-or-later
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "AllocationFailure.h"
#include "StoreFixtures.h"
#include "model/EntryStore.h"

namespace {

using model::Entry;
using model::EntryStore;
using testing::ElementsAre;

// Checks the store's list of entries and the types they are built from: order, copying, the switch
// to another language and what happens when memory runs out. Texts come from numbered packs, so
// the same number gives a "us" or a "de" text and a test can tell which pack a label came from.
// The fixture builds the types first, since new entries take their names and labels from them. The
// memory tests add a handler that counts its calls, and make allocations fail just within a short
// scope.
std::u16string Us(int number) {
    return testing_support::NumberedPack(u"us")(number);
}
std::u16string De(int number) {
    return testing_support::NumberedPack(u"de")(number);
}

class EntryStoreTest : public testing::Test {
  protected:
    EntryStoreTest() { store_.BuildDefaultTypes(testing_support::NumberedPack(u"us")); }

    // Sets field 0, which is the one Titles() shows, so a test can recognise the entry by it.
    Entry MakeFilled(std::size_t type, const std::u16string& first) {
        Entry entry = store_.MakeEntry(type);
        entry.values.Set(0, first);
        return entry;
    }

    std::vector<std::u16string> Titles() const { return testing_support::Titles(store_); }

    EntryStore store_;
};

TEST_F(EntryStoreTest, BuildingTwiceLeavesTheEightTypesInTableOrder) {
    // The fixture has already built the types, so this second build must replace them: the count
    // stays 8 and does not become 16.
    store_.BuildDefaultTypes(testing_support::NumberedPack(u"us"));
    ASSERT_EQ(store_.TypeCount(), 8U);
    // A type's name is followed directly by its captions. Type 0 has its name at 34070 and its 3
    // captions at 34071 to 34073, so type 1 starts at 34074.
    const int nameTexts[] = {34070, 34074, 34080, 34088, 34095, 34102, 34105, 34111};
    const int fieldCounts[] = {3, 5, 7, 6, 6, 2, 5, 6};
    for (std::size_t i = 0; i < 8; ++i) {
        const model::EntryType& type = store_.TypeAt(i);
        EXPECT_EQ(type.typeName, Us(nameTexts[i]));
        EXPECT_EQ(type.fieldCount, fieldCounts[i]);
        ASSERT_EQ(type.labels.size(), static_cast<std::size_t>(fieldCounts[i]));
        for (int field = 0; field < fieldCounts[i]; ++field) {
            EXPECT_EQ(type.labels[static_cast<std::size_t>(field)], Us(nameTexts[i] + 1 + field));
        }
        // A vector made from a size alone is filled with zeros, so this expects one zero flag per
        // field.
        EXPECT_EQ(type.flags, std::vector<std::int32_t>(static_cast<std::size_t>(fieldCounts[i])));
        EXPECT_TRUE(type.values.empty());
        EXPECT_TRUE(type.code().empty());
        EXPECT_EQ(type.typeIndex, static_cast<std::int32_t>(i));
    }
    // The last caption of the last type is the last text of the table.
    EXPECT_EQ(store_.TypeAt(7).labels.back(), Us(34117));
}

TEST_F(EntryStoreTest, MakeEntryForTypeFiveHasTwoEmptyFields) {
    const Entry entry = store_.MakeEntry(5);
    EXPECT_EQ(entry.fieldCount, 2);
    ASSERT_EQ(entry.values.size(), 2U);
    EXPECT_TRUE(entry.values[0].empty());
    EXPECT_TRUE(entry.values[1].empty());
    EXPECT_THAT(entry.labels, ElementsAre(Us(34103), Us(34104)));
    EXPECT_THAT(entry.flags, ElementsAre(0, 0));
    EXPECT_TRUE(entry.code().empty());
    EXPECT_EQ(entry.typeName, Us(34102));
    EXPECT_EQ(entry.typeIndex, 5);
}

TEST_F(EntryStoreTest, RemovingKeepsTheOrderOfTheRest) {
    store_.Append(MakeFilled(0, u"first"));
    store_.Append(MakeFilled(1, u"second"));
    store_.Append(MakeFilled(2, u"third"));
    store_.RemoveAt(0);
    EXPECT_THAT(Titles(), ElementsAre(u"second", u"third"));
    // Two entries are left, at 0 and 1. Removing the higher index first keeps index 0 valid for
    // the next call.
    store_.RemoveAt(1);
    store_.RemoveAt(0);
    EXPECT_EQ(store_.EntryCount(), 0U);
}

TEST_F(EntryStoreTest, AppendStoresACopyAndCopiesShareNothing) {
    Entry original = MakeFilled(3, u"bank");
    store_.Append(original);
    // Changes the caller's entry after the append; the stored one must not follow.
    original.values.Set(0, u"changed");
    EXPECT_THAT(Titles(), ElementsAre(u"bank"));

    Entry copy = store_.EntryAt(0);
    copy.values.Set(0, u"copy");
    copy.labels[0] = u"other";
    EXPECT_THAT(Titles(), ElementsAre(u"bank"));
    // Type 3 has its name at 34088, so its first caption is 34089.
    EXPECT_EQ(store_.EntryAt(0).labels[0], Us(34089));

    store_.EntryAt(0).SetCode(u"1234");
    EXPECT_EQ(store_.EntryAt(0).code(), std::u16string_view(u"1234"));
    store_.Clear();
    EXPECT_EQ(store_.EntryCount(), 0U);
}

TEST(FindTypeIndexTest, GivesTheFirstOfSharedNamesAndMinusOneForNone) {
    EntryStore store;
    EXPECT_EQ(store.FindTypeIndex(u"anything"), -1);
    // Gives types 1 and 6 the same name, so the search has two matches and must return the lower
    // index.
    store.BuildDefaultTypes([](int number) {
        return number == 34074 || number == 34105 ? std::u16string(u"Same") : Us(number);
    });
    EXPECT_EQ(store.FindTypeIndex(u"Same"), 1);
    EXPECT_EQ(store.FindTypeIndex(Us(34111)), 7);
    // The match is exact: a different case, a part of a name and an empty name all give -1.
    EXPECT_EQ(store.FindTypeIndex(u"same"), -1);
    EXPECT_EQ(store.FindTypeIndex(u"Sam"), -1);
    EXPECT_EQ(store.FindTypeIndex(u""), -1);
}

TEST_F(EntryStoreTest, ALanguageChangeBringsEntriesBackInLineByTypeIndex) {
    Entry entry = MakeFilled(4, u"mail");
    entry.SetCode(u"c0de");
    store_.Append(entry);
    store_.Append(MakeFilled(6, u"other"));
    Entry stray = MakeFilled(1, u"stray");
    // With index -1 the entry belongs to no type in the table, although its labels came from type
    // 1.
    stray.typeIndex = -1;
    stray.typeName = u"Foreign";
    store_.Append(stray);

    store_.BuildDefaultTypes(testing_support::NumberedPack(u"de"));

    const Entry& renamed = store_.EntryAt(0);
    EXPECT_EQ(renamed.typeName, De(34095));
    // Names, labels and flags are taken anew from the type at the entry's index, while the values
    // and the code stay as the user left them.
    EXPECT_EQ(renamed.labels, store_.TypeAt(4).labels);
    EXPECT_EQ(renamed.labels[0], De(34096));
    EXPECT_EQ(renamed.flags, store_.TypeAt(4).flags);
    EXPECT_EQ(renamed.values[0], std::u16string_view(u"mail"));
    EXPECT_EQ(renamed.code(), std::u16string_view(u"c0de"));
    EXPECT_EQ(store_.FindTypeIndex(renamed.typeName), 4);
    EXPECT_EQ(store_.EntryAt(1).typeName, De(34105));
    // An entry whose kept index names no type keeps what it has.
    EXPECT_EQ(store_.EntryAt(2).typeName, u"Foreign");
    // 34075 is the first caption of type 1, still in the first language because the rebuild passed
    // this entry by.
    EXPECT_EQ(store_.EntryAt(2).labels[0], Us(34075));
}

// A global, since the handler is a plain function and can't capture a counter of the test's own.
int outOfMemoryCalls = 0;
void CountOutOfMemory() {
    ++outOfMemoryCalls;
}

// Gives the test's store a counting out-of-memory handler.
class OutOfMemoryTest : public EntryStoreTest {
  protected:
    OutOfMemoryTest() {
        outOfMemoryCalls = 0;
        store_.SetOutOfMemoryHandler(&CountOutOfMemory);
    }
};

TEST_F(OutOfMemoryTest, TheHandlerIsTheStoresOwnAndGoesWithItsCopies) {
    int otherCalls = 0;
    model::EntryStore other;
    other.SetOutOfMemoryHandler([&otherCalls] { ++otherCalls; });
    // The copy takes the handler along, so its report raises the global count, while the other
    // store's report reaches just its own lambda.
    const model::EntryStore copy = store_;
    copy.ReportOutOfMemory();
    EXPECT_EQ(outOfMemoryCalls, 1);
    EXPECT_EQ(otherCalls, 0);
    other.ReportOutOfMemory();
    EXPECT_EQ(outOfMemoryCalls, 1);
    EXPECT_EQ(otherCalls, 1);
}

TEST_F(OutOfMemoryTest, AFailedAppendCallsTheHandlerAndLeavesTheList) {
    store_.Append(MakeFilled(0, u"kept"));
    // Made before the failure starts, so that the append is the step that runs out of memory.
    const Entry extra = MakeFilled(2, u"extra");
    {
        const testing_support::AllocationFailure failure(0);
        store_.Append(extra);
    }
    EXPECT_EQ(outOfMemoryCalls, 1);
    EXPECT_THAT(Titles(), ElementsAre(u"kept"));
}

TEST_F(OutOfMemoryTest, AFailedRebuildKeepsTheOldTypesAndEntries) {
    store_.Append(MakeFilled(3, u"kept"));
    const model::TextLookup german = testing_support::NumberedPack(u"de");
    // Lets the rebuild fail at its first allocation and at two later points. Wherever it stops,
    // types and entries must both still be in the old language, with no mixture of the two.
    for (const int allocationsBefore : {0, 5, 15}) {
        {
            const testing_support::AllocationFailure failure(allocationsBefore);
            store_.BuildDefaultTypes(german);
        }
        ASSERT_EQ(store_.TypeCount(), 8U);
        EXPECT_EQ(store_.TypeAt(0).typeName, Us(34070)) << allocationsBefore;
        EXPECT_EQ(store_.EntryAt(0).typeName, Us(34088)) << allocationsBefore;
    }
    // One call for each of the three failed rebuilds, however far each one got.
    EXPECT_EQ(outOfMemoryCalls, 3);
}

// MakeEntry's one allocation is in the pool of secrets, which takes memory of its own from the
// system; it can fail only where the pool itself is made, at its first use.
void MakeEntryWhileAllocationsFail(const model::EntryStore& store) {
    // Declared outside the scope so that the result can be examined once allocations work again.
    Entry entry;
    {
        const testing_support::AllocationFailure failure(0);
        entry = store.MakeEntry(2);
    }
    // Runs in a child process, where the exit status is what carries the result back: 0 means one
    // handler call and an entry without fields. _Exit ends the process at once, without running
    // exit handlers or static destructors.
    std::_Exit(outOfMemoryCalls == 1 && entry.fieldCount == 0 && entry.values.empty() ? 0 : 1);
}

TEST_F(OutOfMemoryTest, AFailedMakeEntryCallsTheHandler) {
    // A fresh process, in which no test before has made the pool.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(MakeEntryWhileAllocationsFail(store_), testing::ExitedWithCode(0), "");
}

TEST(OutOfMemoryDeathTest, TheDefaultHandlerSaysOutOfMemoryAndExitsWithOne) {
    const model::EntryStore fresh;
    // The default handler ends the process, so the call has to run in a child, whose status and
    // error output are then matched.
    EXPECT_EXIT(fresh.ReportOutOfMemory(), testing::ExitedWithCode(1), "out of memory");
    model::EntryStore restored;
    restored.SetOutOfMemoryHandler(&CountOutOfMemory);
    // An empty function takes the counting handler away and brings the default back, so the report
    // exits again instead of returning.
    restored.SetOutOfMemoryHandler({});
    EXPECT_EXIT(restored.ReportOutOfMemory(), testing::ExitedWithCode(1), "out of memory");
}

}  // namespace
