// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <span>
#include <string_view>

namespace model {

// The field values of an entry and its own password (its code), held in one block of the
// secrets' pool (the count of values, the end of the code and of each value, then the units of
// all of them), so that an entry costs one allocation instead of one per value. A plain value: a
// copy gets a block of its own. Every block is wiped when it is given back, and a change builds
// a fresh block first, so that a failed allocation leaves the texts as they were. The values are
// counted, read and compared without the code.
class EntryValues final {
  public:
    // Walks the values as views.
    class const_iterator final {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::u16string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::u16string_view;

        const_iterator() noexcept = default;
        // The value at index of values.
        const_iterator(const EntryValues* values, std::size_t index) noexcept
            : values_(values), index_(index) {}
        // The value this iterator stands at.
        [[nodiscard]] std::u16string_view operator*() const noexcept { return (*values_)[index_]; }
        // Steps to the next value.
        const_iterator& operator++() noexcept {
            ++index_;
            return *this;
        }
        // Steps to the next value, returning the place before.
        const_iterator operator++(int) noexcept {
            const_iterator before = *this;
            ++index_;
            return before;
        }
        // True at the same place.
        [[nodiscard]] bool operator==(const const_iterator& other) const noexcept {
            return index_ == other.index_;
        }

      private:
        const EntryValues* values_ = nullptr;
        std::size_t index_ = 0;
    };

    EntryValues() noexcept = default;
    // count empty values, no code.
    explicit EntryValues(std::size_t count);
    // A copy of these values, no code.
    EntryValues(std::initializer_list<std::u16string_view> values);
    // The code, then the values, whose units follow each other in units, each ending at its
    // entry of ends (which must not be empty).
    EntryValues(std::u16string_view units, std::span<const std::uint32_t> ends);
    // Takes over block, which has BlockBytesOf(slots) bytes from the secrets' pool (none where
    // that is 0), and writes slots into it: the code, then the values.
    EntryValues(std::span<const std::u16string_view> slots, void* block) noexcept;
    // Bytes of the block for slots (the code, then the values; at least the code), 0 where no
    // block is needed; throws std::bad_alloc past what a block can count. Many blocks can then
    // be taken from the pool at once.
    [[nodiscard]] static std::size_t BlockBytesOf(std::span<const std::u16string_view> slots);
    EntryValues(const EntryValues& other);
    // Takes the block over; other is left without values.
    EntryValues(EntryValues&& other) noexcept;
    EntryValues& operator=(const EntryValues& other);
    EntryValues& operator=(EntryValues&& other) noexcept;
    // Wipes the block and gives it back.
    ~EntryValues();

    // Number of values.
    [[nodiscard]] std::size_t size() const noexcept { return block_ == nullptr ? 0 : block_[0]; }
    // The entry's own password; empty: none.
    [[nodiscard]] std::u16string_view Code() const noexcept { return SlotOrNone(0); }
    // True without values.
    [[nodiscard]] bool empty() const noexcept { return size() == 0; }
    // The value at index (below size()); valid until the values change.
    [[nodiscard]] std::u16string_view operator[](std::size_t index) const noexcept {
        return Slot(index + 1);
    }
    // The value at index; throws std::out_of_range past the end.
    [[nodiscard]] std::u16string_view at(std::size_t index) const;
    // The first value; there must be one.
    [[nodiscard]] std::u16string_view front() const noexcept { return (*this)[0]; }
    // The first value.
    [[nodiscard]] const_iterator begin() const noexcept { return {this, 0}; }
    // Past the last value.
    [[nodiscard]] const_iterator end() const noexcept { return {this, size()}; }

    // Replaces the value at index (below size()).
    void Set(std::size_t index, std::u16string_view value);
    // Replaces the code.
    void SetCode(std::u16string_view code);
    // Appends a value.
    void PushBack(std::u16string_view value);
    // Changes the number of values; new ones are empty, the ones cut off are wiped.
    void Resize(std::size_t count);
    // Removes every value and the code, and wipes the block.
    void Clear() noexcept;

    // Value-by-value equality.
    [[nodiscard]] bool operator==(const EntryValues& other) const noexcept;

  private:
    // Slot 0 is the code, slot i + 1 value i; each ends where the next starts.
    [[nodiscard]] std::u16string_view Slot(std::size_t slot) const noexcept {
        const std::uint32_t start = slot == 0 ? 0 : block_[slot];
        return {Units() + start, block_[slot + 1] - start};
    }
    // The slot's text; without a block, none.
    [[nodiscard]] std::u16string_view SlotOrNone(std::size_t slot) const noexcept {
        return block_ == nullptr ? std::u16string_view() : Slot(slot);
    }
    // Units of the code and all values together.
    [[nodiscard]] std::size_t UnitCount() const noexcept {
        return block_ == nullptr ? 0 : block_[1 + block_[0]];
    }
    [[nodiscard]] const char16_t* Units() const noexcept {
        return reinterpret_cast<const char16_t*>(block_ + 2 + block_[0]);
    }
    // Builds a block of count values, slot s (the code first) taken from pick(s).
    template <typename Pick>
    void Build(std::size_t count, const Pick& pick);

    // [count, end of the code, end of each value..., units...]; none: no values and no code.
    std::uint32_t* block_ = nullptr;
};

}  // namespace model
