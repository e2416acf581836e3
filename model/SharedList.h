// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace model {

// A list that copies share until one of them is changed: the captions and flags of a type, held
// once however many entries have that type. Reads work as on a std::vector; a change (through a
// writable element, push_back, reserve, clear) first gives this copy a list of its own, so a copy
// still shares nothing observable with its source.
template <typename T>
class SharedList final {
  public:
    using value_type = T;
    using const_iterator = typename std::vector<T>::const_iterator;
    using iterator = const_iterator;
    using size_type = std::size_t;

    SharedList() noexcept = default;
    // A list of these elements.
    SharedList(std::vector<T> items)  // NOLINT(google-explicit-constructor): a vector converts.
        : items_(items.empty() ? nullptr : std::make_shared<std::vector<T>>(std::move(items))) {}
    // A list of these elements.
    SharedList(std::initializer_list<T> items) : SharedList(std::vector<T>(items)) {}

    // Number of elements.
    [[nodiscard]] std::size_t size() const noexcept { return items_ ? items_->size() : 0; }
    // True without elements.
    [[nodiscard]] bool empty() const noexcept { return size() == 0; }
    // The first element.
    [[nodiscard]] const_iterator begin() const noexcept { return List().begin(); }
    // Past the last element.
    [[nodiscard]] const_iterator end() const noexcept { return List().end(); }
    // The element at index, which must be below size().
    [[nodiscard]] const T& operator[](std::size_t index) const noexcept { return List()[index]; }
    // The element at index, for changing: this copy gets a list of its own first.
    [[nodiscard]] T& operator[](std::size_t index) { return Own()[index]; }
    // The element at index; throws std::out_of_range past the end.
    [[nodiscard]] const T& at(std::size_t index) const { return List().at(index); }
    // The first element; the list must not be empty.
    [[nodiscard]] const T& front() const noexcept { return List().front(); }
    // The last element; the list must not be empty.
    [[nodiscard]] const T& back() const noexcept { return List().back(); }
    // Appends an element to this copy's own list.
    void push_back(T item) { Own().push_back(std::move(item)); }
    // Makes room in this copy's own list.
    void reserve(std::size_t count) { Own().reserve(count); }
    // Empties this copy; others keep their elements.
    void clear() noexcept { items_.reset(); }
    // Exchanges two lists.
    void swap(SharedList& other) noexcept { items_.swap(other.items_); }
    // The elements as a vector.
    [[nodiscard]] const std::vector<T>& vector() const noexcept { return List(); }

    // Element-by-element equality.
    [[nodiscard]] bool operator==(const SharedList& other) const {
        return items_ == other.items_ || List() == other.List();
    }
    // Element-by-element equality with a vector.
    [[nodiscard]] bool operator==(const std::vector<T>& other) const { return List() == other; }

  private:
    [[nodiscard]] const std::vector<T>& List() const noexcept {
        static const std::vector<T> kNone;
        return items_ ? *items_ : kNone;
    }
    std::vector<T>& Own() {
        if (!items_ || items_.use_count() > 1) {
            items_ = std::make_shared<std::vector<T>>(List());
        }
        // Only this copy holds the list now, so changing it changes no other.
        return *items_;
    }

    std::shared_ptr<std::vector<T>> items_;
};

}  // namespace model
