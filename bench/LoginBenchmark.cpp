// SPDX-License-Identifier: GPL-3.0-or-later
// A protected legacy safe of up to 1,000,000 entries: the time from the start of the opening to
// the first password prompt, beside the whole opening (the prompt answered at once), which is
// what came before the prompt when the body was read first.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "BenchStores.h"
#include "model/SafeDocument.h"

namespace {

using bench::ProtectedSafeOf;
using bench::StoreOf;

// Times each opening from its start to the prompt (answered: to its end); the list of the
// opening before is let go outside the time.
void TimeOpenings(benchmark::State& state, bool answer, model::SafeResult expected) {
    const auto entries = static_cast<std::size_t>(state.range(0));
    const std::filesystem::path path = ProtectedSafeOf(entries);
    model::SafeDocument document;
    document.store() = StoreOf(entries);
    document.store().Clear();
    std::chrono::steady_clock::time_point asked;
    model::OpenOptions options;
    options.askSecret = [&](const model::SecretRequest&, safe::SecretText& secret) {
        asked = std::chrono::steady_clock::now();
        if (answer) {
            secret = bench::ProtectedPassword();
        }
        return answer;
    };
    for (auto _ : state) {
        document.Close();
        const auto start = std::chrono::steady_clock::now();
        if (document.Open(path, options) != expected) {
            state.SkipWithError("the opening failed");
            break;
        }
        const auto end = answer ? std::chrono::steady_clock::now() : asked;
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

void BM_OpenToLogin(benchmark::State& state) {
    TimeOpenings(state, false, model::SafeResult::kCancelled);
}

void BM_OpenWhole(benchmark::State& state) {
    TimeOpenings(state, true, model::SafeResult::kOpened);
}

// A few openings each: every one reads the whole file, whatever part of it is timed.
void Sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(100000)->Arg(1000000)->Iterations(3)->UseManualTime()->Unit(
        benchmark::kMillisecond);
}

BENCHMARK(BM_OpenToLogin)->Apply(Sizes);
BENCHMARK(BM_OpenWhole)->Apply(Sizes);

}  // namespace
