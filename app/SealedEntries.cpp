// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SealedEntries.h"

#include "model/EntryStore.h"
#include "model/StoreDetails.h"
#include "safe/forms/StrongSafeFile.h"
#include "safe/memory/Secret.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>

namespace app {
namespace {

// Writes the entries' every member, each length before its units, into bytes.
class Writer {
  public:
    explicit Writer(safe::SecretBytes& out) : out_(out) {}
    // Always eight bytes, lowest first: 258 is written as 2, 1 and six zeros. Reader::Number
    // depends on this order.
    void Number(std::uint64_t n) {
        for (int i = 0; i < 8; ++i) {
            out_.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
        }
    }
    void Text(std::u16string_view text) {
        // The count is in UTF-16 units, not bytes: "ab" takes 8 bytes for the 2 and then 4 for its
        // units, 12 in all.
        Number(text.size());
        for (const char16_t unit : text) {
            out_.push_back(static_cast<std::uint8_t>(unit & 0xFF));
            out_.push_back(static_cast<std::uint8_t>(unit >> 8));
        }
    }
    // Reader::Entry reads in exactly this order, so a member added or moved here must be changed
    // there too.
    void Entry(const model::Entry& entry) {
        // Through 32 bits first, so that a negative number is not widened with its sign: -1 is
        // written as 4294967295, which the reader's cast turns back into -1.
        Number(static_cast<std::uint32_t>(entry.fieldCount));
        Number(static_cast<std::uint32_t>(entry.typeIndex));
        Number(entry.values.size());
        for (const std::u16string_view value : entry.values) {
            Text(value);
        }
        Number(entry.labels.size());
        for (const std::u16string& label : entry.labels) {
            Text(label);
        }
        Number(entry.flags.size());
        for (const std::int32_t flag : entry.flags) {
            Number(static_cast<std::uint32_t>(flag));
        }
        Text(entry.code());
        Text(entry.typeName);
        // Its identity, times, notes, extra fields and previous versions, as a safe file has them.
        safe::SecretText record;
        model::AppendEntryRecord(entry, record);
        Text(record.view());
    }

  private:
    safe::SecretBytes& out_;
};

// Reads what the writer wrote; every read is bounded by the bytes, which the tag vouched for.
class Reader {
  public:
    explicit Reader(std::span<const std::uint8_t> in) : in_(in) {}
    std::optional<std::uint64_t> Number() {
        // The subtraction cannot wrap, as at_ only moves on after a check that the bytes are
        // there.
        if (in_.size() - at_ < 8) {
            return std::nullopt;
        }
        std::uint64_t n = 0;
        for (int i = 0; i < 8; ++i) {
            n |= std::uint64_t{in_[at_++]} << (8 * i);
        }
        return n;
    }
    bool Text(safe::SecretText& text) {
        const std::optional<std::uint64_t> size = Number();
        // The bytes left are halved instead of the count doubled, which could overflow for a huge
        // count. With 10 bytes left, at most 5 units are accepted.
        if (!size || *size > (in_.size() - at_) / 2) {
            return false;
        }
        text.clear();
        for (std::uint64_t i = 0; i < *size; ++i, at_ += 2) {
            text.push_back(static_cast<char16_t>(in_[at_] | (in_[at_ + 1] << 8)));
        }
        return true;
    }
    bool Text(std::u16string& text) {
        // Read through wiped memory first; only the final string is an ordinary one.
        safe::SecretText read;
        if (!Text(read)) {
            return false;
        }
        text.assign(read.view());
        return true;
    }
    bool Entry(model::Entry& entry) {
        const std::optional<std::uint64_t> fieldCount = Number();
        const std::optional<std::uint64_t> typeIndex = Number();
        const std::optional<std::uint64_t> values = Number();
        // Each value takes at least the 8 bytes of its length, so a count above the whole size
        // cannot be true. This bounds the memory asked for by Resize below; labels and flags are
        // checked likewise.
        if (!fieldCount || !typeIndex || !values || *values > in_.size()) {
            return false;
        }
        entry.fieldCount = static_cast<std::int32_t>(*fieldCount);
        entry.typeIndex = static_cast<std::int32_t>(*typeIndex);
        entry.values.Resize(static_cast<std::size_t>(*values));
        // One buffer for all values: Text clears it before each read.
        safe::SecretText value;
        for (std::size_t i = 0; i < entry.values.size(); ++i) {
            if (!Text(value)) {
                return false;
            }
            entry.values.Set(i, value.view());
        }
        const std::optional<std::uint64_t> labels = Number();
        if (!labels || *labels > in_.size()) {
            return false;
        }
        std::vector<std::u16string> captions(static_cast<std::size_t>(*labels));
        for (std::u16string& label : captions) {
            if (!Text(label)) {
                return false;
            }
        }
        entry.labels = std::move(captions);
        const std::optional<std::uint64_t> flags = Number();
        if (!flags || *flags > in_.size()) {
            return false;
        }
        entry.flags.clear();
        for (std::uint64_t i = 0; i < *flags; ++i) {
            const std::optional<std::uint64_t> flag = Number();
            if (!flag) {
                return false;
            }
            entry.flags.push_back(static_cast<std::int32_t>(*flag));
        }
        safe::SecretText code;
        std::u16string typeName;
        if (!Text(code) || !Text(typeName)) {
            return false;
        }
        entry.SetCode(code.view());
        entry.typeName = std::move(typeName);
        safe::SecretText record;
        if (!Text(record)) {
            return false;
        }
        std::u16string_view rest = record.view();
        // TakeEntryRecord moves rest past what it read; units left over mean the record does not
        // match, and the entry is refused.
        return model::TakeEntryRecord(rest, entry) && rest.empty();
    }
    [[nodiscard]] bool AtEnd() const { return at_ == in_.size(); }

