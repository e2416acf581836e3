// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <string_view>
#include <vector>

#include "safe/memory/SecretPool.h"

namespace safe {

// Overwrites n bytes at p with zeros in a way the optimiser cannot drop.
void SecureWipe(void* p, std::size_t n) noexcept;

// Allocator of the secrets' pool: locked memory where the system allows, left out of core dumps,
// wiped when given back.
template <typename T>
class ZeroingAllocator {
  public:
    using value_type = T;

    ZeroingAllocator() noexcept = default;
    // Rebinding: the allocator has no state to copy.
    template <typename U>
    ZeroingAllocator(const ZeroingAllocator<U>&) noexcept {}

    // Storage for n objects from the pool.
    [[nodiscard]] T* allocate(std::size_t n) {
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) {
            throw std::bad_array_new_length();
        }
        return static_cast<T*>(AllocateSecret(n * sizeof(T)));
    }
    // Wipes the storage, then gives it back.
    void deallocate(T* p, std::size_t n) noexcept { FreeSecret(p, n * sizeof(T)); }

    // Any two can free each other's storage.
    template <typename U>
    bool operator==(const ZeroingAllocator<U>&) const noexcept {
        return true;
    }
};

// Bytes that hold a secret: plain text, keys, cipher buffers.
using SecretBytes = std::vector<std::uint8_t, ZeroingAllocator<std::uint8_t>>;

// A UTF-16 text that wipes every storage it ever used (passwords, codes, values, plain text).
// Built on a vector so that there is no small-string buffer and a move leaves nothing behind.
class SecretText final {
  public:
    SecretText() noexcept = default;
    // A copy of the units of text.
    explicit SecretText(std::u16string_view text);
    SecretText(const SecretText& other);
    // Takes the storage over; other is left empty.
    SecretText(SecretText&& other) noexcept;
    SecretText& operator=(const SecretText& other);
    SecretText& operator=(SecretText&& other) noexcept;
    ~SecretText() = default;

    // Number of UTF-16 code units.
    [[nodiscard]] std::size_t size() const noexcept { return units_.size(); }
    // True when the text holds no code units.
    [[nodiscard]] bool empty() const noexcept { return units_.empty(); }
    // The code units (not terminated).
    [[nodiscard]] const char16_t* data() const noexcept { return units_.data(); }
    // The code units, writable (for filling the text in place).
    [[nodiscard]] char16_t* data() noexcept { return units_.data(); }
    // The whole text as a view; valid until the text changes.
    [[nodiscard]] std::u16string_view view() const noexcept {
        return {units_.data(), units_.size()};
    }
    // The code unit at index, which must be below size().
    [[nodiscard]] char16_t operator[](std::size_t index) const noexcept { return units_[index]; }

    // Appends code units; a growing storage wipes the one it leaves.
    void append(std::u16string_view text);
    // Appends one code unit.
    void push_back(char16_t unit);
    // Empties the text and wipes its storage.
    void clear() noexcept;
    // Replaces the content.
    void assign(std::u16string_view text);
    // Makes room for at least count code units without changing the content.
    void reserve(std::size_t count);
    // Changes the length; new units are U+0000, units cut off are wiped.
    void resize(std::size_t count);
    // Exchanges the contents of two texts.
    void swap(SecretText& other) noexcept { units_.swap(other.units_); }

    // Unit-by-unit equality.
    [[nodiscard]] bool operator==(const SecretText& other) const noexcept {
        return view() == other.view();
    }
    // Unit-by-unit equality with a plain text.
    [[nodiscard]] bool operator==(std::u16string_view other) const noexcept {
        return view() == other;
    }

  private:
    std::vector<char16_t, ZeroingAllocator<char16_t>> units_;
};

}  // namespace safe
