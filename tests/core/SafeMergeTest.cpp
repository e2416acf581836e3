// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "StoreFixtures.h"
#include "model/EntryStore.h"
#include "model/SafeMerge.h"

namespace {

using model::Entry;
using testing_support::NumberedPack;

// Entry lists spelled as letters: each letter is one entry with that title, so "Ab" and "AB"
// differ in their second entry.
class Letters final {
  public:
    // Entries are made from the types in the store, so these have to be built before List() or a
    // user of store() fills one.
    Letters() { store_.BuildDefaultTypes(NumberedPack(u"us")); }

    [[nodiscard]] std::vector<Entry> List(const std::string& letters) const {
        std::vector<Entry> entries;
        for (const char letter : letters) {
            // Each entry has type 0 and the letter as its first value. The parentheses pick the
            // constructor for one repeated character; braces would make a string of two units, 1
            // and the letter.
            entries.push_back(testing_support::FilledEntry(
                store_, 0, {std::u16string(1, static_cast<char16_t>(letter))}));
        }
        return entries;
    }
    // The inverse of List(), so that merges can be compared as strings. It reads just the first
    // unit of each title, so a title like "e12" would show as "e".
    [[nodiscard]] static std::string Spell(const std::vector<Entry>& entries) {
        std::string letters;
        for (const Entry& entry : entries) {
            letters.push_back(static_cast<char>(entry.values[0].at(0)));
        }
        return letters;
    }
    [[nodiscard]] const model::EntryStore& store() const { return store_; }

  private:
    model::EntryStore store_;
};

// count entries whose titles are prefix and their number.
std::vector<Entry> NumberedEntries(const model::EntryStore& store, std::size_t count,
                                   const std::u16string& prefix = u"e") {
    std::vector<Entry> entries;
    entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The digits are plain ASCII and widen unit by unit to UTF-16, giving e0, e1, e2 without
        // leading zeros. No title repeats within a list, so an entry has at most one match in
        // another list of this kind.
        const std::string number = std::to_string(i);
        entries.push_back(testing_support::FilledEntry(
            store, 0, {prefix + std::u16string(number.begin(), number.end())}));
    }
    return entries;
}

// The first list is the common ancestor, the next two are what each side made of it. The conflict
// number counts disputed places, not entries: OverlappingChanges brings together x, y and z but
// counts 1.
struct ThreeWayCase {
    const char* name;
    std::string base;
    std::string ours;
    std::string theirs;
    std::string merged;
    std::size_t conflicts;
};

class ThreeWayMerge : public testing::TestWithParam<ThreeWayCase> {};

TEST_P(ThreeWayMerge, GivesTheExpectedEntriesAndConflicts) {
    const Letters letters;
    const ThreeWayCase& row = GetParam();
    // The order of the arguments matters, since ours comes before theirs wherever both are kept.
    const model::MergedEntries merged = model::MergeEntries(
        letters.List(row.base), letters.List(row.ours), letters.List(row.theirs));
    EXPECT_EQ(Letters::Spell(merged.entries), row.merged);
    EXPECT_EQ(merged.conflictPairs, row.conflicts);
}

