// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <vector>

#include "model/Entry.h"

namespace model {

// The entries a merge gives and how many places both sides had changed.
struct MergedEntries {
    std::vector<Entry> entries;
    std::size_t conflictPairs = 0;  // places where both sides changed or removed the same entries
};

// True when two entries are the same whole entry: type, code and values.
[[nodiscard]] bool SameEntry(const Entry& a, const Entry& b) noexcept;

// Merges two changed copies of one entry list by position. Each side is aligned with the base by
// a shortest edit script of whole entries (Myers' diff in linear space); a removal or change on
// one side applies where the other left those entries alone, additions on either side are kept
// in order (an entry both added at one place once), and where both sides changed or removed the
// same base entries (differently) ours stay in place and theirs follow right after, counted as
// one conflicting pair.
[[nodiscard]] MergedEntries MergeEntries(const std::vector<Entry>& base,
                                         const std::vector<Entry>& ours,
                                         const std::vector<Entry>& theirs);

// Merges two entry lists without a common base: ours in order, then those of theirs that ours
// lacks, in their order (an entry in both is kept once). Never a conflict.
[[nodiscard]] MergedEntries MergeEntriesTwoWay(const std::vector<Entry>& ours,
                                               const std::vector<Entry>& theirs);

}  // namespace model
