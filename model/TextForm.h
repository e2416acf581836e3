#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "model/EntryStore.h"
#include "safe/forms/StrongSafeFile.h"
#include "safe/forms/TextSource.h"
#include "safe/memory/Secret.h"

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

// Writes the entry list as text into the safe file, protected by the password, else by the first
// entry's code ("JWNC"), else plain. 0, or -1 leaving the file and the model as they were (also
// for a plain safe whose values or codes hold U+0000, which the plain form cannot carry).
[[nodiscard]] int SaveStore(const EntryStore& store, const std::filesystem::path& path,
                            safe::SecretText password);

// Empties the entry list, then reads the safe file into it and puts the stored password into
// password (empty when the file has none). 0, or -1 (the entries completed before a damaged spot
// stay in the list, an unreadable file leaves it empty).
[[nodiscard]] int LoadStore(EntryStore& store, const std::filesystem::path& path,
                            safe::SecretText& password);

// LoadStore's work: the text is parsed into the list while the rest of the file is still being
// deciphered, so a load takes little longer than deciphering alone.
[[nodiscard]] int ReadStoreFile(EntryStore& store, const std::filesystem::path& path,
                                safe::SecretText& password);

// Writes the entry list in the strong form with the (non-empty) password; 0 or -1.
[[nodiscard]] int SaveStrongStore(const EntryStore& store, const std::filesystem::path& path,
                                  std::u16string_view password);

// Empties the entry list, then reads a strong safe file into it; one of the safe::kStrong*
// results (a parse failure of the text inside counts as kStrongDamagedBody; the entries
// completed before the failure stay in the list, as with LoadStore).
[[nodiscard]] int LoadStrongStore(EntryStore& store, const std::filesystem::path& path,
                                  std::u16string_view password);

// Parses the text form into the entry list, appending each entry once it is complete; 0, or -1
// at a bad type line or a text that ends inside an entry.
[[nodiscard]] int ParseStoreText(EntryStore& store, std::u16string_view text);

}  // namespace model
