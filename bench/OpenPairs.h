// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>

namespace bench {

// The figures of opens paired with a key derivation alone: each pair is added as it is timed,
// the open's time becomes the iteration's, and the counters say "derivation_ms" (the mean),
// "over_derivation" (the ratio of the pairs' sums) and "fastest_over_fastest" (that of the
// fastest of each, which a busy host disturbs least).
class OpenPairs final {
  public:
    // Counts one pair, in seconds.
    void Add(benchmark::State& state, double derivation, double open) {
        derivations_ += derivation;
        opens_ += open;
        fastestDerivation_ = std::min(fastestDerivation_, derivation);
        fastestOpen_ = std::min(fastestOpen_, open);
        state.SetIterationTime(open);
    }
    // Sets the counters from the pairs counted.
    void Report(benchmark::State& state) const {
        state.counters["derivation_ms"] =
            benchmark::Counter(derivations_ * 1000, benchmark::Counter::kAvgIterations);
        state.counters["over_derivation"] = derivations_ > 0 ? opens_ / derivations_ : 0;
        state.counters["fastest_over_fastest"] = fastestOpen_ / fastestDerivation_;
    }

  private:
    double derivations_ = 0;
    double opens_ = 0;
    double fastestDerivation_ = 1e9;
    double fastestOpen_ = 1e9;
};

}  // namespace bench
