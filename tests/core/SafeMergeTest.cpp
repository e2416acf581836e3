// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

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
    // The default types have to exist before List() can fill entries of type 0.
    Letters() { store_.BuildDefaultTypes(NumberedPack(u"us")); }

    // Puts each letter into the first value of an entry of the same type, so entries in a case
    // differ by title alone and a whole merge can be written as short strings.
    [[nodiscard]] std::vector<Entry> List(const std::string& letters) const {
        std::vector<Entry> entries;
        for (const char letter : letters) {
            entries.push_back(testing_support::FilledEntry(
                store_, 0, {std::u16string(1, static_cast<char16_t>(letter))}));
        }
        return entries;
    }
    // Reverses List() by taking the first unit of the first value. The narrowing to char loses
    // nothing for the plain letters used here, but longer titles would be cut to one letter.
    [[nodiscard]] static std::string Spell(const std::vector<Entry>& entries) {
        std::string letters;
        for (const Entry& entry : entries) {
            letters.push_back(static_cast<char>(entry.values[0].at(0)));
        }
        return letters;
    }
    // Lets tests that build their own entries use the same set of types.
    [[nodiscard]] const model::EntryStore& store() const { return store_; }

  private:
    model::EntryStore store_;
};

struct ThreeWayCase {
    const char* name;
    std::string base;
    std::string ours;
    std::string theirs;
    std::string merged;
    // The expected value of conflictPairs, the number of places where the two sides disagree about
    // the same base entries, not the number of entries involved.
    std::size_t conflicts;
};

class ThreeWayMerge : public testing::TestWithParam<ThreeWayCase> {};

TEST_P(ThreeWayMerge, GivesTheExpectedEntriesAndConflicts) {
    const Letters letters;
    const ThreeWayCase& row = GetParam();
    // The argument order is base, ours, theirs. Swapping the last two would change the results
    // where both sides contribute, since our entries come first there.
    const model::MergedEntries merged = model::MergeEntries(
        letters.List(row.base), letters.List(row.ours), letters.List(row.theirs));
    EXPECT_EQ(Letters::Spell(merged.entries), row.merged);
    EXPECT_EQ(merged.conflictPairs, row.conflicts);
}

// When both sides change one entry, both versions are kept, ours first: base ABC with AbC and AxC
// gives AbxC and one conflict. A change beats a removal, again with one conflict. Equal changes of
// the same entry collapse (AbC), yet equal additions are both kept (ABCC). An addition inside a
// stretch that the other side removed survives without a conflict: ABCD with AD and ABXCD gives
// AXD.
INSTANTIATE_TEST_SUITE_P(
    Cases, ThreeWayMerge,
    testing::Values(ThreeWayCase{"NothingChanged", "ABC", "ABC", "ABC", "ABC", 0},
                    ThreeWayCase{"OursAdds", "ABC", "ABCD", "ABC", "ABCD", 0},
                    ThreeWayCase{"TheirsAdd", "ABC", "ABC", "ABCE", "ABCE", 0},
                    ThreeWayCase{"BothAddAtTheEnd", "ABC", "ABCD", "ABCE", "ABCDE", 0},
                    ThreeWayCase{"BothAddAtOnePlace", "ABC", "AXBC", "AYBC", "AXYBC", 0},
                    ThreeWayCase{"BothAddTheSameEntry", "AB", "ABC", "ABC", "ABCC", 0},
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
                    ThreeWayCase{"RepeatedEntries", "ABA", "ABAA", "ABA", "ABAA", 0}),
    [](const testing::TestParamInfo<ThreeWayCase>& info) { return info.param.name; });

// Has no base and no conflict count, because a merge of two lists cannot tell an addition on one
// side from a removal on the other.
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
    // Zero in each case, even where the lists differ, since nothing is ever dropped that would
    // need a decision.
    EXPECT_EQ(merged.conflictPairs, 0U);
}

// Missing entries go to the end and lose their place: AC with ABC gives ACB. Equal entries are
// matched one for one, so AA with AAA gains only the third A, and a different order alone adds
// nothing, as CBA with ABC shows.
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
                             return info.param.name;
                         });

TEST(SameEntry, ComparesTypeCodeAndEveryValue) {
    const Letters letters;
    const Entry entry = testing_support::FilledEntry(letters.store(), 1, {u"t", u"u", u"v"}, u"c");
    EXPECT_TRUE(model::SameEntry(entry, entry));
    // Same values and code as the first entry, so only the type can make the difference.
    Entry otherType = testing_support::FilledEntry(letters.store(), 2, {u"t", u"u", u"v"}, u"c");
    EXPECT_FALSE(model::SameEntry(entry, otherType));
    Entry otherCode = entry;
    otherCode.SetCode(u"d");
    EXPECT_FALSE(model::SameEntry(entry, otherCode));
    // Changes one value at a time, each time in a fresh copy, so a comparison that skipped a field
    // would fail for exactly that field, whose index is printed.
    for (std::size_t field = 0; field < entry.values.size(); ++field) {
        Entry otherValue = entry;
        otherValue.values.Set(field, u"x");
        EXPECT_FALSE(model::SameEntry(entry, otherValue)) << field;
    }
}

// A list rewritten throughout is too large for the alignment table: it counts as one change,
// and the merge still keeps the other side's addition.
TEST(ThreeWayMergeBound, AWhollyRewrittenLongListStillMerges) {
    const Letters letters;
    std::vector<Entry> base;
    base.reserve(5000);
    for (int i = 0; i < 5000; ++i) {
        // Each i from 0 to 4999 gives a different second unit, so no two base entries are equal
        // and none can be mistaken for another.
        base.push_back(
            testing_support::FilledEntry(letters.store(), 0, {std::u16string(u"e") + char16_t(i)}));
    }
    // Reversing keeps the same entries but leaves almost nothing in common order, which makes the
    // whole list differ from the base.
    std::vector<Entry> theirs(base.rbegin(), base.rend());
    std::vector<Entry> ours = base;
    // Our only change is one entry after the last base entry, next to their rewrite but not
    // overlapping it.
    ours.push_back(testing_support::FilledEntry(letters.store(), 0, {u"added"}));
    const model::MergedEntries merged = model::MergeEntries(base, ours, theirs);
    // Their 5000 reordered entries plus our one addition. A larger number would mean that base
    // entries were kept beside their moved copies.
    ASSERT_EQ(merged.entries.size(), 5001U);
    // The result follows their order, because our side left the base entries as they were; our
    // addition comes after them.
    EXPECT_TRUE(model::SameEntry(merged.entries.front(), theirs.front()));
    EXPECT_EQ(merged.entries.back().values[0], u"added");
    EXPECT_EQ(merged.conflictPairs, 0U);
}

}  // namespace