// Different changes of one place keep ours, then theirs: from ABC, AbC and AxC give AbxC with one
// conflict. Additions at one place are joined the same way but count none: AXBC and AYBC give
// AXYBC. Where one side removes an entry that the other changes, the changed form stays and one
// conflict is counted: AC and AxC give AxC. A change made alike on both sides is taken once. An
// addition inside the other side's removal survives alone: from ABCD, AD and ABXCD give AXD
// without a conflict.
INSTANTIATE_TEST_SUITE_P(
    Cases, ThreeWayMerge,
    testing::Values(
        ThreeWayCase{"NothingChanged", "ABC", "ABC", "ABC", "ABC", 0},
        ThreeWayCase{"OursAdds", "ABC", "ABCD", "ABC", "ABCD", 0},
        ThreeWayCase{"TheirsAdd", "ABC", "ABC", "ABCE", "ABCE", 0},
        ThreeWayCase{"BothAddAtTheEnd", "ABC", "ABCD", "ABCE", "ABCDE", 0},
        ThreeWayCase{"BothAddAtOnePlace", "ABC", "AXBC", "AYBC", "AXYBC", 0},
        ThreeWayCase{"BothAddTheSameEntry", "AB", "ABC", "ABC", "ABC", 0},
        ThreeWayCase{"BothAddTheSameEntryBesideOthers", "AB", "AXCB", "ACYB", "AXCYB", 0},
        ThreeWayCase{"BothAddOneEntryTwiceAndOnce", "AB", "ACCB", "ACB", "ACCB", 0},
        ThreeWayCase{"OursReplaceWithWhatTheyAddInside", "ABCD", "AXD", "ABXCD", "AXD", 0},
        ThreeWayCase{"TheyReplaceWithWhatOursAddInside", "ABCD", "ABXCD", "AXD", "AXD", 0},
        ThreeWayCase{"ConflictKeepsACommonAdditionOnce", "ABC", "AbXC", "AxXC", "AbXxC", 1},
        ThreeWayCase{"OursRemoves", "ABC", "AC", "ABC", "AC", 0},
        ThreeWayCase{"TheirsRemove", "ABC", "ABC", "AC", "AC", 0},
        ThreeWayCase{"BothRemoveTheSame", "ABC", "AC", "AC", "AC", 0},
        ThreeWayCase{"OursChangesTheirsRemoveAnother", "ABC", "AbC", "AB", "Ab", 0},
        ThreeWayCase{"ChangesSideBySide", "ABCD", "AbCD", "ABcD", "AbcD", 0},
        ThreeWayCase{"BothChangeAlike", "ABC", "AbC", "AbC", "AbC", 0},
        ThreeWayCase{"BothChangeOneEntry", "ABC", "AbC", "AxC", "AbxC", 1},
        ThreeWayCase{"OursRemovesTheirsChange", "ABC", "AC", "AxC", "AxC", 1},
        ThreeWayCase{"OursChangesTheirsRemove", "ABC", "AbC", "AC", "AbC", 1},
        ThreeWayCase{"OverlappingChanges", "ABCD", "AxyD", "ABzD", "AxyzD", 1},
        ThreeWayCase{"TwoConflicts", "ABCDE", "AbCdE", "AxCyE", "AbxCdyE", 2},
        ThreeWayCase{"TheirAdditionInsideOurRemoval", "ABCD", "AD", "ABXCD", "AXD", 0},
        ThreeWayCase{"OurAdditionBesideTheirChange", "ABC", "AXBC", "AbC", "AXbC", 0},
        ThreeWayCase{"TheirsMoveAnEntry", "ABC", "ABC", "CAB", "CAB", 0},
        ThreeWayCase{"TheirsRemoveAll", "ABC", "ABC", "", "", 0},
        ThreeWayCase{"EmptyBase", "", "A", "B", "AB", 0},
        ThreeWayCase{"RepeatedEntries", "ABA", "ABAA", "ABA", "ABAA", 0},
        ThreeWayCase{"OursDropARepeatTheirsKeepIt", "AA", "A", "AA", "A", 0},
        ThreeWayCase{"TheirsDropARepeatOursKeepIt", "AA", "AA", "A", "A", 0},
        ThreeWayCase{"BothDropOneOfThreeRepeats", "AAA", "AA", "AA", "AA", 0},
        ThreeWayCase{"OursAddARepeatInFront", "AB", "AAB", "AB", "AAB", 0},
        ThreeWayCase{"RemovalsFarApart", "ABCDEFGH", "BCDEFGH", "ABCDEFG", "BCDEFG", 0},
        ThreeWayCase{"EditsBetweenMovedEntries", "ABCDE", "AbCDE", "ABCdEX", "AbCdEX", 0},
        ThreeWayCase{"OursRemoveAllTheirsAdd", "ABC", "", "ABCD", "D", 0}),
    [](const testing::TestParamInfo<ThreeWayCase>& info) { return info.param.name; });

// Without a base, an entry missing on one side may have been removed there or added on the other,
// so nothing is dropped and no conflict can arise. That is why a row has no conflict number.
struct TwoWayCase {
    const char* name;
    std::string ours;
    std::string theirs;
    std::string merged;
};

class TwoWayMerge : public testing::TestWithParam<TwoWayCase> {};

TEST_P(TwoWayMerge, KeepsOursThenAppendsTheirsThatOursLacks) {
    const Letters letters;
    const TwoWayCase& row = GetParam();
    const model::MergedEntries merged =
        model::MergeEntriesTwoWay(letters.List(row.ours), letters.List(row.theirs));
    EXPECT_EQ(Letters::Spell(merged.entries), row.merged);
    EXPECT_EQ(merged.conflictPairs, 0U);
}

