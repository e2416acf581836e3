// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/EntrySearch.h"
#include "model/Entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An entry of a built-in type (or of an unknown index) with its values and code.
model::Entry MakeEntry(std::int32_t typeIndex, const std::vector<std::u16string>& values,
                       const std::u16string& code = u"") {
    model::Entry entry;
    // The index is taken unchecked, so that cases can pass values such as 42 or -1 that belong to
    // no type.
    entry.typeIndex = typeIndex;
    // The count is derived from the values, so the two agree even for an entry without values.
    entry.fieldCount = static_cast<std::int32_t>(values.size());
    for (const std::u16string& value : values) {
        entry.values.PushBack(value);
    }
    entry.SetCode(code);
    return entry;
}

// Each case holds its own copy of the entry, and its description is printed when the expectation
// fails.
struct Case {
    const char* what;
    model::Entry entry;
    const char16_t* text;
    bool found;
};

// Which field is secret depends on the type: index 2 for type 0, index 4 for type 3 and index 1
// for type 5. So field 1 is found in the card ("2222") but not in the PIN ("4711"). The secret
// field is skipped without ending the search, which is why "bank" at index 5 is still found. With
// a code, or with an unknown type, only the title counts.
TEST(EntrySearch, FindsTitlesAndValuesButNeverTheSecretFieldOrWhatACodeGuards) {
    const model::Entry login = MakeEntry(0, {u"Mail", u"me@Example.org", u"hunter2", u"note"});
    const model::Entry card =
        MakeEntry(3, {u"Visa", u"4111 2222", u"A. Person", u"12/30", u"997", u"Bank"});
    const model::Entry pin = MakeEntry(5, {u"Door", u"4711"});
    const model::Entry guarded = MakeEntry(0, {u"Vault", u"boss", u"pw"}, u"1234");
    const Case cases[] = {
        {"an empty text finds all", pin, u"", true},
        {"title, other case", login, u"mAIL", true},
        {"part of a title", login, u"ai", true},
        {"a name field, ignoring case", login, u"EXAMPLE", true},
        {"a note field", login, u"not", true},
        {"a login's password", login, u"hunter", false},
        {"the card number (not the secret of a card)", card, u"2222", true},
        {"the card's security code, its secret", card, u"997", false},
        {"a field after the secret one", card, u"bank", true},
        {"a PIN's secret field", pin, u"4711", false},
        {"a guarded entry by its title", guarded, u"vau", true},
        {"a guarded entry's name", guarded, u"boss", false},
        {"nothing like it", login, u"zebra", false},
        {"a text longer than every value", pin, u"Door with a long name", false},
        {"an unknown type only by title", MakeEntry(42, {u"Odd", u"plain"}), u"plain", false},
        {"an unknown type by its title", MakeEntry(-1, {u"Odd", u"plain"}), u"od", true},
        {"no values at all", MakeEntry(0, {}), u"x", false},
        {"letters beyond ASCII, ignoring case", MakeEntry(1, {u"Straße", u"ÄRGER"}), u"ärg", true},
    };
    for (const Case& c : cases) {
        // The text is read up to its terminating zero, and a fresh search is built for each case
        // so that none affects the next.
        const app::EntrySearch search(QString::fromUtf16(c.text));
        EXPECT_EQ(search.Matches(c.entry), c.found) << c.what;
    }
}

TEST(EntrySearch, AnEmptyTextFindsEveryEntry) {
    // A default search and one built from a null string both accept everything, even an entry
    // without values, which the text "x" above does not match.
    EXPECT_TRUE(app::EntrySearch().FindsAll());
    EXPECT_TRUE(app::EntrySearch(QString()).Matches(MakeEntry(0, {})));
    EXPECT_FALSE(app::EntrySearch(QStringLiteral("a")).FindsAll());
}

}  // namespace
