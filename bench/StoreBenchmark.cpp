// SaveStore and LoadStore of safes with 1,000 to 100,000 entries through a real file, beside the
// raw DES-CBC pass of Botan over the same bytes in the same direction: reading runs CBC
// encryption (serial), writing runs CBC decryption (all blocks in one call, then XOR).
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

#include "HeapCounter.h"
#include "model/EntryStore.h"
#include "model/TextForm.h"
#include "safe/BackupEnvironment.h"

namespace {

// Captions of a realistic length, as a pack would have them.
std::u16string Caption(int number) {
    static const char16_t* const kCaptions[] = {
        u"Title", u"User name", u"Password",    u"Web address", u"Notes",
        u"PIN",   u"Number",    u"Valid until", u"Provider",    u"E-mail"};
    if (number == 34070 || number == 34074 || number == 34080 || number == 34088 ||
        number == 34095 || number == 34102 || number == 34105 || number == 34111) {
        return u"Type " + std::u16string(1, static_cast<char16_t>(u'A' + number % 26));
    }
    return kCaptions[number % 10];
}

// A fixed pseudo-random sequence, so that every run measures the same safe.
class Sequence {
  public:
    std::uint32_t Next() {
        state_ = state_ * 1664525U + 1013904223U;
        return state_ >> 8;
    }
    std::u16string Text(std::size_t shortest, std::size_t longest) {
        const std::size_t length = shortest + Next() % (longest - shortest + 1);
        std::u16string text;
        text.reserve(length);
        for (std::size_t i = 0; i < length; ++i) {
            text.push_back(static_cast<char16_t>(u'a' + Next() % 26));
        }
        return text;
    }

  private:
    std::uint32_t state_ = 12345;
};

// Field lengths: a title, a user name, a password, then addresses, numbers and notes.
std::u16string FieldValue(Sequence& sequence, std::size_t field) {
    switch (field) {
        case 0:
            return sequence.Text(8, 28);
        case 1:
            return sequence.Text(6, 20);
        case 2:
            return sequence.Text(12, 24);
        case 3:
            return sequence.Text(15, 45);
        default:
            return sequence.Next() % 3 == 0 ? std::u16string() : sequence.Text(4, 60);
    }
}

model::EntryStore MakeStore(std::size_t entries) {
    model::EntryStore store;
    store.BuildDefaultTypes(&Caption);
    Sequence sequence;
    for (std::size_t i = 0; i < entries; ++i) {
        model::Entry entry = store.MakeEntry(sequence.Next() % store.TypeCount());
        for (std::size_t field = 0; field < entry.values.size(); ++field) {
            entry.values[field].assign(FieldValue(sequence, field));
        }
        if (sequence.Next() % 20 == 0) {
            entry.code.assign(sequence.Text(4, 8));
        }
        store.Append(std::move(entry));
    }
    return store;
}

// One folder for the whole run; it is also the documents folder, so backup copies are made.
const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "varnholt-bench.XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        safe::SetDocumentsFolder(pattern);
        std::atexit([] {
            std::error_code error;
            std::filesystem::remove_all(Folder(), error);
        });
        return std::filesystem::path(pattern);
    }();
    return folder;
}

const model::EntryStore& StoreOf(std::size_t entries) {
    static std::map<std::size_t, model::EntryStore> stores;
    auto found = stores.find(entries);
    if (found == stores.end()) {
        found = stores.emplace(entries, MakeStore(entries)).first;
    }
    return found->second;
}

const safe::SecretText kPassword(u"correct horse battery");

// The safe file of a store, written once.
std::filesystem::path SavedFile(std::size_t entries) {
    const std::filesystem::path path = Folder() / ("load-" + std::to_string(entries) + ".vlt");
    if (!std::filesystem::exists(path) &&
        model::SaveStore(StoreOf(entries), path, kPassword) != 0) {
        std::abort();
    }
    return path;
}

// The cipher bytes of a safe file: everything after the header.
std::size_t CipherBytes(std::size_t entries) {
    return std::filesystem::file_size(SavedFile(entries)) - 14 - 2 * kPassword.size();
}

