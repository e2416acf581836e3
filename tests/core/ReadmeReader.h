// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A reader of the strong form written from docs/FORMAT.md's description alone, with libsodium
// called directly, so that the program's own reader is not the only judge of what it writes.

#include <sodium.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

using ReadmeBytes = std::vector<std::uint8_t>;

// An extra field as the document lays it out.
struct ReadmeExtra {
    std::u16string name;
    std::u16string value;
    // Read from two bytes; only bit 0 may be set, or Extras fails the cursor.
    std::uint64_t flags = 0;
    std::int64_t modified = 0;
};

// A previous version of an entry.
struct ReadmeVersion {
    std::int64_t made = 0;
    std::vector<std::u16string> slots;  // the code, then the values
    std::u16string notes;
    std::vector<ReadmeExtra> extras;
};

// An entry record.
struct ReadmeEntry {
    ReadmeBytes id;
    std::int64_t created = 0;
    std::int64_t modified = 0;
    // Either empty or one longer than the entry's field count.
    std::vector<std::int64_t> fieldTimes;
    std::int64_t notesModified = 0;
    std::u16string notes;
    std::vector<ReadmeExtra> extras;
    std::vector<ReadmeVersion> history;
};

// What a file holds: its version, its text form and, from version 2 on, the rest.
struct ReadmeBody {
    // For version 1 only the text is filled, and the members below keep their defaults.
    std::uint64_t version = 0;
    std::u16string text;
    ReadmeBytes safeId;
    std::uint64_t saveCount = 0;
    std::vector<std::pair<ReadmeBytes, std::int64_t>> deletions;
    std::vector<ReadmeEntry> entries;
};

// Takes little-endian fields off the front of bytes; fails for good once one runs past the end.
class ReadmeCursor final {
  public:
    // The cursor holds a reference, so bytes must outlive it.
    explicit ReadmeCursor(const ReadmeBytes& bytes) : bytes_(bytes) {}

    // A failed read gives 0 and leaves the position alone, so callers may read on and ask Ok once
    // at the end. The size is at most 8.
    std::uint64_t Number(std::size_t size) {
        // Since at_ stays within the size, the subtraction cannot wrap, whereas at_ + size could
        // for a huge size.
        if (!ok_ || bytes_.size() - at_ < size) {
            ok_ = false;
            return 0;
        }
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < size; ++i) {
            // The bytes 2C 01 give 0x2C + 0x100 = 300. Each byte is widened first, as a shift of
            // 32 or more would be undefined on an int.
            value |= std::uint64_t{bytes_[at_ + i]} << (8 * i);
        }
        at_ += size;
        return value;
    }
    std::int64_t Time() { return static_cast<std::int64_t>(Number(8)); }
    ReadmeBytes Raw(std::size_t size) {
        if (!ok_ || bytes_.size() - at_ < size) {
            ok_ = false;
            return {};
        }
        ReadmeBytes raw(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                        bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + size));
        at_ += size;
        return raw;
    }
    std::u16string Units(std::uint64_t count) {
        std::u16string units;
        // Checked before any unit is read, so a damaged count fails at once and builds no long
        // string. Dividing what is left avoids the overflow that count * 2 could have.
        if (count > (bytes_.size() - at_) / 2) {
            ok_ = false;
            return units;
        }
        for (std::uint64_t i = 0; i < count && ok_; ++i) {
            units.push_back(static_cast<char16_t>(Number(2)));
        }
        return units;
    }
    // A four-byte count of units, then the units: three units take 4 + 6 = 10 bytes.
    std::u16string Text() { return Units(Number(4)); }
    // A count, refused when larger than what is left could hold at leastEach bytes each.
    std::uint64_t Count(std::size_t leastEach) {
        const std::uint64_t count = Number(4);
        // With 50 bytes left and 24 for each item, 2 is the largest count accepted. This bounds
        // the vectors made from a count. leastEach must not be 0.
        if (count > (bytes_.size() - at_) / leastEach) {
            ok_ = false;
            return 0;
        }
        return count;
    }
    std::vector<ReadmeExtra> Extras() {
        // The smallest extra field takes 18 bytes: two empty texts of 4, the flags of 2 and the
        // time of 8.
        std::vector<ReadmeExtra> extras(Count(18));
        for (ReadmeExtra& extra : extras) {
            extra.name = Text();
            extra.value = Text();
            extra.flags = Number(2);
            extra.modified = Time();
            ok_ = ok_ && (extra.flags & ~std::uint64_t{1}) == 0;
        }
        return extras;
    }
    [[nodiscard]] bool Ok() const noexcept { return ok_; }
    // Lets the caller refuse bytes left over after the last field.
    [[nodiscard]] bool AtEnd() const noexcept { return at_ == bytes_.size(); }
    // For rules that the cursor cannot check by itself, such as the number of field times.
    void Fail() noexcept { ok_ = false; }

  private:
    const ReadmeBytes& bytes_;
    std::size_t at_ = 0;
    // Once false it stays false: no method sets it back.
    bool ok_ = true;
};

