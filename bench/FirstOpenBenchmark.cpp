// SPDX-License-Identifier: GPL-3.0-or-later
// A strong safe's first open in a process, as the program's start makes it: against the key
// derivation at the same cost, in pairs. Each iteration runs in a child forked from a parent
// that never holds a secret, so that the secrets' pool starts empty, as it does in the program;
// in bench_store a load reuses the pool's memory that the one before gave back.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "BenchStores.h"
#include "FloorPairs.h"
#include "model/EntryStore.h"
#include "model/StoreFile.h"
#include "safe/ciphers/StrongCrypto.h"
#include "safe/forms/StrongSafeFile.h"

namespace {

constexpr std::u16string_view kPassword = u"correct horse battery";

// Runs work in a child and gives back the count figures it wrote, or nothing when it failed.
// The child leaves with _exit, so that the run folder's removal at exit stays the parent's.
template <typename Work>
std::optional<std::vector<double>> InChild(std::size_t count, Work work) {
    std::array<int, 2> pipe{};
    if (::pipe(pipe.data()) != 0) {
        return std::nullopt;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        std::vector<double> figures(count);
        const bool done = work(figures);
        const auto bytes = static_cast<ssize_t>(figures.size() * sizeof(double));
        ::_exit(done && ::write(pipe[1], figures.data(), static_cast<std::size_t>(bytes)) == bytes
                    ? 0
                    : 1);
    }
    ::close(pipe[1]);
    std::vector<double> figures(count);
    const auto bytes = static_cast<ssize_t>(figures.size() * sizeof(double));
    const bool read =
        child > 0 && ::read(pipe[0], figures.data(), figures.size() * sizeof(double)) == bytes;
    ::close(pipe[0]);
    int status = 0;
    const bool exited = child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
                        WEXITSTATUS(status) == 0;
    if (!read || !exited) {
        return std::nullopt;
    }
    return figures;
}

// The MODERATE strong file of a store, written once by a child.
std::filesystem::path StrongFile(std::size_t entries) {
    const std::filesystem::path path =
        bench::Folder() / ("first-open-" + std::to_string(entries) + ".vlt");
    if (!std::filesystem::exists(path) && !InChild(0, [&](std::vector<double>&) {
            return model::SaveStrongStore(bench::StoreOf(entries), path, kPassword,
                                          bench::RunEnvironment(safe::ModerateKeyCost())) == 0;
        })) {
        std::abort();
    }
    return path;
}

double Seconds(std::chrono::steady_clock::time_point from,
               std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// The figures are those of FloorPairs.
void BM_StrongFirstOpenOverDerivation(benchmark::State& state) {
    const auto entries = static_cast<std::size_t>(state.range(0));
    const std::filesystem::path path = StrongFile(entries);
    bench::FloorPairs pairs("derivation");
    for (auto _ : state) {
        const std::optional<std::vector<double>> figures =
            InChild(2, [&](std::vector<double>& out) {
                const std::array<std::uint8_t, safe::kStrongSaltSize> salt{1, 2, 3};
                const std::vector<std::uint8_t> password(2 * kPassword.size(), 0x61);
                std::array<std::uint8_t, safe::kStrongKeySize> key{};
                model::EntryStore store;
                store.BuildDefaultTypes(&bench::Caption);
                // The process's first derivation pays for faulting in what the others reuse;
                // the secrets' pool is not touched by it.
                const safe::Environment environment = bench::RunEnvironment();
                const int warmed =
                    safe::DeriveKeyBytes(password, salt, safe::ModerateKeyCost(), key);
                const auto start = std::chrono::steady_clock::now();
                const int derived =
                    safe::DeriveKeyBytes(password, salt, safe::ModerateKeyCost(), key);
                const auto between = std::chrono::steady_clock::now();
                const int loaded = model::LoadStrongStore(store, path, kPassword, environment);
                const auto end = std::chrono::steady_clock::now();
                out = {Seconds(start, between), Seconds(between, end)};
                return warmed == 0 && derived == 0 && loaded == safe::kStrongOk &&
                       store.EntryCount() == entries;
            });
        if (!figures) {
            state.SkipWithError("a derivation or a load failed");
            break;
        }
        pairs.Add(state, (*figures)[0], (*figures)[1]);
    }
    pairs.Report(state);
}

BENCHMARK(BM_StrongFirstOpenOverDerivation)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
