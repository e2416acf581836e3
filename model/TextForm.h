// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "model/EntryStore.h"
#include "safe/forms/SafeFileReader.h"
#include "safe/forms/StrongSafeFile.h"
#include "safe/forms/TextSource.h"
#include "safe/memory/Secret.h"
#include "safe/memory/SecretPool.h"

namespace model {

// Takes the next line (without its line feed) off the front of rest. The line is a view into the
// same text, so no secret is copied. 0, or -1 when rest is empty or starts with U+0000.
[[nodiscard]] int TakeLine(std::u16string_view& rest, std::u16string_view& line) noexcept;

// The text form of an entry list as a source that a safe file's writer fills a window at a time,
// from several threads at once, without the whole text ever being built. The list must not change
// while the source is in use.
class StoreText final : public safe::TextSource {
  public:
    // Takes the list's measure: each entry's type index and place in the text, and the checksum.
    // 0, or -1 when an entry could not be read back (no type of its shape, a line feed in a value
    // or code, a leading U+0000).
    [[nodiscard]] int Prepare(const EntryStore& store);

    [[nodiscard]] std::size_t size() const noexcept override {
        return starts_.empty() ? 0 : starts_.back();
    }
    [[nodiscard]] std::uint16_t Checksum() const noexcept override { return checksum_; }
    void Fill(std::size_t start, std::span<char16_t> out) const noexcept override;

  private:
    const EntryStore* store_ = nullptr;
    std::vector<int> typeIndexes_;
    std::vector<std::size_t> starts_;  // where each entry starts, then the end of the text
    std::uint16_t checksum_ = 0;
};

// The work of loading a legacy safe file: the text is parsed into the list while the rest of the
// file is still being deciphered, so a load takes little longer than deciphering alone.
[[nodiscard]] int ReadStoreFile(EntryStore& store, const std::filesystem::path& path,
                                safe::SecretText& password,
                                const safe::Environment& environment = {});

// The same for a file whose header reader has read: the rest of the file is deciphered through
// the reader and parsed into the list; the environment's backup copy of path is made beside. 0,
// or -1.
[[nodiscard]] int ReadStoreBody(EntryStore& store, safe::SafeFileReader& reader,
                                const std::filesystem::path& path,
                                const safe::Environment& environment = {});

// Parses the text form into the entry list, appending each entry once it is complete; 0, or -1
// at a bad type line or a text that ends inside an entry. A large text is parsed on up to four
// threads, one per core; threads, when not 0, sets the number. The list is the same whatever the
// number of threads.
[[nodiscard]] int ParseStoreText(EntryStore& store, std::u16string_view text, unsigned threads = 0);
// Takes ahead into reserve about the secret memory that parsing a text of textBytes takes (its
// values with their lengths, rounded to the pool's sizes: some 1.4 times the text), and a little
// more.
void ReserveToParse(safe::SecretReserve& reserve, std::uint64_t textBytes) noexcept;

}  // namespace model
