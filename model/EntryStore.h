// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "model/Entry.h"
#include "model/EntryDetails.h"
#include "model/StoreRules.h"

namespace model {

// A language pack's text by number, handed in so that the model stays free of the pack.
using TextLookup = std::function<std::u16string(int number)>;

// What happens when a list of the model cannot get memory.
using OutOfMemoryHandler = std::function<void()>;

// The types and the entries of the open safe. Every list operation that runs out of memory
// calls the store's out-of-memory handler; should the handler return, the store is left as it was.
class EntryStore final {
  public:
    // Sets what this store, and every copy made of it from now on, does when a list cannot get
    // memory; an empty handler restores the default, which writes "out of memory" to the error
    // output and ends the process with status 1.
    void SetOutOfMemoryHandler(OutOfMemoryHandler handler) { outOfMemory_ = std::move(handler); }
    // The handler set; empty: the default.
    [[nodiscard]] const OutOfMemoryHandler& outOfMemoryHandler() const noexcept {
        return outOfMemory_;
    }
    // Calls the handler; used where a list of this store failed to get memory.
    void ReportOutOfMemory() const noexcept;

    // Rebuilds the eight default types from pack texts, then brings every entry whose type index
    // names a type back in line with it (type name, captions, flags in the new language).
    void BuildDefaultTypes(const TextLookup& text);
    // Number of types.
    [[nodiscard]] std::size_t TypeCount() const noexcept { return types_.size(); }
    // The type at index, which must be below TypeCount().
    [[nodiscard]] const EntryType& TypeAt(std::size_t index) const noexcept {
        return types_[index];
    }
    // The type list.
    [[nodiscard]] const std::vector<EntryType>& types() const noexcept { return types_; }
    // Index of the first type with exactly this name; -1 when there is none.
    [[nodiscard]] int FindTypeIndex(std::u16string_view name) const noexcept;
    // A new, empty entry of the type at typeIndex (below TypeCount()).
    [[nodiscard]] Entry MakeEntry(std::size_t typeIndex) const;

    // Number of entries.
    [[nodiscard]] std::size_t EntryCount() const noexcept { return entries_.size(); }
    // The entry at index (below EntryCount()), changeable in place.
    [[nodiscard]] Entry& EntryAt(std::size_t index) noexcept { return entries_[index]; }
    // The entry at index (below EntryCount()).
    [[nodiscard]] const Entry& EntryAt(std::size_t index) const noexcept { return entries_[index]; }
    // The entry list.
    [[nodiscard]] const std::vector<Entry>& entries() const noexcept { return entries_; }
    // Stores a copy of the entry at the end.
    void Append(const Entry& entry);
    // Moves the entry to the end, leaving the source empty.
    void Append(Entry&& entry);
    // Moves every entry of entries to the end, in order; an empty list takes their storage over.
    void AppendAll(std::vector<Entry>&& entries);
    // Makes room for count entries in all, so that appending them does not move the list.
    void Reserve(std::size_t count);
    // Removes the entry at index (below EntryCount()); later entries move up by one.
    void RemoveAt(std::size_t index) noexcept;
    // Removes every entry.
    void Clear() noexcept;
    // Removes every entry and hands them over, so that they can be let go elsewhere.
    [[nodiscard]] std::vector<Entry> TakeEntries() noexcept { return std::exchange(entries_, {}); }
    // Removes every entry and lets them go on a second thread (here, where none can be had),
    // since wiping a large list takes a while; they are gone once the thread returned is joined.
    [[nodiscard]] std::jthread ReleaseEntriesBeside();

    // The safe's identity, save count and records of removed entries.
    [[nodiscard]] const SafeDetails& safeDetails() const noexcept { return safe_; }
    // The same, to change (a load sets them, a save raises the count).
    [[nodiscard]] SafeDetails& safeDetails() noexcept { return safe_; }
    // Gives every entry without an identity, and the safe when it has none, a random one.
    void GiveIdentities();
    // Appends a new entry: given an identity when it has none, created and modified now.
    void AppendNew(Entry&& entry, const StoreRules& rules);
    // Records that the entry at index was changed from before, a copy taken
    // ahead of the change: each slot, the notes and each extra field that differ get the time
    // now, and so does the entry, and before becomes its newest previous version; the oldest go
    // (wiped) beyond the rules' number. Nothing happens when nothing differs, or past the end.
    void RecordEdit(std::size_t index, const Entry& before, const StoreRules& rules);
    // Removes the entry at index (below EntryCount()), keeping a record of its identity and
    // the time, so that a merge does not bring it back.
    void RemoveRecorded(std::size_t index, const StoreRules& rules);
    // The safe's details as the next save writes them: an identity given, the count raised and
    // the records older than the rules keep left out.
    [[nodiscard]] SafeDetails DetailsToSave(const StoreRules& rules) const;

  private:
    void RealignEntries();

    std::vector<EntryType> types_;
    std::vector<Entry> entries_;
    OutOfMemoryHandler outOfMemory_;
    SafeDetails safe_;
};

// Takes the details of the safe as a file changed elsewhere has them into ours, for a save that
// merges with that file: its identity where the file kept one (it has a save count), the higher
// save count, and the records of removed entries that ours lacks.
void TakeInSafeDetails(SafeDetails& ours, const SafeDetails& theirs);

// What a save of store in a legacy form leaves out, which only the strong form holds.
[[nodiscard]] LegacyLosses CountLegacyLosses(const EntryStore& store) noexcept;

}  // namespace model
