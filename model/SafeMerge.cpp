// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SafeMerge.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string_view>
#include <unordered_map>

namespace model {
namespace {

// Above this many cells the middle of two lists is taken as one change, so that a hostile or
// wholly rewritten list costs bounded memory and time.
constexpr std::size_t kMaxTableCells = std::size_t{1} << 24;
constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

// A run of base entries [baseBegin, baseEnd) that one side replaced by its entries
// [sideBegin, sideEnd); an empty base run is a pure addition.
struct Hunk {
    std::size_t baseBegin = 0;
    std::size_t baseEnd = 0;
    std::size_t sideBegin = 0;
    std::size_t sideEnd = 0;

    [[nodiscard]] bool PureAddition() const { return baseBegin == baseEnd; }
};

void Mix(std::uint64_t& hash, std::u16string_view text) {
    for (const char16_t unit : text) {
        hash = (hash ^ unit) * 0x100000001B3ULL;
    }
    hash = (hash ^ 0xFFFFU) * 0x100000001B3ULL;
}

// A digest of the whole entry, so that most unequal pairs are told apart without comparing.
std::uint64_t EntryHash(const Entry& entry) {
    std::uint64_t hash = 0xCBF29CE484222325ULL;
    Mix(hash, entry.typeName);
    hash = (hash ^ static_cast<std::uint32_t>(entry.typeIndex)) * 0x100000001B3ULL;
    Mix(hash, entry.code());
    for (const std::u16string_view value : entry.values) {
        Mix(hash, value);
    }
    return hash;
}

std::vector<std::uint64_t> Hashes(const std::vector<Entry>& entries) {
    std::vector<std::uint64_t> hashes;
    hashes.reserve(entries.size());
    for (const Entry& entry : entries) {
        hashes.push_back(EntryHash(entry));
    }
    return hashes;
}

// The hunks that turn base into side, from a longest common subsequence of whole entries.
std::vector<Hunk> Diff(const std::vector<Entry>& base, const std::vector<Entry>& side) {
    const std::vector<std::uint64_t> baseHashes = Hashes(base);
    const std::vector<std::uint64_t> sideHashes = Hashes(side);
    const auto same = [&](std::size_t b, std::size_t s) {
        return baseHashes[b] == sideHashes[s] && SameEntry(base[b], side[s]);
    };
    // The common start and end need no table.
    std::size_t head = 0;
    while (head < base.size() && head < side.size() && same(head, head)) {
        ++head;
    }
    std::size_t tail = 0;
    while (tail < base.size() - head && tail < side.size() - head &&
           same(base.size() - 1 - tail, side.size() - 1 - tail)) {
        ++tail;
    }
    const std::size_t rows = base.size() - head - tail;
    const std::size_t columns = side.size() - head - tail;

    std::vector<Hunk> hunks;
    Hunk open{kNone, 0, 0, 0};
    const auto step = [&](std::size_t b, std::size_t s, bool match) {
        if (match) {
            if (open.baseBegin != kNone) {
                open.baseEnd = b;
                open.sideEnd = s;
                hunks.push_back(open);
                open.baseBegin = kNone;
            }
        } else if (open.baseBegin == kNone) {
            open = Hunk{b, b, s, s};
        }
    };
    if (rows == 0 || columns == 0 || rows > kMaxTableCells / columns) {
        if (rows > 0 || columns > 0) {
            hunks.push_back(Hunk{head, head + rows, head, head + columns});
        }
        return hunks;
    }
    // lengths[r][c]: the longest common subsequence of the middles' suffixes from r and c.
    const std::size_t width = columns + 1;
    std::vector<std::uint32_t> lengths((rows + 1) * width, 0);
    for (std::size_t r = rows; r-- > 0;) {
        for (std::size_t c = columns; c-- > 0;) {
            lengths[r * width + c] =
                same(head + r, head + c)
                    ? lengths[(r + 1) * width + c + 1] + 1
                    : std::max(lengths[(r + 1) * width + c], lengths[r * width + c + 1]);
        }
    }
    std::size_t r = 0;
    std::size_t c = 0;
    while (r < rows || c < columns) {
        if (r < rows && c < columns && same(head + r, head + c)) {
            step(head + r, head + c, true);
            ++r;
            ++c;
        } else {
            step(head + r, head + c, false);
            if (c == columns ||
                (r < rows && lengths[(r + 1) * width + c] >= lengths[r * width + c + 1])) {
                ++r;
            } else {
                ++c;
            }
        }
    }
    step(head + rows, head + columns, true);
    return hunks;
}

void AppendRange(std::vector<Entry>& out, const std::vector<Entry>& from, std::size_t begin,
                 std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
        out.push_back(from[i]);
    }
}

// One side's hunks, consumed in order of their base position.
struct SideHunks {
    const std::vector<Entry>& entries;
    std::vector<Hunk> hunks;
    std::size_t next = 0;

    [[nodiscard]] const Hunk* Peek() const { return next < hunks.size() ? &hunks[next] : nullptr; }
    [[nodiscard]] std::size_t NextBegin() const {
        return next < hunks.size() ? hunks[next].baseBegin : kNone;
    }
};

bool SameList(const std::vector<Entry>& a, const std::vector<Entry>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Entry& x, const Entry& y) { return SameEntry(x, y); });
}

