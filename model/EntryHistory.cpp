// SPDX-License-Identifier: GPL-3.0-or-later
// The store's record of time: identities, modified times, previous versions and removals.
#include <sodium.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <new>
#include <set>
#include <utility>
#include <vector>

#include "model/EntryStore.h"
#include "safe/ciphers/StrongCrypto.h"

namespace model {
namespace {

// count identities, random: a stream keyed by one random seed, since a syscall for each of a
// large list's entries would cost more than the rest of its load.
std::vector<std::uint8_t> RandomIdentities(std::size_t count) {
    // Each identity takes 16 bytes, so three missing ones need 48; the caller cuts the stream into
    // pieces of that size.
    std::vector<std::uint8_t> bytes(count * sizeof(Identity));
    std::array<std::uint8_t, randombytes_SEEDBYTES> seed{};
    // The stream depends on the seed alone, so every call needs a fresh one: a repeated seed would
    // hand out the same identities again.
    safe::RandomBytes(seed);
    randombytes_buf_deterministic(bytes.data(), bytes.size(), seed.data());
    // Whoever holds the seed can compute the whole stream again. sodium_memzero is used because a
    // plain memset before the end of a scope may be optimized away.
    sodium_memzero(seed.data(), seed.size());
    return bytes;
}

Identity RandomIdentity() {
    Identity identity{};
    // All zero means "not given", so such a draw is thrown away and repeated.
    do {
        safe::RandomBytes(identity);
    } while (!IsGiven(identity));
    return identity;
}

}  // namespace

void EntryStore::GiveIdentities() {
    try {
        // The safe comes before the count of entries, since the return below would otherwise skip
        // it when every entry already has an identity.
        if (!IsGiven(safe_.identity)) {
            safe_.identity = RandomIdentity();
        }
        // The count and the loop below use the same test, so the stream is exactly long enough.
        // With three of ten entries missing one, the offsets taken are 0, 16 and 32.
        const auto missing = static_cast<std::size_t>(
            std::count_if(entries_.begin(), entries_.end(),
                          [](const Entry& entry) { return !IsGiven(entry.id); }));
        if (missing == 0) {
            return;
        }
        const std::vector<std::uint8_t> bytes = RandomIdentities(missing);
        std::size_t next = 0;
        for (Entry& entry : entries_) {
            if (!IsGiven(entry.id)) {
                std::memcpy(entry.id.data(), &bytes[next], entry.id.size());
                next += entry.id.size();
                // All zero has one chance in 2^128; it only stays ungiven then.
            }
        }
    } catch (const std::bad_alloc&) {
        // The buffer is allocated before the first entry is written, so no entry has changed here;
        // the safe may already have its new identity.
        ReportOutOfMemory();
    }
}

void EntryStore::AppendNew(Entry&& entry, const StoreRules& rules) {
    // An entry that brings an identity keeps it; only its times are set anew.
    if (!IsGiven(entry.id)) {
        entry.id = RandomIdentity();
    }
    // The clock is read once, so that a new entry has exactly equal created and modified times.
    entry.created = rules.Now();
    entry.modified = entry.created;
    Append(std::move(entry));
}

void EntryStore::RecordEdit(std::size_t index, const Entry& before, const StoreRules& rules) {
    if (index >= entries_.size()) {
        return;
    }
    try {
        Entry& entry = entries_[index];
        const EntryDetails& was = before.details.Get();
        const EntryDetails& is = entry.details.Get();
        // Slot 0 is the code and slot i + 1 is value i, so an entry with three values has four
        // slots.
        const std::size_t slots = entry.values.size() + 1;
        std::vector<bool> changed(slots, false);
        bool any = false;
        for (std::size_t slot = 0; slot < slots; ++slot) {
            const std::u16string_view now = slot == 0 ? entry.code() : entry.values[slot - 1];
            // A slot beyond the old values counts as changed: going from two values to three, slot
            // 3 is new. That test must stand first, as it keeps the index into before.values in
            // range.
            const bool differs =
                slot == 0 ? before.code() != now
                          : slot > before.values.size() || before.values[slot - 1] != now;
            changed[slot] = differs;
            any = any || differs;
        }
        const bool notesChanged = was.notes != is.notes;
        std::vector<bool> extrasChanged(is.extras.size(), false);
        for (std::size_t i = 0; i < is.extras.size(); ++i) {
            // Extra fields are compared by position, not by name, so removing the first one can
            // mark those that moved up as changed. Their equality takes in the modified time too.
            extrasChanged[i] = i >= was.extras.size() || !(was.extras[i] == is.extras[i]);
            any = any || extrasChanged[i];
        }
        // The loops above see only what exists now; a value or an extra field removed from the end
        // shows only in the sizes.
        any = any || notesChanged || is.extras.size() != was.extras.size() ||
              before.values.size() != entry.values.size();
        if (!any) {
            return;
        }
        const StoreTime now = rules.Now();
        // The previous version is made before anything changes, so that running out of memory
        // leaves the entry as the edit left it.
        EntryVersion version{before.modified, before.values, was.notes, was.extras};
        std::vector<StoreTime> times(slots);
        for (std::size_t slot = 0; slot < slots; ++slot) {
            // An unchanged slot carries its time over from before, so the list is complete
            // afterwards even if the entry had none.
            times[slot] = changed[slot] ? now : before.SlotTime(slot);
        }
        // For an entry without details, is refers to the shared empty ones while Edit makes new
        // ones. From here on only details may be used.
        EntryDetails& details = entry.details.Edit();
        details.slotTimes = std::move(times);
        if (notesChanged) {
            details.notesModified = now;
        }
        for (std::size_t i = 0; i < details.extras.size(); ++i) {
            if (extrasChanged[i]) {
                details.extras[i].modified = now;
            }
        }
        if (rules.historyKeep > 0) {
            details.history.push_back(std::move(version));
        }
        // The versions beyond the number kept go, oldest first; their texts are wiped with them.
        if (details.history.size() > rules.historyKeep) {
            // The oldest versions stand first: with 12 held and 10 to keep, the first two go.
            // Keeping 0 adds nothing above and clears the whole history here.
            const auto drop =
                static_cast<std::ptrdiff_t>(details.history.size() - rules.historyKeep);
            details.history.erase(details.history.begin(), details.history.begin() + drop);
        }
        entry.modified = now;
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory();
    }
}

void EntryStore::RemoveRecorded(std::size_t index, const StoreRules& rules) {
    try {
        // The identity is copied, as the entry is gone after RemoveAt. An entry without one is
        // removed without a record.
        const Identity id = entries_[index].id;
        if (IsGiven(id)) {
            safe_.deletions.push_back({id, rules.Now()});
        }
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory();
        // Without its record the removal could be undone by a merge, so the entry stays.
        return;
    }
    RemoveAt(index);
}

SafeDetails EntryStore::DetailsToSave(const StoreRules& rules) const {
    SafeDetails saved;
    // The store itself is not changed: while it has no identity, each call returns a different
    // random one.
    saved.identity = IsGiven(safe_.identity) ? safe_.identity : RandomIdentity();
    // A first save writes 1; TakeInSafeDetails takes a count above zero as the sign that a file
    // kept an identity.
    saved.saveCount = safe_.saveCount + 1;
    const StoreTime oldest = rules.OldestDeletionKept(rules.Now());
    std::copy_if(safe_.deletions.begin(), safe_.deletions.end(),
                 std::back_inserter(saved.deletions),
                 [oldest](const DeletionRecord& record) { return record.removed >= oldest; });
    return saved;
}

void TakeInSafeDetails(SafeDetails& ours, const SafeDetails& theirs) {
    if (theirs.saveCount > 0) {
        ours.identity = theirs.identity;
    }
    // With ours at 5 and theirs at 7 the result is 7, and DetailsToSave then writes 8.
    ours.saveCount = std::max(ours.saveCount, theirs.saveCount);
    std::set<Identity> known;
    for (const DeletionRecord& record : ours.deletions) {
        known.insert(record.entry);
    }
    for (const DeletionRecord& record : theirs.deletions) {
        // insert reports whether the identity was new. For an entry removed on both sides our
        // record stays with its time, and a repeat within theirs is added once.
        if (known.insert(record.entry).second) {
            ours.deletions.push_back(record);
        }
    }
}

LegacyLosses CountLegacyLosses(const EntryStore& store) noexcept {
    LegacyLosses losses;
    for (const Entry& entry : store.entries()) {
        const EntryDetails& details = entry.details.Get();
        losses.versions += details.history.size();
        losses.extraFields += details.extras.size();
        // This counts entries that have notes, not the length of the notes.
        losses.notes += details.notes.empty() ? 0 : 1;
    }
    // Every record held counts, even those that DetailsToSave would drop for their age.
    losses.deletions = store.safeDetails().deletions.size();
    return losses;
}

}  // namespace model
