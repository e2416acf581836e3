// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>

namespace bench {

// The figures of a step paired with its floor, both timed in the same iteration so that the
// machine's drift between runs falls on both: the step's time becomes the iteration's, and the
// counters say "FLOOR_ms" (the floor's mean), "over_FLOOR" (the ratio of the pairs' sums) and
// "fastest_over_fastest" (that of the fastest of each, which a busy host disturbs least). The
// benchmark uses manual time.
class FloorPairs final {
  public:
    // A floor named as in the counters, e.g. "derivation".
    explicit FloorPairs(std::string floor) : floor_(std::move(floor)) {}

    // Counts one pair, in seconds.
    void Add(benchmark::State& state, double floor, double step) {
        floors_ += floor;
        steps_ += step;
        fastestFloor_ = std::min(fastestFloor_, floor);
        fastestStep_ = std::min(fastestStep_, step);
        state.SetIterationTime(step);
    }
    // Runs the floor, then the step, each returning whether it succeeded, and counts the pair
    // when both did.
    template <typename Floor, typename Step>
    bool Run(benchmark::State& state, Floor&& floor, Step&& step) {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        const bool floorDone = floor();
        const Clock::time_point between = Clock::now();
        const bool stepDone = step();
        const Clock::time_point end = Clock::now();
        if (!floorDone || !stepDone) {
            return false;
        }
        Add(state, std::chrono::duration<double>(between - start).count(),
            std::chrono::duration<double>(end - between).count());
        return true;
    }
    // Sets the counters from the pairs counted.
    void Report(benchmark::State& state) const {
        state.counters[floor_ + "_ms"] =
            benchmark::Counter(floors_ * 1000, benchmark::Counter::kAvgIterations);
        state.counters["over_" + floor_] = floors_ > 0 ? steps_ / floors_ : 0;
        state.counters["fastest_over_fastest"] = fastestStep_ / fastestFloor_;
    }

  private:
    std::string floor_;
    double floors_ = 0;
    double steps_ = 0;
    double fastestFloor_ = 1e9;
    double fastestStep_ = 1e9;
};

}  // namespace bench
