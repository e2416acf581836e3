// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/EntrySearch.h"

#include "model/Entry.h"
#include "model/KeyFields.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace app {
namespace {

// A UTF-16 unit folded for a comparison that ignores case; ASCII without the table lookup.
char16_t Fold(char16_t c) {
    if (c < 0x80) {
        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
    }
    return QChar::toCaseFolded(c);
}

// True when the folded text occurs in the value, looked into where it lies so that no copy of
// it is left behind in unwiped memory.
bool Holds(std::u16string_view view, std::u16string_view folded) {
    if (folded.size() > view.size()) {
        return false;
    }
    const std::size_t last = view.size() - folded.size();
    for (std::size_t i = 0; i <= last; ++i) {
        if (Fold(view[i]) != folded.front()) {
            continue;
        }
        std::size_t k = 1;
        while (k < folded.size() && Fold(view[i + k]) == folded[k]) {
            ++k;
        }
        if (k == folded.size()) {
            return true;
        }
    }
    return false;
}

}  // namespace

EntrySearch::EntrySearch(const QString& text) {
    folded_.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) {
        folded_.push_back(Fold(c.unicode()));
    }
}

bool EntrySearch::Matches(const model::Entry& entry) const {
    if (FindsAll()) {
        return true;
    }
    if (entry.values.empty()) {
        return false;
    }
    if (Holds(entry.values.front(), folded_)) {
        return true;
    }
    // Without the type's key fields, which value is secret is not known: the title alone counts.
    const std::optional<model::KeyFields> keys = model::KeyFieldsOf(entry.typeIndex);
    if (!entry.code().empty() || !keys) {
        return false;
    }
    for (std::size_t i = 1; i < entry.values.size(); ++i) {
        if (static_cast<std::int32_t>(i) != keys->secret && Holds(entry.values[i], folded_)) {
            return true;
        }
    }
    return false;
}

}  // namespace app
