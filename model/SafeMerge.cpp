// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SafeMerge.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace model {
namespace {

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
// Past this many edits in one search the split takes the furthest point reached instead of the
// middle of a shortest script: the alignment stays valid but may be longer, and a list
// rewritten throughout costs time in proportion to its length times this bound.
constexpr std::size_t kMinSearchCost = 1024;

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

// Numbers the entries of several lists so that equal entries, and only those, share a number;
// each entry is hashed once and compared in full only with those of the same hash.
class EntryNumbers final {
  public:
    // The numbers of the entries of one list, in order.
    std::vector<std::uint32_t> Of(const std::vector<Entry>& entries) {
        std::vector<std::uint32_t> numbers;
        numbers.reserve(entries.size());
        for (const Entry& entry : entries) {
            const auto [first, last] = seen_.equal_range(EntryHash(entry));
            const auto match = std::find_if(first, last, [&](const auto& known) {
                return SameEntry(*known.second.entry, entry);
            });
            if (match != last) {
                numbers.push_back(match->second.number);
            } else {
                const auto number = static_cast<std::uint32_t>(seen_.size());
                seen_.emplace(EntryHash(entry), Known{&entry, number});
                numbers.push_back(number);
            }
        }
        return numbers;
    }

  private:
    struct Known {
        const Entry* entry;
        std::uint32_t number;
    };
    std::unordered_multimap<std::uint64_t, Known> seen_;
};

// Myers' diff in linear space: marks for each base entry the side entry it is aligned with, by a
// shortest edit script (or, past the search bound, a valid one). The boxes wait on a stack, so
// that a deep split needs no deep recursion.
class Aligner final {
  public:
    Aligner(const std::vector<std::uint32_t>& base, const std::vector<std::uint32_t>& side)
        : base_(base), side_(side), matchOf_(base.size(), kNone) {
        const std::size_t diagonals = base.size() + side.size() + 3;
        std::size_t root = 1;
        while (root * root < diagonals) {
            ++root;
        }
        maxCost_ = static_cast<std::ptrdiff_t>(std::max(kMinSearchCost, root));
    }

    // The side entry aligned with each base entry; kNone where none is.
    std::vector<std::size_t> Run() {
        std::vector<Box> boxes{Box{0, base_.size(), 0, side_.size()}};
        while (!boxes.empty()) {
            Box box = boxes.back();
            boxes.pop_back();
            // The common head and tail need no search; the tail stops where the head ends.
            while (box.baseBegin < box.baseEnd && box.sideBegin < box.sideEnd &&
                   base_[box.baseBegin] == side_[box.sideBegin]) {
                matchOf_[box.baseBegin++] = box.sideBegin++;
            }
            while (box.baseBegin < box.baseEnd && box.sideBegin < box.sideEnd &&
                   base_[box.baseEnd - 1] == side_[box.sideEnd - 1]) {
                matchOf_[--box.baseEnd] = --box.sideEnd;
            }
            if (box.baseBegin == box.baseEnd || box.sideBegin == box.sideEnd) {
                continue;
            }
            const std::optional<Point> split = Split(box);
            if (split) {
                boxes.push_back(Box{split->base, box.baseEnd, split->side, box.sideEnd});
                boxes.push_back(Box{box.baseBegin, split->base, box.sideBegin, split->side});
            }
        }
        return std::move(matchOf_);
    }

  private:
    struct Box {
        std::size_t baseBegin;
        std::size_t baseEnd;
        std::size_t sideBegin;
        std::size_t sideEnd;
    };
    struct Point {
        std::size_t base;
        std::size_t side;
    };