// Entries that ours lacks go to the end, not to their place in theirs: AC and ABC give ACB.
// Repeats are matched one for one: two of the three in AAA pair with AA and the third is appended.
INSTANTIATE_TEST_SUITE_P(Cases, TwoWayMerge,
                         testing::Values(TwoWayCase{"Same", "ABC", "ABC", "ABC"},
                                         TwoWayCase{"TheirsAddOne", "ABC", "ABCD", "ABCD"},
                                         TwoWayCase{"EachAddsOne", "ABD", "ABC", "ABDC"},
                                         TwoWayCase{"OursLacksOneInTheMiddle", "AC", "ABC", "ACB"},
                                         TwoWayCase{"OrderOfOursStays", "CBA", "ABC", "CBA"},
                                         TwoWayCase{"EqualEntriesCountOnce", "AA", "AAA", "AAA"},
                                         TwoWayCase{"OursEmpty", "", "AB", "AB"},
                                         TwoWayCase{"TheirsEmpty", "AB", "", "AB"}),
                         [](const testing::TestParamInfo<TwoWayCase>& info) {
                             // GoogleTest builds the test name from this, so the row names have to
                             // be unique and free of spaces.
                             return info.param.name;
                         });

TEST(SameEntry, ComparesTypeCodeAndEveryValue) {
    const Letters letters;
    const Entry entry = testing_support::FilledEntry(letters.store(), 1, {u"t", u"u", u"v"}, u"c");
    EXPECT_TRUE(model::SameEntry(entry, entry));
    // Same texts and same code under another type index, which has to be enough to make the
    // entries differ.
    Entry otherType = testing_support::FilledEntry(letters.store(), 2, {u"t", u"u", u"v"}, u"c");
    EXPECT_FALSE(model::SameEntry(entry, otherType));
    Entry otherCode = entry;
    otherCode.SetCode(u"d");
    EXPECT_FALSE(model::SameEntry(entry, otherCode));
    // Runs over all values of the entry, not just the three given texts, and starts from a new
    // copy each time so that one field alone differs.
    for (std::size_t field = 0; field < entry.values.size(); ++field) {
        Entry otherValue = entry;
        otherValue.values.Set(field, u"x");
        EXPECT_FALSE(model::SameEntry(entry, otherValue)) << field;
    }
}

// A reversed list is far from its base (every entry moved): the merge still aligns it and keeps
// the other side's addition, without a conflict.
TEST(ThreeWayMergeLong, AReversedLongListStillMerges) {
    const Letters letters;
    const std::vector<Entry> base = NumberedEntries(letters.store(), 5000);
    // With 5000 distinct titles in reverse order, base and theirs have no two neighbours in the
    // same order, so at most one entry can be aligned.
    const std::vector<Entry> theirs(base.rbegin(), base.rend());
    std::vector<Entry> ours = base;
    ours.push_back(testing_support::FilledEntry(letters.store(), 0, {u"added"}));
    const model::MergedEntries merged = model::MergeEntries(base, ours, theirs);
    ASSERT_EQ(merged.entries.size(), 5001U);
    EXPECT_TRUE(model::SameEntry(merged.entries.front(), theirs.front()));
    // Ours added it behind the last base entry, so it comes out behind the whole of theirs, whose
    // first entry is e4999.
    EXPECT_EQ(merged.entries.back().values[0], u"added");
    EXPECT_EQ(merged.conflictPairs, 0U);
}

// Far apart changes in a long list stay separate however many entries lie between them: one
// side removes an entry near the middle while the other edits the first and the last.
TEST(ThreeWayMergeLong, ARemovalInTheMiddleAndEditsAtBothEndsMergeWithoutConflict) {
    const Letters letters;
    for (const std::size_t count : {std::size_t{10'000}, std::size_t{100'000}}) {
        const std::vector<Entry> base = NumberedEntries(letters.store(), count);
        std::vector<Entry> ours = base;
        ours.erase(ours.begin() + static_cast<std::ptrdiff_t>(count / 2));
        std::vector<Entry> theirs = base;
        // With both ends edited, theirs and base have no equal entries at the start or the end
        // that could be set aside, so the part to align spans the whole list.
        theirs.front().values.Set(0, u"first edited");
        theirs.back().values.Set(0, u"last edited");
        const model::MergedEntries merged = model::MergeEntries(base, ours, theirs);
        // This has to stop the test on failure, because the checks below index into the merged
        // list.
        ASSERT_EQ(merged.entries.size(), count - 1) << count;
        EXPECT_EQ(merged.conflictPairs, 0U) << count;
        EXPECT_EQ(merged.entries.front().values[0], u"first edited") << count;
        EXPECT_EQ(merged.entries.back().values[0], u"last edited") << count;
        // With 10000 entries ours drops e5000, so e5001 moves up to index 5000.
        EXPECT_TRUE(model::SameEntry(merged.entries[count / 2], base[count / 2 + 1])) << count;
    }
}

