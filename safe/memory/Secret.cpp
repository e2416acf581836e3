// SPDX-License-Identifier: GPL-3.0-or-later
#include "safe/memory/Secret.h"

#include <string.h>

#include <utility>

namespace safe {

// Wipes secrets and holds a UTF-16 text in storage from the zeroing allocator. Storage outgrown or
// destroyed is wiped as the allocator takes it back, so the members here wipe only units dropped
// from storage they keep.
void SecureWipe(void* p, std::size_t n) noexcept {
    if (p == nullptr || n == 0) {
        return;
    }
    // explicit_bzero is memset that the compiler may not remove as a dead store.
    ::explicit_bzero(p, n);
}

SecretText::SecretText(std::u16string_view text) : units_(text.begin(), text.end()) {}

SecretText::SecretText(const SecretText& other) : units_(other.units_) {}

SecretText::SecretText(SecretText&& other) noexcept : units_(std::move(other.units_)) {
    other.units_.clear();
}

SecretText& SecretText::operator=(const SecretText& other) {
    if (this != &other) {
        assign(other.view());
    }
    return *this;
}

SecretText& SecretText::operator=(SecretText&& other) noexcept {
    if (this != &other) {
        // Wiped before the swap, so that other ends up with empty, zeroed storage and not the old
        // text.
        clear();
        units_.swap(other.units_);
    }
    return *this;
}

void SecretText::append(std::u16string_view text) {
    units_.insert(units_.end(), text.begin(), text.end());
}

void SecretText::push_back(char16_t unit) {
    units_.push_back(unit);
}

void SecretText::clear() noexcept {
    // The size is enough, not the capacity: units beyond it were wiped when cut off.
    SecureWipe(units_.data(), units_.size() * sizeof(char16_t));
    units_.clear();
}

void SecretText::assign(std::u16string_view text) {
    // A view into this very text would be zeroed by clear() before it was copied.
    const bool overlaps = !text.empty() && text.data() >= units_.data() &&
                          text.data() < units_.data() + units_.size();
    if (overlaps || text.size() > units_.capacity()) {
        // A fresh storage first, so that a failed allocation leaves the old content intact.
        SecretText fresh(text);
        *this = std::move(fresh);
        return;
    }
    clear();
    units_.insert(units_.end(), text.begin(), text.end());
}

void SecretText::reserve(std::size_t count) {
    units_.reserve(count);
}

void SecretText::resize(std::size_t count) {
    if (count < units_.size()) {
        // Going from 10 units to 4 wipes 12 bytes, which the vector would leave in its spare
        // capacity.
        SecureWipe(units_.data() + count, (units_.size() - count) * sizeof(char16_t));
    }
    units_.resize(count);
}

}  // namespace safe
