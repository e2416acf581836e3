// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "StoreFixtures.h"
#include "model/EntryStore.h"
#include "tests/memory/MemorySearch.h"

namespace {

using model::Entry;
using model::EntryStore;
using model::StoreRules;
using model::StoreTime;
using testing_support::FilledEntry;
using testing_support::NumberedPack;

// Checks how the store dates, versions and forgets entries, on a clock that the tests set by hand.
// The rules read the time through a callback, so a test moves clock_ first and then calls the
// store with rules_. An edit takes three steps in a fixed order: copy the entry, change it in
// place, then hand the copy to RecordEdit, which compares the two. Removals and saves run on the
// same clock, in milliseconds.
constexpr StoreTime kDay = 24LL * 60 * 60 * 1000;

class EntryHistoryTest : public testing::Test {
  protected:
    EntryHistoryTest() {
        store_.BuildDefaultTypes(NumberedPack(u"us"));
        // Reads clock_ at each call, so a test changes the time by setting clock_ and leaves
        // rules_ as it is.
        rules_.now = [this] { return clock_; };
    }
    // Appends a new entry of the two-field type, made at the clock's time.
    void AddNew(std::u16string_view title, std::u16string_view value) {
        store_.AppendNew(FilledEntry(store_, 5, {title, value}), rules_);
    }
    // Sets value field of entry 0 at time at, recorded as an edit.
    void EditAt(StoreTime at, std::size_t field, std::u16string_view value) {
        clock_ = at;
        // Must be a copy, taken before the change: a reference would show the new value too, and
        // RecordEdit would find no difference.
        const Entry before = store_.EntryAt(0);
        store_.EntryAt(0).values.Set(field, value);
        store_.RecordEdit(0, before, rules_);
    }

