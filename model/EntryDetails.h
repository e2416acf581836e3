// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/EntryValues.h"
#include "model/StoreRules.h"
#include "safe/memory/Secret.h"

namespace model {

// The identity of an entry or a safe: 128 random bits, kept for life. All zero: not given yet.
using Identity = std::array<std::uint8_t, 16>;

// True when the identity has been given.
[[nodiscard]] inline bool IsGiven(const Identity& identity) noexcept {
    for (const std::uint8_t byte : identity) {
        if (byte != 0) {
            return true;
        }
    }
    return false;
}

// A field an entry has beyond those of its type: a name, a value and whether the value is
// shown only on request.
struct ExtraField {
    safe::SecretText name;
    safe::SecretText value;
    bool hidden = false;  // protected: shown and copied only on request
    StoreTime modified = 0;

    // Field-by-field equality.
    bool operator==(const ExtraField&) const = default;
};

// A previous version of an entry: what it held until it was changed, and since when.
struct EntryVersion {
    StoreTime modified = 0;  // the time this version was made
    EntryValues values;      // its code and field values
    safe::SecretText notes;
    std::vector<ExtraField> extras;

    // Field-by-field equality.
    bool operator==(const EntryVersion&) const = default;
};

// What an entry holds beyond its type's fields and code. Most entries have none of it, so an
// entry holds it behind a pointer that stays empty until something is set.
struct EntryDetails {
    // Modified time of the code (first), then of each field value; empty: all at the entry's
    // creation.
    std::vector<StoreTime> slotTimes;
    safe::SecretText notes;
    StoreTime notesModified = 0;
    std::vector<ExtraField> extras;
    std::vector<EntryVersion> history;  // oldest first

    // True when it holds nothing beyond the defaults.
    [[nodiscard]] bool Empty() const noexcept {
        return slotTimes.empty() && notes.empty() && notesModified == 0 && extras.empty() &&
               history.empty();
    }
    // Field-by-field equality.
    bool operator==(const EntryDetails&) const = default;
};

// An entry's details as a plain value: copied with the entry, empty without an allocation.
class DetailsHolder final {
  public:
    DetailsHolder() noexcept = default;
    // A copy of other's details.
    DetailsHolder(const DetailsHolder& other)
        : held_(other.held_ ? std::make_unique<EntryDetails>(*other.held_) : nullptr) {}
    DetailsHolder(DetailsHolder&& other) noexcept = default;
    DetailsHolder& operator=(const DetailsHolder& other) {
        if (this != &other) {
            held_ = other.held_ ? std::make_unique<EntryDetails>(*other.held_) : nullptr;
        }
        return *this;
    }
    DetailsHolder& operator=(DetailsHolder&& other) noexcept = default;
    ~DetailsHolder() = default;

    // The details; the empty ones when none were set.
    [[nodiscard]] const EntryDetails& Get() const noexcept { return held_ ? *held_ : Empty(); }
    // The details to change, made empty first when there were none.
    [[nodiscard]] EntryDetails& Edit() {
        if (!held_) {
            held_ = std::make_unique<EntryDetails>();
        }
        return *held_;
    }
    // Lets the details go (wiping their texts) when they hold nothing.
    void DropIfEmpty() noexcept {
        if (held_ && held_->Empty()) {
            held_.reset();
        }
    }
    // Equal details, none counting as empty ones.
    [[nodiscard]] bool operator==(const DetailsHolder& other) const { return Get() == other.Get(); }

  private:
    static const EntryDetails& Empty() noexcept {
        static const EntryDetails none;
        return none;
    }

    std::unique_ptr<EntryDetails> held_;
};

// The record of a removed entry, so that a merge does not bring it back.
struct DeletionRecord {
    Identity entry{};
    StoreTime removed = 0;

    // Field-by-field equality.
    bool operator==(const DeletionRecord&) const = default;
};

// What a safe holds beyond its entries.
struct SafeDetails {
    Identity identity{};          // all zero until given, at the first save at the latest
    std::uint64_t saveCount = 0;  // raised by every save
    std::vector<DeletionRecord> deletions;

    // Field-by-field equality.
    bool operator==(const SafeDetails&) const = default;
};

// What a legacy form cannot hold and a save in it leaves out.
struct LegacyLosses {
    std::size_t versions = 0;     // previous versions of entries
    std::size_t extraFields = 0;  // fields beyond an entry's type
    std::size_t notes = 0;        // entries with notes
    std::size_t deletions = 0;    // records of removed entries

    // True when a legacy save loses nothing.
    [[nodiscard]] bool None() const noexcept {
        return versions == 0 && extraFields == 0 && notes == 0 && deletions == 0;
    }
};

}  // namespace model
