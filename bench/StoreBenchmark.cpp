// SPDX-License-Identifier: GPL-3.0-or-later
// SaveStore and LoadStore of safes with 1,000 to 1,000,000 entries through a real file, each
// paired in every iteration with the raw DES-CBC pass of Botan over the same bytes in the same
// direction: reading runs CBC encryption (serial), writing runs CBC decryption (all blocks in one
// call, then XOR). The raw passes also run alone.
#include <benchmark/benchmark.h>
#include <botan/block_cipher.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "BenchStores.h"
#include "FloorPairs.h"
#include "HeapCounter.h"
#include "model/EntryStore.h"
#include "model/StoreFile.h"
#include "model/TextForm.h"
#include "safe/files/AtomicFile.h"
#include "safe/files/BackupEnvironment.h"
#include "safe/forms/SafeFile.h"
#include "safe/forms/SafeFilePieces.h"
#include "safe/memory/SecretPool.h"

namespace {

using bench::Caption;
using bench::Folder;
using bench::StoreOf;

const safe::SecretText kPassword(u"correct horse battery");

// The run's environment, made once so that no timed loop pays for making it.
const safe::Environment& RunEnvironment() {
    static const safe::Environment environment = bench::RunEnvironment();
    return environment;
}

// The safe file of a store, written once.
std::filesystem::path SavedFile(std::size_t entries) {
    const std::filesystem::path path = Folder() / ("load-" + std::to_string(entries) + ".vlt");
    if (!std::filesystem::exists(path) &&
        model::SaveStore(StoreOf(entries), path, kPassword, RunEnvironment()) != 0) {
        std::abort();
    }
    return path;
}

// The cipher bytes of a safe file: everything after the header.
std::size_t CipherBytes(std::size_t entries) {
    return std::filesystem::file_size(SavedFile(entries)) - 14 - 2 * kPassword.size();
}

std::vector<std::uint8_t> Bytes(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 131 + 7);
    }
    return bytes;
}

// The bytes of a raw pass over a safe's cipher bytes: its input and its output.
struct RawBytes {
    explicit RawBytes(std::size_t entries)
        : input(Bytes(CipherBytes(entries))), output(input.size()) {}
    std::vector<std::uint8_t> input;
    std::vector<std::uint8_t> output;
};

constexpr std::uint8_t kRawKey[8] = {1, 2, 3, 4, 5, 6, 7, 8};

// Reading's direction: CBC encryption, one block after the other.
void RawCbcForward(RawBytes& bytes) {
    const std::unique_ptr<Botan::BlockCipher> des = Botan::BlockCipher::create("DES");
    des->set_key(kRawKey, sizeof kRawKey);
    std::uint8_t chain[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (std::size_t offset = 0; offset < bytes.input.size(); offset += 8) {
        for (std::size_t i = 0; i < 8; ++i) {
            chain[i] ^= bytes.input[offset + i];
        }
        des->encrypt_n(chain, chain, 1);
        std::copy(chain, chain + 8, bytes.output.begin() + static_cast<std::ptrdiff_t>(offset));
    }
    benchmark::DoNotOptimize(bytes.output.data());
    des->clear();
}

// Writing's direction: CBC decryption, all blocks deciphered in one call, then XOR.
void RawCbcInverse(RawBytes& bytes) {
    const std::size_t count = bytes.input.size();
    const std::unique_ptr<Botan::BlockCipher> des = Botan::BlockCipher::create("DES");
    des->set_key(kRawKey, sizeof kRawKey);
    des->decrypt_n(bytes.input.data(), bytes.output.data(), count / 8);
    for (std::size_t i = 0; i < 8; ++i) {
        bytes.output[i] ^= kRawKey[i];
    }
    for (std::size_t i = 8; i < count; ++i) {
        bytes.output[i] ^= bytes.input[i - 8];
    }
    benchmark::DoNotOptimize(bytes.output.data());
    des->clear();
}

void BM_RawCbcForward(benchmark::State& state) {
    RawBytes bytes(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        RawCbcForward(bytes);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.input.size()));
}

void BM_RawCbcInverse(benchmark::State& state) {
    RawBytes bytes(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        RawCbcInverse(bytes);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.input.size()));
}

// SaveStore paired with the raw inverse pass over as many bytes in each iteration (FloorPairs).
void BM_SaveStore(benchmark::State& state) {
    const auto entries = static_cast<std::size_t>(state.range(0));
    const model::EntryStore& store = StoreOf(entries);
    const std::filesystem::path path = Folder() / ("save-" + std::to_string(entries) + ".vlt");
    RawBytes bytes(entries);
    bench::FloorPairs pairs("raw_inverse");
    for (auto _ : state) {
        if (!pairs.Run(
                state,
                [&] {
                    RawCbcInverse(bytes);
                    return true;
                },
                [&] { return model::SaveStore(store, path, kPassword, RunEnvironment()) == 0; })) {
            state.SkipWithError("SaveStore failed");
            break;
        }
    }
    pairs.Report(state);
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(path));
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["file_bytes"] = static_cast<double>(size);
}

