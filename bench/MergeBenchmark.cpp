// SPDX-License-Identifier: GPL-3.0-or-later
// The position merge of a legacy safe's entries with 10,000 and 100,000 entries: one side
// removes an entry near the middle while the other edits the first and the last, and one side
// reversed throughout (every entry moved) against an addition.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "BenchStores.h"
#include "model/Entry.h"
#include "model/SafeMerge.h"

namespace {

using bench::StoreOf;
using model::Entry;

void BM_MergeFarApartChanges(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const std::vector<Entry>& base = StoreOf(count).entries();
    std::vector<Entry> ours = base;
    ours.erase(ours.begin() + static_cast<std::ptrdiff_t>(count / 2));
    std::vector<Entry> theirs = base;
    theirs.front().values.Set(0, u"first, edited");
    theirs.back().values.Set(0, u"last, edited");
    for (auto _ : state) {
        model::MergedEntries merged = model::MergeEntries(base, ours, theirs);
        if (merged.entries.size() != count - 1 || merged.conflictPairs != 0) {
            state.SkipWithError("the merge lost or doubled entries");
            break;
        }
        benchmark::DoNotOptimize(merged);
    }
}

void BM_MergeReversedList(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const std::vector<Entry>& base = StoreOf(count).entries();
    const std::vector<Entry> theirs(base.rbegin(), base.rend());
    std::vector<Entry> ours = base;
    ours.push_back(base.front());
    ours.back().values.Set(0, u"added");
    for (auto _ : state) {
        model::MergedEntries merged = model::MergeEntries(base, ours, theirs);
        benchmark::DoNotOptimize(merged);
    }
}

BENCHMARK(BM_MergeFarApartChanges)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeReversedList)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
