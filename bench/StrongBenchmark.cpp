// SPDX-License-Identifier: GPL-3.0-or-later
// SaveStrongStore and LoadStrongStore of safes with 1,000 to 100,000 entries, beside their parts
// and floors: the key derivation (at the cheapest and at the MODERATE cost, the floor of an
// opening), the derivation, seal and durable write one after the other (the floor of a save), the
// raw XChaCha20-Poly1305 pass of libsodium over the same bytes, the file's side alone
// (ReadStrongSafeFile and WriteStrongSafeFile), the parse of the text on one thread and in parts,
// and the open and the save paired with the derivation in each iteration. Most safes here are
// written with the cheapest cost, so that what the strong form adds beyond the key derivation
// shows.
#include <benchmark/benchmark.h>
#include <sodium.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "BenchStores.h"
#include "FloorPairs.h"
#include "model/EntryStore.h"
#include "model/StoreFile.h"
#include "model/TextForm.h"
#include "safe/ciphers/StrongCrypto.h"
#include "safe/files/AtomicFile.h"
#include "safe/forms/StrongSafeFile.h"

namespace {

constexpr std::u16string_view kPassword = u"correct horse battery";

// The run's environment, in which new strong files get the cheapest cost, or libsodium's
// MODERATE one.
safe::Environment Keys(bool moderate = false) {
    return bench::RunEnvironment(moderate ? safe::ModerateKeyCost() : safe::MinimalKeyCost());
}

// The strong file of a store, written once.
std::filesystem::path StrongFile(std::size_t entries, bool moderate = false) {
    const std::filesystem::path path = bench::Folder() / ("strong-load-" + std::to_string(entries) +
                                                          (moderate ? "-moderate" : "") + ".vlt");
    if (!std::filesystem::exists(path) &&
        model::SaveStrongStore(bench::StoreOf(entries), path, kPassword, Keys(moderate)) != 0) {
        std::abort();
    }
    return path;
}

// The text form of a store, as the strong file holds it.
const safe::SecretText& TextOf(std::size_t entries) {
    static std::map<std::size_t, safe::SecretText> texts;
    auto found = texts.find(entries);
    if (found == texts.end()) {
        safe::SecretText text;
        if (safe::ReadStrongSafeFile(StrongFile(entries), kPassword, text, {}, Keys()) !=
            safe::kStrongOk) {
            std::abort();
        }
        found = texts.emplace(entries, std::move(text)).first;
    }
    return found->second;
}

void BM_StrongKeyDerivation(benchmark::State& state) {
    const safe::KeyCost cost =
        state.range(0) == 0 ? safe::MinimalKeyCost() : safe::ModerateKeyCost();
    const std::array<std::uint8_t, safe::kStrongSaltSize> salt{1, 2, 3};
    const std::vector<std::uint8_t> password(2 * kPassword.size(), 0x61);
    std::array<std::uint8_t, safe::kStrongKeySize> key{};
    for (auto _ : state) {
        if (safe::DeriveKeyBytes(password, salt, cost, key) != 0) {
            state.SkipWithError("DeriveKeyBytes failed");
            break;
        }
        benchmark::DoNotOptimize(key.data());
    }
    state.counters["passes"] = static_cast<double>(cost.passes);
    state.counters["memory_MiB"] = static_cast<double>(cost.memoryBytes) / (1024 * 1024);
}

// The bytes of a store's text, sealed once with a fixed key, for the raw passes.
struct Sealed {
    std::vector<std::uint8_t> plain;
    std::vector<std::uint8_t> sealed;
    std::array<std::uint8_t, 32> key{};
    std::array<std::uint8_t, 24> nonce{};
    std::array<std::uint8_t, 136> header{};
};

Sealed SealedText(std::size_t entries) {
    const safe::SecretText& text = TextOf(entries);
    Sealed result;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    result.plain.assign(bytes, bytes + 2 * text.size());
    result.sealed.resize(result.plain.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES);
    result.key.fill(7);
    result.nonce.fill(9);
    crypto_aead_xchacha20poly1305_ietf_encrypt_detached(
        result.sealed.data(), result.sealed.data() + result.plain.size(), nullptr,
        result.plain.data(), result.plain.size(), result.header.data(), result.header.size(),
        nullptr, result.nonce.data(), result.key.data());
    return result;
}

// Opening's pass: the tag checked, then the bytes deciphered.
void BM_RawXChaCha20Poly1305Open(benchmark::State& state) {
    Sealed sealed = SealedText(static_cast<std::size_t>(state.range(0)));
    std::vector<std::uint8_t> out(sealed.plain.size());
    for (auto _ : state) {
        if (crypto_aead_xchacha20poly1305_ietf_decrypt_detached(
                out.data(), nullptr, sealed.sealed.data(), sealed.plain.size(),
                sealed.sealed.data() + sealed.plain.size(), sealed.header.data(),
                sealed.header.size(), sealed.nonce.data(), sealed.key.data()) != 0) {
            state.SkipWithError("the tag failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(out.size()));
}

// Saving's pass: the bytes enciphered and the tag made.
void BM_RawXChaCha20Poly1305Seal(benchmark::State& state) {
    Sealed sealed = SealedText(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        crypto_aead_xchacha20poly1305_ietf_encrypt_detached(
            sealed.sealed.data(), sealed.sealed.data() + sealed.plain.size(), nullptr,
            sealed.plain.data(), sealed.plain.size(), sealed.header.data(), sealed.header.size(),
            nullptr, sealed.nonce.data(), sealed.key.data());
        benchmark::DoNotOptimize(sealed.sealed.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(sealed.plain.size()));
}

// The parse of the text form into entries, as both loads run it.
void BM_ParseStoreText(benchmark::State& state) {
    const safe::SecretText& text = TextOf(static_cast<std::size_t>(state.range(0)));
    const auto threads = static_cast<unsigned>(state.range(1));
    model::EntryStore store;
    store.BuildDefaultTypes(&bench::Caption);
    for (auto _ : state) {
        // A load lets the old list go beside the parse.
        state.PauseTiming();
        store.Clear();
        state.ResumeTiming();
        if (model::ParseStoreText(store, text.view(), threads) != 0) {
            state.SkipWithError("ParseStoreText failed");
            break;
        }
    }
}

// The file's side of opening alone: the backup copy, reading, key derivation, tag and deciphering.
void BM_ReadStrongSafeFile(benchmark::State& state) {
    const std::filesystem::path path =
        StrongFile(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
    safe::SecretText text;
    const safe::Environment environment = Keys();
    for (auto _ : state) {
        if (safe::ReadStrongSafeFile(path, kPassword, text, {}, environment) != safe::kStrongOk) {
            state.SkipWithError("ReadStrongSafeFile failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(2 * text.size()));
}

// The file's side of saving alone: key derivation, sealing, the backup copy and the atomic write.
void BM_WriteStrongSafeFile(benchmark::State& state) {
    const safe::SecretText& text = TextOf(static_cast<std::size_t>(state.range(0)));
    const std::filesystem::path path =
        bench::Folder() / ("strong-write-" + std::to_string(state.range(0)) + ".vlt");
    const safe::Environment environment = Keys(state.range(1) != 0);
    for (auto _ : state) {
        if (safe::WriteStrongSafeFile(path, text.view(), kPassword, environment) != 0) {
            state.SkipWithError("WriteStrongSafeFile failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(2 * text.size()));
}

void BM_LoadStrongStore(benchmark::State& state) {
    const auto entries = static_cast<std::size_t>(state.range(0));
    const std::filesystem::path path = StrongFile(entries, state.range(1) != 0);
    model::EntryStore store;
    store.BuildDefaultTypes(&bench::Caption);
    const safe::Environment environment = Keys();
    for (auto _ : state) {
        if (model::LoadStrongStore(store, path, kPassword, environment) != safe::kStrongOk ||
            store.EntryCount() != entries) {
            state.SkipWithError("LoadStrongStore failed");
            break;
        }
    }
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(path));
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["file_bytes"] = static_cast<double>(size);
}

void BM_SaveStrongStore(benchmark::State& state) {
    const auto entries = static_cast<std::size_t>(state.range(0));
    const model::EntryStore& store = bench::StoreOf(entries);
    const std::filesystem::path path =
        bench::Folder() / ("strong-save-" + std::to_string(entries) + ".vlt");
    const safe::Environment environment = Keys(state.range(1) != 0);
    for (auto _ : state) {
        if (model::SaveStrongStore(store, path, kPassword, environment) != 0) {
            state.SkipWithError("SaveStrongStore failed");
            break;
        }
    }
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(path));
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["file_bytes"] = static_cast<double>(size);
}

// The key derivation at the MODERATE cost alone, the floor of every strong open and save.
bool DeriveModerateKey() {
    const std::array<std::uint8_t, safe::kStrongSaltSize> salt{1, 2, 3};
    const std::vector<std::uint8_t> password(2 * kPassword.size(), 0x61);
    std::array<std::uint8_t, safe::kStrongKeySize> key{};
    const bool derived = safe::DeriveKeyBytes(password, salt, safe::ModerateKeyCost(), key) == 0;
    benchmark::DoNotOptimize(key.data());
    return derived;
}

// A strong open against its floor, the key derivation at the same cost, in pairs: each iteration
// derives a key alone, then loads the safe. The figures are those of FloorPairs.
void BM_StrongOpenOverDerivation(benchmark::State& state) {
    const auto entries = static_cast<std::size_t>(state.range(0));
    const std::filesystem::path path = StrongFile(entries, true);
    model::EntryStore store;
    store.BuildDefaultTypes(&bench::Caption);
    bench::FloorPairs pairs("derivation");
    const safe::Environment environment = Keys();
    for (auto _ : state) {
        if (!pairs.Run(state, DeriveModerateKey, [&] {
                return model::LoadStrongStore(store, path, kPassword, environment) ==
                           safe::kStrongOk &&
                       store.EntryCount() == entries;
            })) {
            state.SkipWithError("a derivation or a load failed");
            break;
        }
    }
    pairs.Report(state);
}

// A strong save against the key derivation at the same cost, in pairs as the open's.
void BM_StrongSaveOverDerivation(benchmark::State& state) {
    const auto entries = static_cast<std::size_t>(state.range(0));
    const model::EntryStore& store = bench::StoreOf(entries);
    const std::filesystem::path path =
        bench::Folder() / ("strong-save-pairs-" + std::to_string(entries) + ".vlt");
    const safe::Environment environment = Keys(true);
    bench::FloorPairs pairs("derivation");
    for (auto _ : state) {
        if (!pairs.Run(state, DeriveModerateKey, [&] {
                return model::SaveStrongStore(store, path, kPassword, environment) == 0;
            })) {
            state.SkipWithError("a derivation or a save failed");
            break;
        }
    }
    pairs.Report(state);
}

// The yardstick of a strong save: the key derived at the MODERATE cost, then the text sealed and
// written durably, one after the other, each alone.
void BM_StrongSaveFloor(benchmark::State& state) {
    Sealed sealed = SealedText(static_cast<std::size_t>(state.range(0)));
    const std::array<std::uint8_t, safe::kStrongSaltSize> salt{1, 2, 3};
    const std::vector<std::uint8_t> password(2 * kPassword.size(), 0x61);
    std::array<std::uint8_t, safe::kStrongKeySize> key{};
    const std::filesystem::path path =
        bench::Folder() / ("strong-floor-" + std::to_string(state.range(0)) + ".bin");
    for (auto _ : state) {
        safe::AtomicFile file;
        if (safe::DeriveKeyBytes(password, salt, safe::ModerateKeyCost(), key) != 0 ||
            crypto_aead_xchacha20poly1305_ietf_encrypt_detached(
                sealed.sealed.data(), sealed.sealed.data() + sealed.plain.size(), nullptr,
                sealed.plain.data(), sealed.plain.size(), sealed.header.data(),
                sealed.header.size(), nullptr, sealed.nonce.data(), key.data()) != 0 ||
            file.Open(path) != 0 || file.Write(sealed.header.data(), sealed.header.size()) != 0 ||
            file.Write(sealed.sealed.data(), sealed.sealed.size()) != 0 || file.Commit() != 0) {
            state.SkipWithError("the floor's steps failed");
            break;
        }
    }
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}

// Every size at the cheapest cost, and the smallest and the largest at the MODERATE one, where
// the backup copy is made while the key is derived.
void SizesAndCosts(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"entries", "moderate"});
    for (const std::int64_t entries : {1000, 10000, 100000}) {
        benchmark->Args({entries, 0});
    }
    benchmark->Args({1000, 1})->Args({100000, 1})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_StrongKeyDerivation)
    ->ArgName("moderate")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawXChaCha20Poly1305Open)->Apply(Sizes);
BENCHMARK(BM_ReadStrongSafeFile)->Apply(SizesAndCosts);
BENCHMARK(BM_ParseStoreText)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
    ->ArgNames({"entries", "threads"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadStrongStore)->Apply(SizesAndCosts);
BENCHMARK(BM_RawXChaCha20Poly1305Seal)->Apply(Sizes);
BENCHMARK(BM_WriteStrongSafeFile)->Apply(SizesAndCosts);
BENCHMARK(BM_SaveStrongStore)->Apply(SizesAndCosts);
BENCHMARK(BM_StrongOpenOverDerivation)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrongSaveOverDerivation)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrongSaveFloor)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