void BM_SaveStore(benchmark::State& state) {
    const auto entries = static_cast<std::size_t>(state.range(0));
    const model::EntryStore& store = StoreOf(entries);
    const std::filesystem::path path = Folder() / ("save-" + std::to_string(entries) + ".vlt");
    for (auto _ : state) {
        if (model::SaveStore(store, path, kPassword) != 0) {
            state.SkipWithError("SaveStore failed");
            break;
        }
    }
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(path));
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["file_bytes"] = static_cast<double>(size);
}

void BM_LoadStore(benchmark::State& state) {
    const auto entries = static_cast<std::size_t>(state.range(0));
    const std::filesystem::path path = SavedFile(entries);
    model::EntryStore store;
    store.BuildDefaultTypes(&Caption);
    safe::SecretText password;
    for (auto _ : state) {
        if (model::LoadStore(store, path, password) != 0 || store.EntryCount() != entries) {
            state.SkipWithError("LoadStore failed");
            break;
        }
    }
    // The heap while loading into a fresh store: the peak above the start, and what stays.
    model::EntryStore fresh;
    fresh.BuildDefaultTypes(&Caption);
    const std::size_t before = bench::LiveHeapBytes();
    bench::ResetPeak();
    if (model::LoadStore(fresh, path, password) != 0) {
        state.SkipWithError("LoadStore failed");
    }
    const auto size = static_cast<double>(std::filesystem::file_size(path));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
    state.counters["file_bytes"] = size;
    state.counters["heap_peak_per_file_byte"] =
        static_cast<double>(bench::PeakHeapBytes() - before) / size;
    state.counters["heap_kept_per_file_byte"] =
        static_cast<double>(bench::LiveHeapBytes() - before) / size;
}

std::vector<std::uint8_t> Bytes(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 131 + 7);
    }
    return bytes;
}

// Reading's direction: CBC encryption, one block after the other.
void BM_RawCbcForward(benchmark::State& state) {
    const std::size_t count = CipherBytes(static_cast<std::size_t>(state.range(0)));
    const std::vector<std::uint8_t> input = Bytes(count);
    std::vector<std::uint8_t> output(count);
    const std::uint8_t key[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (auto _ : state) {
        const std::unique_ptr<Botan::BlockCipher> des = Botan::BlockCipher::create("DES");
        des->set_key(key, sizeof key);
        std::uint8_t chain[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        for (std::size_t offset = 0; offset < count; offset += 8) {
            for (std::size_t i = 0; i < 8; ++i) {
                chain[i] ^= input[offset + i];
            }
            des->encrypt_n(chain, chain, 1);
            std::copy(chain, chain + 8, output.begin() + static_cast<std::ptrdiff_t>(offset));
        }
        benchmark::DoNotOptimize(output.data());
        des->clear();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(count));
}

// Writing's direction: CBC decryption, all blocks deciphered in one call, then XOR.
void BM_RawCbcInverse(benchmark::State& state) {
    const std::size_t count = CipherBytes(static_cast<std::size_t>(state.range(0)));
    const std::vector<std::uint8_t> input = Bytes(count);
    std::vector<std::uint8_t> output(count);
    const std::uint8_t key[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (auto _ : state) {
        const std::unique_ptr<Botan::BlockCipher> des = Botan::BlockCipher::create("DES");
        des->set_key(key, sizeof key);
        des->decrypt_n(input.data(), output.data(), count / 8);
        for (std::size_t i = 0; i < 8; ++i) {
            output[i] ^= key[i];
        }
        for (std::size_t i = 8; i < count; ++i) {
            output[i] ^= input[i - 8];
        }
        benchmark::DoNotOptimize(output.data());
        des->clear();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(count));
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_RawCbcForward)->Apply(Sizes);
BENCHMARK(BM_LoadStore)->Apply(Sizes);
BENCHMARK(BM_RawCbcInverse)->Apply(Sizes);
BENCHMARK(BM_SaveStore)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