  private:
    std::span<const std::uint8_t> in_;
    std::size_t at_ = 0;
};

// Derives the sealing key of password and salt into key (guarded memory, the key's size);
// false when that failed.
bool DeriveKey(std::u16string_view password,
               std::span<const std::uint8_t, safe::kStrongSaltSize> salt, const safe::KeyCost& cost,
               safe::GuardedBytes& key) {
    // The password's UTF-16 units as bytes, held in guarded memory too.
    safe::GuardedBytes bytes(std::max<std::size_t>(1, password.size() * 2));
    // Guarded memory can fail to be allocated. The buffer has at least one byte, so an empty
    // password does not ask for a block of size zero.
    if (!key.Valid() || !bytes.Valid()) {
        return false;
    }
    std::memcpy(bytes.data(), password.data(), password.size() * 2);
    // Only the password's own bytes go in, not the padding byte of an empty one: 4 units give 8
    // bytes.
    return safe::DeriveKeyBytes(bytes.bytes().first(password.size() * 2), salt, cost,
                                key.bytes()) == 0;
}

}  // namespace

bool SealedEntries::Seal(const model::EntryStore& store, std::u16string_view password,
                         const safe::KeyCost& cost) {
    // Drops any earlier seal first, so a failure below leaves no old entries behind that could be
    // opened in place of the current ones.
    Clear();
    if (!safe::StartSodium()) {
        return false;
    }
    safe::SecretBytes plain;
    Writer writer(plain);
    // The number of entries leads, as Open needs it to know how many to read.
    writer.Number(store.EntryCount());
    for (const model::Entry& entry : store.entries()) {
        writer.Entry(entry);
    }
    // A new salt and nonce for every seal, so the same password and entries do not repeat a key
    // and nonce. Both are kept, since Open needs them.
    safe::RandomBytes(salt_);
    safe::RandomBytes(nonce_);
    // Kept with the seal: a different cost would derive a different key from the same password.
    cost_ = cost;
    safe::GuardedBytes key(safe::kStrongKeySize);
    if (!DeriveKey(password, salt_, cost_, key)) {
        return false;
    }
    // Room for the encrypted bytes, as many as the plain ones, followed by the tag. Open splits
    // them at the same place.
    std::vector<std::uint8_t> cipher(plain.size() + safe::kStrongTagSize);
    if (safe::SealBytes(key.bytes(), nonce_, {}, plain, cipher) != 0) {
        return false;
    }
    // Stored only after success, so cipher_ never holds a partial result.
    cipher_ = std::move(cipher);
    return true;
}

bool SealedEntries::Open(std::u16string_view password, model::EntryStore& store) const {
    if (!sealed()) {
        return false;
    }
    safe::GuardedBytes key(safe::kStrongKeySize);
    if (!DeriveKey(password, salt_, cost_, key)) {
        return false;
    }
    const std::size_t size = cipher_.size() - safe::kStrongTagSize;
    // Decryption works in place, so it gets a copy in wiped memory. cipher_ stays whole for
    // another try after a wrong password.
    safe::SecretBytes plain(cipher_.begin(), cipher_.begin() + static_cast<std::ptrdiff_t>(size));
    std::array<std::uint8_t, safe::kStrongTagSize> tag{};
    std::copy(cipher_.end() - safe::kStrongTagSize, cipher_.end(), tag.begin());
    // The tag only matches under the same key, so this is where a wrong password shows.
    if (safe::OpenInPlace(key.bytes(), nonce_, {}, plain, tag) != 0) {
        return false;
    }
    Reader reader(plain);
    const std::optional<std::uint64_t> count = reader.Number();
    if (!count) {
        return false;
    }
    // Collected aside first: if any entry cannot be read, the store has not been touched.
    std::vector<model::Entry> entries;
    // The count is not used to reserve memory; if it were too large, the reader would run out of
    // bytes and end the loop.
    for (std::uint64_t i = 0; i < *count; ++i) {
        model::Entry entry;
        if (!reader.Entry(entry)) {
            return false;
        }
        entries.push_back(std::move(entry));
    }
    if (!reader.AtEnd()) {
        return false;
    }
    // Entries are added behind those already in the store, which is not cleared here; the caller
    // has to pass an empty one to get back just what was sealed.
    store.Reserve(store.EntryCount() + entries.size());
    for (model::Entry& entry : entries) {
        store.Append(std::move(entry));
    }
    return true;
}

void SealedEntries::Clear() {
    cipher_.clear();
    // clear() alone keeps the memory allocated. Salt, nonce and cost may stay, as the next Seal
    // sets them again.
    cipher_.shrink_to_fit();
}

}  // namespace app