// The field count of each entry of a text form, from the field count of each type in
// fieldCounts; false when the text does not parse.
inline bool ReadmeEntryFields(std::u16string_view text, const std::vector<std::size_t>& fieldCounts,
                              std::vector<std::size_t>& fieldsOfEach) {
    // The text is cut into lines first; the second loop then steps from one type line to the next.
    std::vector<std::u16string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find(u'\n', start);
        // The last line needs its line feed too.
        if (end == std::u16string_view::npos) {
            return false;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    for (std::size_t i = 0; i < lines.size();) {
        // A type line is exactly one digit below the number of types. The test against '0' comes
        // before the subtraction, so the difference is not negative when it is cast.
        if (lines[i].size() != 1 || lines[i][0] < u'0' ||
            static_cast<std::size_t>(lines[i][0] - u'0') >= fieldCounts.size()) {
            return false;
        }
        const std::size_t fields = fieldCounts[static_cast<std::size_t>(lines[i][0] - u'0')];
        fieldsOfEach.push_back(fields);
        // Passes over the type line, the code and the fields: 4 lines for a type with two fields.
        i += 2 + fields;
    }
    return true;
}

// The plain text of a version 2 file as the document lays it out; fieldCounts gives each
// type's field count, which the field times are judged by.
inline std::optional<ReadmeBody> ReadPlainAsTheReadmeSays(
    const ReadmeBytes& plain, const std::vector<std::size_t>& fieldCounts) {
    ReadmeCursor cursor(plain);
    ReadmeBody body;
    body.version = 2;
    const std::uint64_t textBytes = cursor.Number(8);
    // A text is made of two-byte units, so an odd size cannot be right.
    if (textBytes % 2 != 0) {
        return std::nullopt;
    }
    body.text = cursor.Units(textBytes / 2);
    std::vector<std::size_t> fields;
    // Judged at the entry count below; until then a failed cursor just gives zeros and empty
    // values.
    const bool parsed = cursor.Ok() && ReadmeEntryFields(body.text, fieldCounts, fields);
    body.safeId = cursor.Raw(16);
    body.saveCount = cursor.Number(8);
    // A deletion takes 24 bytes, 16 for the id and 8 for the time.
    const std::uint64_t deletions = cursor.Count(24);
    for (std::uint64_t i = 0; i < deletions; ++i) {
        // The id is read in a statement of its own, because the order in which a call's arguments
        // are evaluated is not fixed and the time could be read first.
        ReadmeBytes id = cursor.Raw(16);
        body.deletions.emplace_back(std::move(id), cursor.Time());
    }
    // There must be one record for each entry of the text, as the records are matched to the
    // entries by position.
    if (!parsed || cursor.Number(4) != fields.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < fields.size() && cursor.Ok(); ++i) {
        ReadmeEntry entry;
        entry.id = cursor.Raw(16);
        entry.created = cursor.Time();
        entry.modified = cursor.Time();
        const std::uint64_t times = cursor.Count(8);
        // An entry with two fields has no times or exactly 3.
        if (times != 0 && times != fields[i] + 1) {
            cursor.Fail();
        }
        for (std::uint64_t t = 0; t < times; ++t) {
            entry.fieldTimes.push_back(cursor.Time());
        }
        entry.notesModified = cursor.Time();
        entry.notes = cursor.Text();
        entry.extras = cursor.Extras();
        // The smallest version takes 24 bytes: its time (8), the slot count (4), one empty slot
        // (4), empty notes (4) and the count of extras (4).
        const std::uint64_t versions = cursor.Count(24);
        for (std::uint64_t v = 0; v < versions && cursor.Ok(); ++v) {
            ReadmeVersion version;
            version.made = cursor.Time();
            const std::uint64_t slots = cursor.Count(4);
            // The code fills a slot even when it is empty, so a version without slots is damaged.
            if (slots == 0) {
                cursor.Fail();
            }
            for (std::uint64_t s = 0; s < slots; ++s) {
                version.slots.push_back(cursor.Text());
            }
            version.notes = cursor.Text();
            version.extras = cursor.Extras();
            entry.history.push_back(std::move(version));
        }
        body.entries.push_back(std::move(entry));
    }
    if (!cursor.Ok() || !cursor.AtEnd()) {
        return std::nullopt;
    }
    return body;
}

// The file's content, or nothing when any step fails.
inline std::optional<ReadmeBody> ReadAsTheReadmeSays(const ReadmeBytes& file,
                                                     std::u16string_view password,
                                                     const std::vector<std::size_t>& fieldCounts) {
    // Reads little-endian numbers without a bounds check; the test of the file's size must come
    // before its first use.
    auto u64 = [&file](std::size_t at, std::size_t size) {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < size; ++i) {
            value |= std::uint64_t{file[at + i]} << (8 * i);
        }
        return value;
    };
    if (file.size() < 136 || std::string(file.begin(), file.begin() + 4) != "VLTS") {
        return std::nullopt;
    }
    const std::uint64_t version = u64(4, 2);
    // The header states its own size, 136, which is also where the cipher text begins.
    if ((version != 1 && version != 2) || u64(6, 2) != 136 || file[8] != 1 || file[9] != 1 ||
        u64(10, 2) != 0) {
        return std::nullopt;
    }
    unsigned char checksum[32];
    // The checksum covers the first 104 bytes and fills the 32 after them, which makes up the 136
    // of the header.
    crypto_generichash(checksum, sizeof checksum, file.data(), 104, nullptr, 0);
    const std::uint64_t passes = u64(12, 4);
    const std::uint64_t memory = u64(16, 8);
    const std::uint64_t plainSize = u64(64, 8);
    // The costs are bounded before the key is derived, since that step spends the time and memory
    // they ask for. The file must then be exactly header, cipher text and a 16-byte tag.
    if (std::memcmp(checksum, &file[104], 32) != 0 || passes < 1 || passes > 10 || memory < 8192 ||
        memory > (std::uint64_t{1} << 30) || plainSize % 2 != 0 ||
        file.size() != 136 + plainSize + 16) {
        return std::nullopt;
    }
    std::string passwordBytes;
    for (const char16_t unit : password) {
        // The password is hashed as its units, low byte first, not as UTF-8.
        passwordBytes.push_back(static_cast<char>(unit & 0xFF));
        passwordBytes.push_back(static_cast<char>(unit >> 8));
    }
    unsigned char key[32];
    unsigned char cipherKey[32];
    unsigned char keyCheck[32];
    // The steps depend on their order: the salt at 24 gives the main key, from which two subkeys
    // are made. Number 1 deciphers; number 2 is compared with the header, so a wrong password is
    // found before anything is deciphered.
    if (crypto_pwhash_argon2id(key, sizeof key, passwordBytes.data(), passwordBytes.size(),
                               &file[24], passes, memory,
                               crypto_pwhash_argon2id_ALG_ARGON2ID13) != 0 ||
        crypto_kdf_derive_from_key(cipherKey, 32, 1, "Varnholt", key) != 0 ||
        crypto_kdf_derive_from_key(keyCheck, 32, 2, "Varnholt", key) != 0 ||
        std::memcmp(keyCheck, &file[72], 32) != 0) {
        return std::nullopt;
    }
    ReadmeBytes plain(plainSize);
    unsigned long long plainLength = 0;
    // The whole header goes in as associated data, so a change in the header or the cipher text
    // fails the tag. The nonce stands at 40.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(plain.data(), &plainLength, nullptr, &file[136],
                                                   plainSize + 16, file.data(), 136, &file[40],
                                                   cipherKey) != 0) {
        return std::nullopt;
    }
    if (version == 2) {
        return ReadPlainAsTheReadmeSays(plain, fieldCounts);
    }
    ReadmeBody body;
    body.version = 1;
    ReadmeCursor cursor(plain);
    // The size is even, as checked above, so the units use up the plain text exactly.
    body.text = cursor.Units(plain.size() / 2);
    return body;
}

// The field count of each of the store's types, for the reader above.
template <typename Store>
std::vector<std::size_t> FieldCounts(const Store& store) {
    // The order matters: a type line's digit is used as an index into this list.
    std::vector<std::size_t> counts;
    for (const auto& type : store.types()) {
        counts.push_back(static_cast<std::size_t>(type.fieldCount));
    }
    return counts;
}

}  // namespace testing_support
