// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes as a strong safe file to its reader and to the store loader. The first
// byte chooses how: even, the rest is the file as it is; odd, the rest gets a header checksum
// that fits (and a cheap cost where the cost is sane), so that the checks behind the checksum,
// the key check and the framing are reached too. No input can pass the tag, and none pretends to.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzFolder.h"
#include "model/EntryStore.h"
#include "model/StoreFile.h"
#include "safe/ciphers/StrongCrypto.h"
#include "safe/forms/StrongSafeFile.h"

namespace {

constexpr std::size_t kHeaderSize = 136;
constexpr std::size_t kPassesAt = 12;
constexpr std::size_t kMemoryAt = 16;
constexpr std::size_t kDigestAt = 104;
// A sane cost above these would make one input take seconds; it is folded below them.
constexpr std::uint64_t kCheapestPasses = 2;
constexpr std::uint64_t kCheapestMemory = 64 * 1024;

std::uint64_t Get(const std::vector<std::uint8_t>& file, std::size_t at, std::size_t size) {
    std::uint64_t value = 0;
    for (std::size_t i = size; i > 0; --i) {
        value = (value << 8) | file[at + i - 1];
    }
    return value;
}

void Put(std::vector<std::uint8_t>& file, std::size_t at, std::size_t size, std::uint64_t value) {
    for (std::size_t i = 0; i < size; ++i) {
        file[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

void FitHeader(std::vector<std::uint8_t>& file) {
    if (file.size() < kHeaderSize) {
        return;
    }
    safe::KeyCost cost{Get(file, kPassesAt, 4), Get(file, kMemoryAt, 8)};
    if (safe::IsSaneKeyCost(cost) &&
        (cost.passes > kCheapestPasses || cost.memoryBytes > kCheapestMemory)) {
        cost.passes = 1 + cost.passes % kCheapestPasses;
        cost.memoryBytes = safe::MinimalKeyCost().memoryBytes + cost.memoryBytes % kCheapestMemory;
        Put(file, kPassesAt, 4, cost.passes);
        Put(file, kMemoryAt, 8, cost.memoryBytes);
    }
    safe::DigestBytes(std::span(file).first(kDigestAt),
                      std::span(file).subspan<kDigestAt, safe::kStrongDigestSize>());
}

model::EntryStore& Store() {
    static model::EntryStore store = [] {
        model::EntryStore made;
        made.BuildDefaultTypes([](int number) { return std::u16string(1, char16_t(number % 97)); });
        return made;
    }();
    return store;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    std::vector<std::uint8_t> file(data + 1, data + size);
    if (data[0] % 2 == 1) {
        FitHeader(file);
    }
    const std::filesystem::path path = fuzzing::WriteInput(file.data(), file.size());
    const safe::Environment& environment = fuzzing::FuzzEnvironment();
    safe::SecretText text;
    const int read = safe::ReadStrongSafeFile(path, u"pw", text, {}, environment);
    if (read < safe::kStrongNewerVersion || read > safe::kStrongOk ||
        (read != safe::kStrongOk && !text.empty())) {
        std::abort();
    }
    model::EntryStore& store = Store();
    const int loaded = model::LoadStrongStore(store, path, u"pw", environment);
    if (loaded != read && !(read == safe::kStrongOk && loaded == safe::kStrongDamagedBody)) {
        std::abort();
    }
    if (loaded != safe::kStrongOk && loaded != safe::kStrongDamagedBody &&
        store.EntryCount() != 0) {
        std::abort();
    }
    return 0;
}