// The base run [begin, end) as one side has it, taking that side's hunks that lie in it.
std::vector<Entry> Version(const std::vector<Entry>& base, SideHunks& side, std::size_t begin,
                           std::size_t end, std::vector<Entry>& added) {
    std::vector<Entry> version;
    std::size_t at = begin;
    while (const Hunk* hunk = side.Peek()) {
        if (hunk->baseBegin >= end) {
            break;
        }
        AppendRange(version, base, at, hunk->baseBegin);
        AppendRange(version, side.entries, hunk->sideBegin, hunk->sideEnd);
        AppendRange(added, side.entries, hunk->sideBegin, hunk->sideEnd);
        at = hunk->baseEnd;
        ++side.next;
    }
    AppendRange(version, base, at, end);
    return version;
}

}  // namespace

bool SameEntry(const Entry& a, const Entry& b) noexcept {
    return a.typeIndex == b.typeIndex && a.typeName == b.typeName && a.code() == b.code() &&
           a.values == b.values;
}

MergedEntries MergeEntries(const std::vector<Entry>& base, const std::vector<Entry>& ours,
                           const std::vector<Entry>& theirs) {
    MergedEntries merged;
    SideHunks our{ours, Diff(base, ours)};
    SideHunks their{theirs, Diff(base, theirs)};
    std::size_t at = 0;
    while (our.Peek() != nullptr || their.Peek() != nullptr) {
        const std::size_t begin = std::min(our.NextBegin(), their.NextBegin());
        AppendRange(merged.entries, base, at, begin);
        at = begin;
        // Additions here never clash: ours first, then theirs.
        bool added = false;
        for (SideHunks* side : {&our, &their}) {
            const Hunk* hunk = side->Peek();
            if (hunk != nullptr && hunk->baseBegin == begin && hunk->PureAddition()) {
                AppendRange(merged.entries, side->entries, hunk->sideBegin, hunk->sideEnd);
                ++side->next;
                added = true;
            }
        }
        if (added) {
            continue;
        }
        // A run of base entries that the hunks starting here, and all that overlap them, touch;
        // additions strictly inside it belong to it.
        std::size_t end = begin;
        for (const SideHunks* side : {&our, &their}) {
            if (side->NextBegin() == begin) {
                end = std::max(end, side->Peek()->baseEnd);
            }
        }
        bool ourTouch = false;
        bool theirTouch = false;
        for (bool grew = true; grew;) {
            grew = false;
            for (SideHunks* side : {&our, &their}) {
                for (std::size_t i = side->next; i < side->hunks.size(); ++i) {
                    const Hunk& hunk = side->hunks[i];
                    if (hunk.baseBegin >= end) {
                        break;
                    }
                    if (!hunk.PureAddition()) {
                        (side == &our ? ourTouch : theirTouch) = true;
                    }
                    if (hunk.baseEnd > end) {
                        end = hunk.baseEnd;
                        grew = true;
                    }
                }
            }
        }
        std::vector<Entry> ourAdded;
        std::vector<Entry> theirAdded;
        std::vector<Entry> ourVersion = Version(base, our, begin, end, ourAdded);
        std::vector<Entry> theirVersion = Version(base, their, begin, end, theirAdded);
        if (!theirTouch) {
            // Only ours changed these entries; additions of theirs inside them follow.
            std::move(ourVersion.begin(), ourVersion.end(), std::back_inserter(merged.entries));
            std::move(theirAdded.begin(), theirAdded.end(), std::back_inserter(merged.entries));
        } else if (!ourTouch) {
            std::move(theirVersion.begin(), theirVersion.end(), std::back_inserter(merged.entries));
            std::move(ourAdded.begin(), ourAdded.end(), std::back_inserter(merged.entries));
        } else if (SameList(ourVersion, theirVersion)) {
            std::move(ourVersion.begin(), ourVersion.end(), std::back_inserter(merged.entries));
        } else {
            std::move(ourVersion.begin(), ourVersion.end(), std::back_inserter(merged.entries));
            std::move(theirAdded.begin(), theirAdded.end(), std::back_inserter(merged.entries));
            ++merged.conflictPairs;
        }
        at = end;
    }
    AppendRange(merged.entries, base, at, base.size());
    return merged;
}

MergedEntries MergeEntriesTwoWay(const std::vector<Entry>& ours, const std::vector<Entry>& theirs) {
    MergedEntries merged;
    merged.entries = ours;
    // Each entry of ours can stand for one equal entry of theirs.
    std::unordered_multimap<std::uint64_t, std::size_t> unmatched;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        unmatched.emplace(EntryHash(ours[i]), i);
    }
    for (const Entry& entry : theirs) {
        const auto [first, last] = unmatched.equal_range(EntryHash(entry));
        const auto match = std::find_if(first, last, [&](const auto& candidate) {
            return SameEntry(ours[candidate.second], entry);
        });
        if (match != last) {
            unmatched.erase(match);
        } else {
            merged.entries.push_back(entry);
        }
    }
    return merged;
}

}  // namespace model
