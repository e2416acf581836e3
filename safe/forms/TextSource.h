// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace safe {

// A text that a safe file's writer takes a window at a time, so that it never needs to be held
// whole and can be made on several threads at once.
class TextSource {
  public:
    TextSource() = default;
    TextSource(const TextSource&) = delete;
    TextSource& operator=(const TextSource&) = delete;
    virtual ~TextSource() = default;

    // Number of code units.
    [[nodiscard]] virtual std::size_t size() const noexcept = 0;
    // The sum of all units modulo 65536.
    [[nodiscard]] virtual std::uint16_t Checksum() const noexcept = 0;
    // Writes units [start, start + out.size()) of the text, which lie inside it, into out. Safe to
    // call from several threads at once.
    virtual void Fill(std::size_t start, std::span<char16_t> out) const noexcept = 0;
};

// A text held whole as a source.
class ViewSource final : public TextSource {
  public:
    // The source of text, which must outlive it.
    explicit ViewSource(std::u16string_view text) noexcept;

    [[nodiscard]] std::size_t size() const noexcept override { return text_.size(); }
    [[nodiscard]] std::uint16_t Checksum() const noexcept override { return checksum_; }
    void Fill(std::size_t start, std::span<char16_t> out) const noexcept override;

  private:
    std::u16string_view text_;
    std::uint16_t checksum_ = 0;
};

// The sum of the units modulo 65536.
[[nodiscard]] std::uint16_t SumOfUnits(std::u16string_view text) noexcept;

}  // namespace safe