    EntryStore store_;
    StoreRules rules_;
    StoreTime clock_ = 1000;
};

TEST_F(EntryHistoryTest, ANewEntryGetsAnIdentityAndItsTimes) {
    AddNew(u"title", u"value");
    const Entry& entry = store_.EntryAt(0);
    EXPECT_TRUE(model::IsGiven(entry.id));
    EXPECT_EQ(entry.created, 1000);
    EXPECT_EQ(entry.modified, 1000);
    // Slot 0 belongs to the code, so field n has slot n + 1 and slot 2 is the value in field 1.
    EXPECT_EQ(entry.SlotTime(2), 1000);
}

TEST_F(EntryHistoryTest, AnEditStampsWhatChangedAndKeepsWhatWasBefore) {
    AddNew(u"title", u"value");
    const model::Identity id = store_.EntryAt(0).id;
    EditAt(2000, 1, u"new value");
    const Entry& entry = store_.EntryAt(0);
    EXPECT_EQ(entry.id, id);
    EXPECT_EQ(entry.created, 1000);
    EXPECT_EQ(entry.modified, 2000);
    EXPECT_EQ(entry.SlotTime(0), 1000);  // the code
    EXPECT_EQ(entry.SlotTime(1), 1000);  // the title
    EXPECT_EQ(entry.SlotTime(2), 2000);  // the value changed
    const std::vector<model::EntryVersion>& history = entry.details.Get().history;
    ASSERT_EQ(history.size(), 1U);
    // A kept version carries the time at which it was itself made, not the time of the edit that
    // replaced it.
    EXPECT_EQ(history[0].modified, 1000);
    EXPECT_EQ(history[0].values[1], u"value");

    // Notes and extra fields are stamped on their own.
    clock_ = 3000;
    // The copy holds the state before the change, while entry refers to the stored one and so
    // shows the new notes and times below.
    const Entry before = entry;
    model::EntryDetails& details = store_.EntryAt(0).details.Edit();
    details.notes.assign(u"a note");
    details.extras.push_back({safe::SecretText(u"PIN"), safe::SecretText(u"1"), true, 0});
    store_.RecordEdit(0, before, rules_);
    EXPECT_EQ(entry.details.Get().notesModified, 3000);
    EXPECT_EQ(entry.details.Get().extras.at(0).modified, 3000);
    EXPECT_EQ(entry.SlotTime(2), 2000);
    // A change to notes and extra fields alone also keeps a version: one comes from the edit at
    // 2000 and one from this.
    EXPECT_EQ(entry.details.Get().history.size(), 2U);
}

TEST_F(EntryHistoryTest, AnEditThatChangesNothingRecordsNothing) {
    AddNew(u"title", u"value");
    // Sets the value it already has at a later time, so what counts is a difference in content,
    // not the call to RecordEdit.
    EditAt(2000, 1, u"value");
    EXPECT_EQ(store_.EntryAt(0).modified, 1000);
    EXPECT_TRUE(store_.EntryAt(0).details.Get().history.empty());
}

TEST_F(EntryHistoryTest, TheHistoryKeepsTheNewestVersionsUpToTheRule) {
    // Five edits follow, so 0 keeps nothing, 1 and 3 force old versions out, and 10 is never
    // reached.
    for (const std::size_t keep : {0U, 1U, 3U, 10U}) {
        store_.Clear();
        rules_.historyKeep = keep;
        clock_ = 0;
        AddNew(u"title", u"v0");
        for (int edit = 1; edit <= 5; ++edit) {
            EditAt(edit, 1, u"v" + std::u16string(1, static_cast<char16_t>(u'0' + edit)));
        }
        const std::vector<model::EntryVersion>& history = store_.EntryAt(0).details.Get().history;
        ASSERT_EQ(history.size(), std::min<std::size_t>(keep, 5)) << keep;
        // Oldest first, and the newest previous version is the one before the last edit.
        for (std::size_t i = 0; i < history.size(); ++i) {
            // The clock equals the edit's number, so version n has time n and value "v" plus n.
            // With keep 3 the history has 3 versions: i = 0 gives 5 - 3 + 0 = 2 and i = 2 gives 4.
            // Version 5 is the current entry and is not in the history.
            const auto made = static_cast<StoreTime>(5 - history.size() + i);
            EXPECT_EQ(history[i].modified, made) << keep;
            EXPECT_EQ(history[i].values[1],
                      u"v" + std::u16string(1, static_cast<char16_t>(u'0' + made)));
        }
    }
}

TEST_F(EntryHistoryTest, ADroppedVersionLeavesNothingOfItInMemory) {
    constexpr std::u16string_view kOld = u"dropped 7Qx9 value";
    testing_support::MemorySearch search;
    search.AddText(kOld, "dropped 7Qx9 value");
    rules_.historyKeep = 1;
    AddNew(u"title", kOld);
    EditAt(2000, 1, u"second");
    EXPECT_GE(search.Count(), 1) << "the kept version holds it";
    // With room for one version, "second" pushes the first text out. The copy made inside the
    // earlier EditAt held that text too, so it must also have left no trace.
    EditAt(3000, 1, u"third");
    EXPECT_EQ(search.Count(), 0);
    EXPECT_EQ(store_.EntryAt(0).details.Get().history.at(0).values[1], u"second");
}

TEST_F(EntryHistoryTest, ARemovalKeepsARecordUntilTheRuleLetsItGo) {
    AddNew(u"one", u"");
    AddNew(u"two", u"");
    // Taken before the removal, since afterwards index 0 is the other entry.
    const model::Identity id = store_.EntryAt(0).id;
    clock_ = 10 * kDay;
    store_.RemoveRecorded(0, rules_);
    ASSERT_EQ(store_.EntryCount(), 1U);
    ASSERT_EQ(store_.safeDetails().deletions.size(), 1U);
    EXPECT_EQ(store_.safeDetails().deletions[0].entry, id);
    EXPECT_EQ(store_.safeDetails().deletions[0].removed, 10 * kDay);
    rules_.deletionDays = 180;
    // Removed on day 10 and kept for 180 days: at exactly day 190 the record is still there, and
    // one millisecond later it is left out.
    clock_ = 190 * kDay;
    EXPECT_EQ(store_.DetailsToSave(rules_).deletions.size(), 1U);
    clock_ = 190 * kDay + 1;
    EXPECT_TRUE(store_.DetailsToSave(rules_).deletions.empty());
}

TEST_F(EntryHistoryTest, ASaveRaisesTheCountAndGivesTheSafeAnIdentityOnce) {
    EXPECT_FALSE(model::IsGiven(store_.safeDetails().identity));
    const model::SafeDetails first = store_.DetailsToSave(rules_);
    EXPECT_TRUE(model::IsGiven(first.identity));
    EXPECT_EQ(first.saveCount, 1U);
    // Puts the result back in the store, so the next call counts on from 1 to 2 and finds an
    // identity to keep.
    store_.safeDetails() = first;
    const model::SafeDetails second = store_.DetailsToSave(rules_);
    EXPECT_EQ(second.identity, first.identity);
    EXPECT_EQ(second.saveCount, 2U);
}

TEST_F(EntryHistoryTest, IdentitiesAreGivenToThoseWithoutAndDistinct) {
    for (int i = 0; i < 200; ++i) {
        store_.Append(FilledEntry(store_, 0, {u"t"}));
    }
    model::Identity kept{};
    // One byte that is not zero makes this a given identity, which GiveIdentities must leave
    // alone.
    kept[0] = 7;
    store_.EntryAt(5).id = kept;
    store_.GiveIdentities();
    std::set<model::Identity> seen;
    for (const Entry& entry : store_.entries()) {
        EXPECT_TRUE(model::IsGiven(entry.id));
        seen.insert(entry.id);
    }
    // The set drops duplicates, so a size of 200 shows that no two entries share an identity.
    EXPECT_EQ(seen.size(), 200U);
    EXPECT_EQ(store_.EntryAt(5).id, kept);
    EXPECT_TRUE(model::IsGiven(store_.safeDetails().identity));
}

TEST_F(EntryHistoryTest, WhatALegacySaveLeavesOutIsCounted) {
    EXPECT_TRUE(model::CountLegacyLosses(store_).None());
    AddNew(u"title", u"value");
    EditAt(2000, 1, u"changed");
    EditAt(3000, 1, u"again");
    model::EntryDetails& details = store_.EntryAt(0).details.Edit();
    details.notes.assign(u"note");
    details.extras.resize(3);
    // The removal takes this entry's versions, note and three extra fields out of the count; what
    // remains of it is one deletion.
    store_.RemoveRecorded(0, rules_);
    AddNew(u"kept", u"");
    // Set without RecordEdit, so the note is counted but makes no version.
    store_.EntryAt(0).details.Edit().notes.assign(u"n");
    const model::LegacyLosses losses = model::CountLegacyLosses(store_);
    EXPECT_EQ(losses.versions, 0U);
    EXPECT_EQ(losses.notes, 1U);
    EXPECT_EQ(losses.extraFields, 0U);
    EXPECT_EQ(losses.deletions, 1U);
    store_.EntryAt(0).details.Edit().extras.resize(2);
    // The extra fields are already in the copy that EditAt takes, so the new title is the one
    // change recorded and gives one version.
    EditAt(4000, 0, u"retitled");
    const model::LegacyLosses more = model::CountLegacyLosses(store_);
    EXPECT_EQ(more.versions, 1U);
    EXPECT_EQ(more.extraFields, 2U);
    EXPECT_FALSE(more.None());
}

}  // namespace
