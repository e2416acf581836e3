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
    // The numbers are the count, the end of the code and one end per value. Two values with five
    // units in all take 4 * 4 + 5 * 2 = 26 bytes.
    return (2 + count) * sizeof(std::uint32_t) + units * sizeof(char16_t);
}

// Units of count values and a code, slot s (the code first) taken from pick(s); throws
// std::bad_alloc past what a block can count.
template <typename Pick>
std::size_t UnitsOf(std::size_t count, const Pick& pick) {
    // The count and the ends are stored in 32 bits, so neither may exceed this; a larger one would
    // be cut off when written.
    constexpr std::size_t kMost = std::numeric_limits<std::uint32_t>::max();
    if (count > kMost) {
        throw std::bad_alloc();
    }
    std::size_t units = 0;
    // The bound is inclusive because slot 0 is the code: count values make count + 1 slots.
    for (std::size_t slot = 0; slot <= count; ++slot) {
        units += pick(slot).size();
        if (units > kMost) {
            throw std::bad_alloc();
        }
    }
    return units;
}

// Writes a block of count values taken from pick, as UnitsOf counted them.
template <typename Pick>
void FillBlock(std::uint32_t* block, std::size_t count, const Pick& pick) noexcept {
    block[0] = static_cast<std::uint32_t>(count);
    // The texts start right after the 2 + count numbers, where Units() looks for them.
    auto* out = reinterpret_cast<char16_t*>(block + 2 + count);
    std::uint32_t end = 0;
    for (std::size_t slot = 0; slot <= count; ++slot) {
        const std::u16string_view text = pick(slot);
        // An empty view may hold a null pointer, which must not be passed to memcpy even for zero
        // bytes.
        if (!text.empty()) {
            std::memcpy(out + end, text.data(), text.size() * sizeof(char16_t));
        }
        end += static_cast<std::uint32_t>(text.size());
        // Ends add up across slots: the code "ab" with the values "c" and "" gives 2, 3, 3. Slot()
        // takes each start from the end before it.
        block[1 + slot] = end;
    }
}

}  // namespace

template <typename Pick>
void EntryValues::Build(std::size_t count, const Pick& pick) {
    // pick is called twice for each slot, here to count and in FillBlock to copy, so it must
    // return the same text both times.
    const std::size_t units = UnitsOf(count, pick);
    // Only no values and no code go without a block. A single empty value still needs one, of 12
    // bytes, to keep the count.
    if (count == 0 && units == 0) {
        Clear();
        return;
    }
    auto* block = static_cast<std::uint32_t*>(safe::AllocateSecret(BlockBytes(count, units)));
    FillBlock(block, count, pick);
    // The values picked may lie in the old block: it goes only now.
    Clear();
    block_ = block;
}

std::size_t EntryValues::BlockBytesOf(std::span<const std::u16string_view> slots) {
    const std::size_t count = slots.size() - 1;
    const std::size_t units = UnitsOf(count, [&](std::size_t slot) { return slots[slot]; });
    // This must follow the same rule and size as Build, since Clear works out the size to give
    // back from the block's contents alone.
    return count == 0 && units == 0 ? 0 : BlockBytes(count, units);
}

EntryValues::EntryValues(std::span<const std::u16string_view> slots, void* block) noexcept
    : block_(static_cast<std::uint32_t*>(block)) {
    // Null stands for slots that need no block. Nothing is allocated here, so the constructor
    // cannot fail.
    if (block_ != nullptr) {
        FillBlock(block_, slots.size() - 1, [&](std::size_t slot) { return slots[slot]; });
    }
}

EntryValues::EntryValues(std::size_t count) {
    Build(count, [](std::size_t) { return std::u16string_view(); });
}

EntryValues::EntryValues(std::initializer_list<std::u16string_view> values) {
    Build(values.size(), [&](std::size_t slot) {
        return slot == 0 ? std::u16string_view() : values.begin()[slot - 1];
    });
}

EntryValues::EntryValues(std::u16string_view units, std::span<const std::uint32_t> ends) {
    Build(ends.size() - 1, [&](std::size_t slot) {
        // With the units "abc" and the ends 2, 3, 3, the code is "ab" and the values are "c" and
        // an empty one.
        const std::uint32_t start = slot == 0 ? 0 : ends[slot - 1];
        return units.substr(start, ends[slot] - start);
    });
}

// block_ is null from its initializer by now, so the assignment finds no old block to free.
EntryValues::EntryValues(const EntryValues& other) {
    *this = other;
}

// other must lose its pointer, or both destructors would free the same block.
EntryValues::EntryValues(EntryValues&& other) noexcept
    : block_(std::exchange(other.block_, nullptr)) {}

EntryValues& EntryValues::operator=(const EntryValues& other) {
    if (this != &other) {
        // If other has no block, the count is 0 and its code is empty, so Build just clears this
        // one.
        Build(other.size(), [&](std::size_t slot) { return other.SlotOrNone(slot); });
    }
    return *this;
}

EntryValues& EntryValues::operator=(EntryValues&& other) noexcept {
    // Without this test, moving an object onto itself would free its own block and lose the
    // values.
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
    // Slot 0 is the code, hence index + 1. value may be a view into this same object, such as
    // another of its values, because Build frees the old block last.
    Build(size(), [&](std::size_t slot) { return slot == index + 1 ? value : SlotOrNone(slot); });
}

void EntryValues::SetCode(std::u16string_view code) {
    // A code can stand without values: the block then has a count of 0. Setting an empty code
    // there gives the block up again.
    Build(size(), [&](std::size_t slot) { return slot == 0 ? code : SlotOrNone(slot); });
}

void EntryValues::PushBack(std::u16string_view value) {
    const std::size_t count = size();
    // SlotOrNone is needed for the first value, when there is no block to read the code from.
    Build(count + 1,
          [&](std::size_t slot) { return slot == count + 1 ? value : SlotOrNone(slot); });
}

void EntryValues::Resize(std::size_t count) {
    const std::size_t kept = std::min(count, size());
    Build(count, [&](std::size_t slot) {
        // Slot 0 always passes, so the code survives even Resize(0). Going from three values to
        // five, slots 0 to 3 are copied and 4 and 5 are empty.
        return slot <= kept ? SlotOrNone(slot) : std::u16string_view();
    });
}

void EntryValues::Clear() noexcept {
    if (block_ != nullptr) {
        // The size is computed from the count and the last end, so it must be read before the
        // block goes back.
        safe::FreeSecret(block_, BlockBytes(block_[0], UnitCount()));
        block_ = nullptr;
    }
}

bool EntryValues::operator==(const EntryValues& other) const noexcept {
    // The sizes are compared first because std::equal reads as many values from other as this one
    // has. The code is left out, so a caller such as RecordEdit must compare it separately.
    return size() == other.size() && std::equal(begin(), end(), other.begin());
}

}  // namespace model
