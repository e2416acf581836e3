// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/EntryValues.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

#include "safe/memory/Secret.h"
#include "safe/memory/SecretPool.h"

namespace model {
namespace {

// Bytes of a block of count values with units units in all.
std::size_t BlockBytes(std::size_t count, std::size_t units) {
    return (1 + count) * sizeof(std::uint32_t) + units * sizeof(char16_t);
}

}  // namespace

template <typename Pick>
void EntryValues::Build(std::size_t count, const Pick& pick) {
    if (count == 0) {
        Clear();
        return;
    }
    constexpr std::size_t kMost = std::numeric_limits<std::uint32_t>::max();
    std::size_t units = 0;
    for (std::size_t i = 0; i < count; ++i) {
        units += pick(i).size();
        if (units > kMost || count > kMost) {
            throw std::bad_alloc();
        }
    }
    auto* block = static_cast<std::uint32_t*>(safe::AllocateSecret(BlockBytes(count, units)));
    block[0] = static_cast<std::uint32_t>(count);
    auto* out = reinterpret_cast<char16_t*>(block + 1 + count);
    std::uint32_t end = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::u16string_view value = pick(i);
        if (!value.empty()) {
            std::memcpy(out + end, value.data(), value.size() * sizeof(char16_t));
        }
        end += static_cast<std::uint32_t>(value.size());
        block[1 + i] = end;
    }
    // The values picked may lie in the old block: it goes only now.
    Clear();
    block_ = block;
}

EntryValues::EntryValues(std::size_t count) {
    Build(count, [](std::size_t) { return std::u16string_view(); });
}

EntryValues::EntryValues(std::initializer_list<std::u16string_view> values) {
    Build(values.size(), [&](std::size_t i) { return values.begin()[i]; });
}

EntryValues::EntryValues(std::u16string_view units, std::span<const std::uint32_t> ends) {
    Build(ends.size(), [&](std::size_t i) {
        const std::uint32_t start = i == 0 ? 0 : ends[i - 1];
        return units.substr(start, ends[i] - start);
    });
}

EntryValues::EntryValues(const EntryValues& other) {
    *this = other;
}

EntryValues::EntryValues(EntryValues&& other) noexcept
    : block_(std::exchange(other.block_, nullptr)) {}

EntryValues& EntryValues::operator=(const EntryValues& other) {
    if (this != &other) {
        Build(other.size(), [&](std::size_t i) { return other[i]; });
    }
    return *this;
}

EntryValues& EntryValues::operator=(EntryValues&& other) noexcept {
    if (this != &other) {
        Clear();
        block_ = std::exchange(other.block_, nullptr);
    }
    return *this;
}

EntryValues::~EntryValues() {
    Clear();
}

std::u16string_view EntryValues::at(std::size_t index) const {
    if (index >= size()) {
        throw std::out_of_range("no such value");
    }
    return (*this)[index];
}

void EntryValues::Set(std::size_t index, std::u16string_view value) {
    Build(size(), [&](std::size_t i) { return i == index ? value : (*this)[i]; });
}

void EntryValues::PushBack(std::u16string_view value) {
    const std::size_t count = size();
    Build(count + 1, [&](std::size_t i) { return i == count ? value : (*this)[i]; });
}

void EntryValues::Resize(std::size_t count) {
    const std::size_t kept = std::min(count, size());
    Build(count, [&](std::size_t i) { return i < kept ? (*this)[i] : std::u16string_view(); });
}

void EntryValues::Clear() noexcept {
    if (block_ != nullptr) {
        safe::FreeSecret(block_, BlockBytes(block_[0], UnitCount()));
        block_ = nullptr;
    }
}

bool EntryValues::operator==(const EntryValues& other) const noexcept {
    return size() == other.size() && std::equal(begin(), end(), other.begin());
}

}  // namespace model
