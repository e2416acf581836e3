// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/StoreFile.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <thread>
#include <utility>
#include <vector>

#include "model/StoreDetails.h"
#include "model/TextForm.h"
#include "safe/forms/SafeFile.h"
#include "safe/forms/StrongSafeFile.h"
#include "safe/memory/SecretPool.h"

namespace model {

// Takes password by value because it may be filled in below without touching the caller's copy.
// Each failure, whether in preparing, writing or for lack of memory, comes back as -1.
int SaveStore(const EntryStore& store, const std::filesystem::path& path, safe::SecretText password,
              const safe::Environment& environment) {
    try {
        StoreText text;
        if (text.Prepare(store) != 0) {
            return -1;
        }
        bool passwordProtected = true;
        if (password.empty()) {
            // Without a password the first code that isn't empty takes its place: codes of "",
            // "ab" and "c" give "ab". The flag tells WriteSafeFile that the password wasn't given
            // by the caller. If no entry has a code, password stays empty.
            passwordProtected = false;
            for (const Entry& entry : store.entries()) {
                if (!entry.code().empty()) {
                    password.assign(entry.code());
                    break;
                }
            }
        }
        return safe::WriteSafeFile(path, text, password.view(), passwordProtected, environment) == 0
                   ? 0
                   : -1;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

namespace {

// Units of the text form's length in bytes at the start of a strong file's plain text.
constexpr std::size_t kLengthUnits = 4;

// The plain text of the strong form's newest version: the text form's length, the text form,
// then the details section.
class StrongText final : public safe::TextSource {
  public:
    // Measures the text form and builds the details section; 0, or -1 as StoreText::Prepare.
    int Prepare(const EntryStore& store, const SafeDetails& safe) {
        if (text_.Prepare(store) != 0) {
            return -1;
        }
        BuildDetailsSection(store, safe, details_);
        // The length is in bytes, two for each unit, stored low unit first: a text form of 5 units
        // gives 10, 0, 0, 0.
        const std::uint64_t bytes = 2 * std::uint64_t{text_.size()};
        for (std::size_t i = 0; i < kLengthUnits; ++i) {
            length_[i] = static_cast<char16_t>(bytes >> (16 * i));
        }
        return 0;
    }

    [[nodiscard]] std::size_t size() const noexcept override {
        return kLengthUnits + text_.size() + details_.size();
    }
    // The sum wraps at 16 bits, so the pieces can be summed apart and added in any order.
    [[nodiscard]] std::uint16_t Checksum() const noexcept override {
        return static_cast<std::uint16_t>(safe::SumOfUnits({length_.data(), length_.size()}) +
                                          text_.Checksum() + safe::SumOfUnits(details_.view()));
    }
    // The asked range may cross from one piece into the next, so each round copies from one piece
    // and moves on. With a text form of 10 units, start 2 and room for 15, the rounds copy 2 units
    // of length, 10 of text and 3 of details. start plus the size of out must not pass size(), as
    // the last branch copies without checking.
    void Fill(std::size_t start, std::span<char16_t> out) const noexcept override {
        const std::size_t textEnd = kLengthUnits + text_.size();
        while (!out.empty()) {
            std::size_t count = 0;
            if (start < kLengthUnits) {
                count = std::min(out.size(), kLengthUnits - start);
                std::copy_n(length_.begin() + static_cast<std::ptrdiff_t>(start), count,
                            out.begin());
            } else if (start < textEnd) {
                count = std::min(out.size(), textEnd - start);
                text_.Fill(start - kLengthUnits, out.first(count));
            } else {
                count = out.size();
                std::copy_n(details_.data() + (start - textEnd), count, out.begin());
            }
            start += count;
            out = out.subspan(count);
        }
    }

  private:
    std::array<char16_t, kLengthUnits> length_{};
    StoreText text_;
    safe::SecretText details_;
};

}  // namespace

int SaveStrongStore(const EntryStore& store, const std::filesystem::path& path,
                    std::u16string_view password, const SafeDetails& safe,
                    const safe::Environment& environment) {
    try {
        StrongText text;
        // The text form is measured and the details built while the key is derived.
        const auto prepare = [&]() -> const safe::TextSource* {
            // Returning nullptr reports the failure to the writer. The pointer refers to the local
            // text, which outlives the call to WriteStrongSafeFile.
            return text.Prepare(store, safe) == 0 ? &text : nullptr;
        };
        return safe::WriteStrongSafeFile(path, prepare, password, environment,
                                         safe::kStrongVersion) == 0
                   ? 0
                   : -1;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

int SaveStrongStore(const EntryStore& store, const std::filesystem::path& path,
                    std::u16string_view password, const safe::Environment& environment) {
    try {
        // DetailsToSave is called inside the try, so running out of memory there also gives -1.
        return SaveStrongStore(store, path, password, store.DetailsToSave({}), environment);
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

// Gives the same plain text that SaveStrongStore hands to the file writer. out is emptied first,
// so it is empty after each failure that returns -1.
int StrongPlainText(const EntryStore& store, const SafeDetails& safe,
                    safe::SecretText& out) noexcept {
    out.clear();
    try {
        StrongText text;
        if (text.Prepare(store, safe) != 0) {
            return -1;
        }
        out.resize(text.size());
        text.Fill(0, {out.data(), out.size()});
        return 0;
    } catch (const std::bad_alloc&) {
        out.clear();
        return -1;
    }
}

int ParseStrongText(EntryStore& store, std::u16string_view plain, std::uint16_t version) {
    // In the first version the whole plain text is the text form, with no length in front and no
    // details section, so identities are given once the entries are parsed.
    if (version == safe::kStrongFirstVersion) {
        if (ParseStoreText(store, plain) != 0) {
            return -1;
        }
        store.GiveIdentities();
        return 0;
    }
    if (version != safe::kStrongVersion || plain.size() < kLengthUnits) {
        return -1;
    }
    std::uint64_t bytes = 0;
    // Puts the byte length together from the highest unit down, the reverse of
    // StrongText::Prepare.
    for (std::size_t i = kLengthUnits; i > 0; --i) {
        bytes = (bytes << 16) | plain[i - 1];
    }
    plain.remove_prefix(kLengthUnits);
    // An odd length can't be whole units. Halving the length, not doubling the size, keeps the
    // comparison from overflowing; plain no longer includes the length units here.
    if (bytes % 2 != 0 || bytes / 2 > plain.size()) {
        return -1;
    }
    const auto textUnits = static_cast<std::size_t>(bytes / 2);
    // The store may already hold entries. With 5 there and 3 more in the text, the details section
    // must have 3 records, which go to positions 5 to 7.
    const std::size_t first = store.EntryCount();
    try {
        // The text form goes first because it creates the entries and their values, which the
        // details are checked against. After a failure the entries added so far stay in the store.
        if (ParseStoreText(store, plain.substr(0, textUnits)) != 0 ||
            ReadDetailsSection(store, first, plain.substr(textUnits)) != 0) {
            return -1;
        }
    } catch (const std::bad_alloc&) {
        // Damage and lack of memory both return -1; this report lets the caller tell them apart.
        store.ReportOutOfMemory();
        return -1;
    }
    store.GiveIdentities();
    return 0;
}

int LoadStrongStore(EntryStore& store, const std::filesystem::path& path,
                    std::u16string_view password, const safe::Environment& environment,
                    std::uint16_t* version) {
    // The old details and entries are given up before the file is read, so a failed load doesn't
    // bring them back.
    store.safeDetails() = {};
    // The old list is let go while the key is derived and is gone when the load returns. Then
    // memory for the new one is taken, counting the blocks the old one gave back.
    std::jthread releaser = store.ReleaseEntriesBeside();
    // Declared outside the callback so that the reserved memory is still held while
    // ParseStrongText runs.
    safe::SecretReserve forEntries;
    const auto takeAhead = [&](std::uint64_t textBytes) {
        // Joining a thread that isn't joinable throws, hence the test. If the callback isn't
        // reached, the jthread joins when it is destroyed on return.
        if (releaser.joinable()) {
            releaser.join();
        }
        ReserveToParse(forEntries, textBytes);
    };
    safe::SecretText text;
    std::uint16_t read = 0;
    const int result =
        safe::ReadStrongSafeFile(path, password, text, takeAhead, environment, &read);
    // Set even when reading failed; it is then 0 unless the reader had filled it in.
    if (version != nullptr) {
        *version = read;
    }
    if (result != safe::kStrongOk) {
        return result;
    }
    // The text passed its tag, so a text that does not parse was written by a program with
    // other types than these; it is reported like any damage of the body.
    return ParseStrongText(store, text.view(), read) == 0 ? safe::kStrongOk
                                                          : safe::kStrongDamagedBody;
}

int LoadStore(EntryStore& store, const std::filesystem::path& path, safe::SecretText& password,
              const safe::Environment& environment) {
    return ReadStoreFile(store, path, password, environment);
}

}  // namespace model
