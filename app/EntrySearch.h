// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <string>

namespace model {
struct EntryRecord;
using Entry = EntryRecord;
}  // namespace model

namespace app {

// The search box's test of an entry: the text occurs, ignoring case, in the entry's title or in
// one of its values other than its type's secret field. An entry with a code of its own is
// found by its title only, so that a search tells nothing of what the code guards.
class EntrySearch final {
  public:
    // A search for the text; an empty text finds every entry.
    explicit EntrySearch(const QString& text = QString());

    // True when the search finds every entry.
    [[nodiscard]] bool FindsAll() const { return folded_.empty(); }
    // True when the entry is to be shown.
    [[nodiscard]] bool Matches(const model::Entry& entry) const;

  private:
    std::u16string folded_;  // the text with each unit folded for comparing without case
};

}  // namespace app