    // A point strictly inside the box where it divides: the middle of a shortest script, or past
    // the bound the furthest point either search reached. The box starts and ends with unequal
    // entries. Diagonal k holds x - y; forward_ the furthest x from the start, backward_ the
    // furthest x counted back from the end.
    std::optional<Point> Split(const Box& box) {
        const auto rows = static_cast<std::ptrdiff_t>(box.baseEnd - box.baseBegin);
        const auto columns = static_cast<std::ptrdiff_t>(box.sideEnd - box.sideBegin);
        const std::ptrdiff_t most = (rows + columns + 1) / 2;
        const std::ptrdiff_t offset = most + 1;
        forward_.assign(static_cast<std::size_t>(2 * most + 3), -1);
        backward_.assign(forward_.size(), -1);
        const auto at = [offset](std::vector<std::ptrdiff_t> & v, std::ptrdiff_t k) -> auto& {
            return v[static_cast<std::size_t>(k + offset)];
        };
        const auto same = [&](std::ptrdiff_t x, std::ptrdiff_t y) {
            return base_[box.baseBegin + static_cast<std::size_t>(x)] ==
                   side_[box.sideBegin + static_cast<std::size_t>(y)];
        };
        const auto point = [&](std::ptrdiff_t x, std::ptrdiff_t y) {
            return Point{box.baseBegin + static_cast<std::size_t>(x),
                         box.sideBegin + static_cast<std::size_t>(y)};
        };
        const std::ptrdiff_t delta = rows - columns;
        const bool front = (delta & 1) != 0;
        at(forward_, 1) = 0;
        at(backward_, 1) = 0;
        // Diagonals that ran off the box are left out of later rounds.
        std::ptrdiff_t forwardStart = 0;
        std::ptrdiff_t forwardEnd = 0;
        std::ptrdiff_t backwardStart = 0;
        std::ptrdiff_t backwardEnd = 0;
        for (std::ptrdiff_t d = 0; d < most; ++d) {
            for (std::ptrdiff_t k = -d + forwardStart; k <= d - forwardEnd; k += 2) {
                std::ptrdiff_t x =
                    (k == -d || (k != d && at(forward_, k - 1) < at(forward_, k + 1)))
                        ? at(forward_, k + 1)
                        : at(forward_, k - 1) + 1;
                std::ptrdiff_t y = x - k;
                while (x < rows && y < columns && same(x, y)) {
                    ++x;
                    ++y;
                }
                at(forward_, k) = x;
                if (x > rows) {
                    forwardEnd += 2;
                } else if (y > columns) {
                    forwardStart += 2;
                } else if (front) {
                    const std::ptrdiff_t back = delta - k;
                    if (back >= -offset && back < offset && at(backward_, back) != -1 &&
                        x >= rows - at(backward_, back)) {
                        return point(x, y);
                    }
                }
            }
            for (std::ptrdiff_t k = -d + backwardStart; k <= d - backwardEnd; k += 2) {
                std::ptrdiff_t x =
                    (k == -d || (k != d && at(backward_, k - 1) < at(backward_, k + 1)))
                        ? at(backward_, k + 1)
                        : at(backward_, k - 1) + 1;
                std::ptrdiff_t y = x - k;
                while (x < rows && y < columns && same(rows - 1 - x, columns - 1 - y)) {
                    ++x;
                    ++y;
                }
                at(backward_, k) = x;
                if (x > rows) {
                    backwardEnd += 2;
                } else if (y > columns) {
                    backwardStart += 2;
                } else if (!front) {
                    const std::ptrdiff_t ahead = delta - k;
                    if (ahead >= -offset && ahead < offset && at(forward_, ahead) != -1) {
                        const std::ptrdiff_t aheadX = at(forward_, ahead);
                        if (aheadX >= rows - x) {
                            return point(aheadX, aheadX - ahead);
                        }
                    }
                }
            }
            if (d >= maxCost_) {
                return Furthest(d, offset, rows, columns, point);
            }
        }
        return std::nullopt;
    }

    // The point inside the box furthest along that either search reached in d rounds.
    template <typename MakePoint>
    std::optional<Point> Furthest(std::ptrdiff_t d, std::ptrdiff_t offset, std::ptrdiff_t rows,
                                  std::ptrdiff_t columns, const MakePoint& point) const {
        const auto inside = [&](std::ptrdiff_t x, std::ptrdiff_t y) {
            return x >= 0 && y >= 0 && x <= rows && y <= columns && x + y > 0 &&
                   x + y < rows + columns;
        };
        std::ptrdiff_t best = 0;
        std::optional<Point> split;
        for (std::ptrdiff_t k = -d; k <= d; k += 2) {
            const std::ptrdiff_t x = forward_[static_cast<std::size_t>(k + offset)];
            if (x >= 0 && inside(x, x - k) && 2 * x - k > best) {
                best = 2 * x - k;
                split = point(x, x - k);
            }
            const std::ptrdiff_t back = backward_[static_cast<std::size_t>(k + offset)];
            if (back >= 0 && inside(back, back - k) && 2 * back - k > best) {
                best = 2 * back - k;
                split = point(rows - back, columns - (back - k));
            }
        }
        return split;
    }