// Many scattered edits on both sides of a long list, each side on its own entries, all apply.
TEST(ThreeWayMergeLong, ScatteredEditsOnBothSidesAllApply) {
    const Letters letters;
    const std::size_t count = 20'000;
    const std::vector<Entry> base = NumberedEntries(letters.store(), count);
    std::vector<Entry> ours = base;
    std::vector<Entry> theirs = base;
    // Indexes 0, 97, 194 and so on up to 19982 all get the same title, so ours holds 207 equal
    // entries that the alignment must keep apart by their place.
    for (std::size_t i = 0; i < count; i += 97) {
        ours[i].values.Set(0, u"ours");
    }
    for (std::size_t i = 50; i < count; i += 89) {
        // An index edited on both sides would be a conflict, so theirs skips those of ours, for
        // instance 7081 = 50 + 79 * 89 = 73 * 97. Direct neighbours stay in: ours edits 8148 and
        // theirs 8149, and that counts no conflict.
        if (i % 97 != 0) {
            theirs[i].values.Set(0, u"theirs");
        }
    }
    const model::MergedEntries merged = model::MergeEntries(base, ours, theirs);
    ASSERT_EQ(merged.entries.size(), count);
    EXPECT_EQ(merged.conflictPairs, 0U);
    for (std::size_t i = 0; i < count; ++i) {
        // Takes the edit of ours where there is one, otherwise the entry of theirs, which is
        // either their edit or the unchanged base entry.
        const Entry& expected = ours[i].values[0] == u"ours" ? ours[i] : theirs[i];
        ASSERT_TRUE(model::SameEntry(merged.entries[i], expected)) << i;
    }
}

// Two long lists with nothing in common: one change, and the other side's edit is a conflict.
TEST(ThreeWayMergeLong, AWhollyNewListIsOneChange) {
    const Letters letters;
    const std::vector<Entry> base = NumberedEntries(letters.store(), 30'000);
    // The prefix gives titles such as "new 0", so no entry equals one of the base.
    std::vector<Entry> theirs = NumberedEntries(letters.store(), 30'000, u"new ");
    std::vector<Entry> ours = base;
    ours[100].values.Set(0, u"edited");
    const model::MergedEntries merged = model::MergeEntries(base, ours, theirs);
    // Theirs replaces the whole base in a single change, so the one edit in ours falls inside it
    // and makes one pair, not one for each entry.
    EXPECT_EQ(merged.conflictPairs, 1U);
    // Both versions of the disputed stretch are kept in full, ours first: 30000 + 30000. Index 100
    // is therefore still the edited entry of ours, and the last entry is theirs.
    ASSERT_EQ(merged.entries.size(), 60'000U);
    EXPECT_TRUE(model::SameEntry(merged.entries[100], ours[100]));
    EXPECT_TRUE(model::SameEntry(merged.entries.back(), theirs.back()));
}

// Whatever the alignment found, a side merged with an unchanged other side comes out as it was,
// and its additions and removals count no conflict; long random lists over a few letters also
// take the bounded search.
TEST(ThreeWayMergeLong, AnyChangeAgainstAnUnchangedSideComesOutWhole) {
    const Letters letters;
    // The fixed seed gives the same lists on each run with the same standard library; the numbers
    // drawn by the distribution may differ between libraries.
    std::mt19937 random(20270102);
    for (const std::size_t length :
         {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{60}, std::size_t{20'000}}) {
        for (int round = 0; round < (length > 1000 ? 2 : 50); ++round) {
            // Both bounds are included: A to C for the short lists, A to H for the long ones. So
            // few letters make many repeats, and with them many possible alignments. The numbers
            // are drawn as int because the standard does not provide this distribution for char.
            std::uniform_int_distribution<int> letter('A', length > 1000 ? 'H' : 'C');
            std::string base;
            std::string side;
            for (std::size_t i = 0; i < length; ++i) {
                base.push_back(static_cast<char>(letter(random)));
                side.push_back(static_cast<char>(letter(random)));
            }
            const std::vector<Entry> baseList = letters.List(base);
            const std::vector<Entry> sideList = letters.List(side);
            // The changed list is passed once as ours and once as theirs, with the base itself on
            // the other side, so both merges have to give it back entry for entry.
            const model::MergedEntries ours = model::MergeEntries(baseList, sideList, baseList);
            const model::MergedEntries theirs = model::MergeEntries(baseList, baseList, sideList);
            ASSERT_EQ(Letters::Spell(ours.entries), side) << base;
            ASSERT_EQ(Letters::Spell(theirs.entries), side) << base;
            EXPECT_EQ(ours.conflictPairs + theirs.conflictPairs, 0U);
        }
    }
}

}  // namespace
