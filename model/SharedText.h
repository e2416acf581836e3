// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace model {

// An unchangeable text that copies share: a type's name, held once however many entries have
// that type. Assigning a new text gives this copy a text of its own, so a copy still shares
// nothing observable with its source.
class SharedText final {
  public:
    SharedText() noexcept = default;
    // A text of these units.
    SharedText(std::u16string text)  // NOLINT(google-explicit-constructor): a string converts.
        : text_(text.empty() ? nullptr : std::make_shared<const std::u16string>(std::move(text))) {}
    // A text of these units.
    SharedText(const char16_t* text)  // NOLINT(google-explicit-constructor): a literal converts.
        : SharedText(std::u16string(text)) {}

    // The text as a string.
    [[nodiscard]] const std::u16string& str() const noexcept {
        static const std::u16string kNone;
        return text_ ? *text_ : kNone;
    }
    // The text as a view.
    [[nodiscard]] std::u16string_view view() const noexcept { return str(); }
    // The text as a string.
    operator const std::u16string&() const noexcept {  // NOLINT(google-explicit-constructor)
        return str();
    }
    // The text as a view.
    operator std::u16string_view() const noexcept {  // NOLINT(google-explicit-constructor)
        return str();
    }
    // True without units.
    [[nodiscard]] bool empty() const noexcept { return str().empty(); }
    // Number of UTF-16 code units.
    [[nodiscard]] std::size_t size() const noexcept { return str().size(); }
    // Exchanges two texts.
    void swap(SharedText& other) noexcept { text_.swap(other.text_); }

    // Unit-by-unit equality.
    [[nodiscard]] bool operator==(const SharedText& other) const noexcept {
        return text_ == other.text_ || str() == other.str();
    }
    // Unit-by-unit equality with a plain text.
    [[nodiscard]] bool operator==(std::u16string_view other) const noexcept {
        return view() == other;
    }
    // Unit-by-unit equality with a string.
    [[nodiscard]] bool operator==(const std::u16string& other) const noexcept {
        return str() == other;
    }
    // Unit-by-unit equality with a literal.
    [[nodiscard]] bool operator==(const char16_t* other) const noexcept {
        return view() == std::u16string_view(other);
    }

  private:
    std::shared_ptr<const std::u16string> text_;
};

}  // namespace model