// The save's parts: the text form's measure, then the file written on a given number of threads
// (the save itself takes up to four, one per core).
void BM_SaveThreads(benchmark::State& state) {
    const model::EntryStore& store = StoreOf(static_cast<std::size_t>(state.range(0)));
    const auto threads = static_cast<unsigned>(state.range(1));
    const std::filesystem::path path =
        Folder() / ("threads-" + std::to_string(state.range(0)) + ".vlt");
    for (auto _ : state) {
        model::StoreText text;
        if (text.Prepare(store) != 0 || safe::WriteSafeFile(path, text, kPassword.view(), true,
                                                            RunEnvironment(), threads) != 0) {
            state.SkipWithError("WriteSafeFile failed");
            break;
        }
    }
}

// The disk's part of a save: the same number of bytes written and synced, with nothing else.
void BM_DurableWrite(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes(
        std::filesystem::file_size(SavedFile(static_cast<std::size_t>(state.range(0)))), 0x5A);
    const std::filesystem::path path =
        Folder() / ("durable-" + std::to_string(state.range(0)) + ".bin");
    for (auto _ : state) {
        safe::AtomicFile file;
        if (file.Open(path) != 0 || file.Write(bytes.data(), bytes.size()) != 0 ||
            file.Commit() != 0) {
            state.SkipWithError("the write failed");
            break;
        }
    }
}

// LoadStore paired with the raw forward pass over as many bytes in each iteration (FloorPairs).
void BM_LoadStore(benchmark::State& state) {
    const auto entries = static_cast<std::size_t>(state.range(0));
    const std::filesystem::path path = SavedFile(entries);
    model::EntryStore store;
    store.BuildDefaultTypes(&Caption);
    safe::SecretText password;
    RawBytes bytes(entries);
    bench::FloorPairs pairs("raw_forward");
    for (auto _ : state) {
        if (!pairs.Run(
                state,
                [&] {
                    RawCbcForward(bytes);
                    return true;
                },
                [&] {
                    return model::LoadStore(store, path, password, RunEnvironment()) == 0 &&
                           store.EntryCount() == entries;
                })) {
            state.SkipWithError("LoadStore failed");
            break;
        }
    }
    pairs.Report(state);
    // The heap while loading into a fresh store: the peak above the start, and what stays.
    model::EntryStore fresh;
    fresh.BuildDefaultTypes(&Caption);
    const std::size_t before = bench::LiveHeapBytes();
    const std::size_t poolBefore = safe::SecretPoolUsage().blockBytes;
    bench::ResetPeak();
    if (model::LoadStore(fresh, path, password, RunEnvironment()) != 0) {
        state.SkipWithError("LoadStore failed");
    }
    const auto size = static_cast<double>(std::filesystem::file_size(path));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
    state.counters["file_bytes"] = size;
    state.counters["heap_peak_per_file_byte"] =
        static_cast<double>(bench::PeakHeapBytes() - before) / size;
    state.counters["heap_kept_per_file_byte"] =
        static_cast<double>(bench::LiveHeapBytes() - before) / size;
    // The values and codes live in the secrets' pool, beside the heap.
    state.counters["pool_kept_per_file_byte"] =
        static_cast<double>(safe::SecretPoolUsage().blockBytes - poolBefore) / size;
}

// The file's side of a load alone: backup copy, reading and deciphering, each piece dropped.
void BM_ReadSafeFileInPieces(benchmark::State& state) {
    const std::filesystem::path path = SavedFile(static_cast<std::size_t>(state.range(0)));
    safe::SecretText password;
    for (auto _ : state) {
        std::size_t units = 0;
        if (safe::ReadSafeFileInPieces(
                path, password,
                [&units](std::u16string_view piece) {
                    units += piece.size();
                    return true;
                },
                RunEnvironment()) != 0) {
            state.SkipWithError("ReadSafeFileInPieces failed");
            break;
        }
        benchmark::DoNotOptimize(units);
    }
}

// Every size up to a million entries, so that anything growing faster than the file shows.
void Sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_RawCbcForward)->Apply(Sizes);
BENCHMARK(BM_ReadSafeFileInPieces)->Apply(Sizes);
BENCHMARK(BM_LoadStore)->Apply(Sizes)->UseManualTime();
BENCHMARK(BM_RawCbcInverse)->Apply(Sizes);
BENCHMARK(BM_DurableWrite)->Apply(Sizes);
BENCHMARK(BM_SaveStore)->Apply(Sizes)->UseManualTime();
BENCHMARK(BM_SaveThreads)
    ->ArgNames({"entries", "threads"})
    ->ArgsProduct({{10000, 100000}, {1, 2, 4}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