    const std::vector<std::uint32_t>& base_;
    const std::vector<std::uint32_t>& side_;
    std::vector<std::size_t> matchOf_;
    std::vector<std::ptrdiff_t> forward_;
    std::vector<std::ptrdiff_t> backward_;
    std::ptrdiff_t maxCost_ = 0;
};

// The hunks that turn base into side, from a shortest alignment of whole entries.
std::vector<Hunk> Diff(const std::vector<std::uint32_t>& base,
                       const std::vector<std::uint32_t>& side) {
    const std::vector<std::size_t> matchOf = Aligner(base, side).Run();
    std::vector<Hunk> hunks;
    std::size_t b = 0;
    std::size_t s = 0;
    while (b < base.size() || s < side.size()) {
        if (b < base.size() && matchOf[b] != kNone && matchOf[b] == s) {
            ++b;
            ++s;
            continue;
        }
        Hunk hunk{b, b, s, s};
        while (b < base.size() && matchOf[b] == kNone) {
            ++b;
        }
        hunk.baseEnd = b;
        hunk.sideEnd = b < base.size() ? matchOf[b] : side.size();
        s = hunk.sideEnd;
        hunks.push_back(hunk);
    }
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

// The entries of added that have no equal in kept, each entry of kept standing for one.
std::vector<Entry> Unmatched(std::vector<Entry> added, const std::vector<Entry>& kept) {
    if (kept.empty()) {
        return added;
    }
    std::unordered_multimap<std::uint64_t, std::size_t> unmatched;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        unmatched.emplace(EntryHash(kept[i]), i);
    }
    std::vector<Entry> left;
    for (Entry& entry : added) {
        const auto [first, last] = unmatched.equal_range(EntryHash(entry));
        const auto match = std::find_if(first, last, [&](const auto& candidate) {
            return SameEntry(kept[candidate.second], entry);
        });
        if (match != last) {
            unmatched.erase(match);
        } else {
            left.push_back(std::move(entry));
        }
    }
    return left;
}

}  // namespace

bool SameEntry(const Entry& a, const Entry& b) noexcept {
    return a.typeIndex == b.typeIndex && a.typeName == b.typeName && a.code() == b.code() &&
           a.values == b.values;
}

MergedEntries MergeEntries(const std::vector<Entry>& base, const std::vector<Entry>& ours,
                           const std::vector<Entry>& theirs) {
    MergedEntries merged;
    EntryNumbers numbers;
    const std::vector<std::uint32_t> baseNumbers = numbers.Of(base);
    SideHunks our{ours, Diff(baseNumbers, numbers.Of(ours))};
    SideHunks their{theirs, Diff(baseNumbers, numbers.Of(theirs))};
    std::size_t at = 0;
    while (our.Peek() != nullptr || their.Peek() != nullptr) {
        const std::size_t begin = std::min(our.NextBegin(), their.NextBegin());
        AppendRange(merged.entries, base, at, begin);
        at = begin;
        // Additions here never clash: ours first, then those of theirs that ours lack.
        std::vector<Entry> ourAddedHere;
        bool added = false;
        for (SideHunks* side : {&our, &their}) {
            const Hunk* hunk = side->Peek();
            if (hunk != nullptr && hunk->baseBegin == begin && hunk->PureAddition()) {
                std::vector<Entry> run;
                AppendRange(run, side->entries, hunk->sideBegin, hunk->sideEnd);
                if (side == &our) {
                    ourAddedHere = run;
                } else {
                    run = Unmatched(std::move(run), ourAddedHere);
                }
                std::move(run.begin(), run.end(), std::back_inserter(merged.entries));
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
        // An entry that both sides added here is kept once.
        if (!theirTouch) {
            // Only ours changed these entries; additions of theirs inside them follow.
            theirAdded = Unmatched(std::move(theirAdded), ourAdded);
            std::move(ourVersion.begin(), ourVersion.end(), std::back_inserter(merged.entries));
            std::move(theirAdded.begin(), theirAdded.end(), std::back_inserter(merged.entries));
        } else if (!ourTouch) {
            ourAdded = Unmatched(std::move(ourAdded), theirAdded);
            std::move(theirVersion.begin(), theirVersion.end(), std::back_inserter(merged.entries));
            std::move(ourAdded.begin(), ourAdded.end(), std::back_inserter(merged.entries));
        } else if (SameList(ourVersion, theirVersion)) {
            std::move(ourVersion.begin(), ourVersion.end(), std::back_inserter(merged.entries));
        } else {
            theirAdded = Unmatched(std::move(theirAdded), ourAdded);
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
    for (Entry& entry : Unmatched(theirs, ours)) {
        merged.entries.push_back(std::move(entry));
    }
    return merged;
}

}  // namespace model
