// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/EntryStore.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <new>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace model {
namespace {

// Name text number and field count of each default type; the captions follow the name directly.
struct DefaultType {
    // In the first row the name is text 34070 and the three captions are 34071 to 34073; the next
    // row starts at 34074.
    int nameText;
    int fieldCount;
};

// A row's position becomes the type index that entries refer to, so reordering rows would tie
// existing entries to other types. With a changed field count, RealignEntries passes over the
// entries made with the old one.
constexpr std::array<DefaultType, 8> kDefaultTypes = {{
    {34070, 3},
    {34074, 5},
    {34080, 7},
    {34088, 6},
    {34095, 6},
    {34102, 2},
    {34105, 5},
    {34111, 6},
}};

}  // namespace

void EntryStore::ReportOutOfMemory() const noexcept {
    if (outOfMemory_) {
        // The handler may return, so each caller must leave the store usable after this call.
        outOfMemory_();
        return;
    }
    std::fputs("out of memory\n", stderr);
    // _Exit ends the process without running destructors or exit handlers.
    std::_Exit(1);
}

void EntryStore::BuildDefaultTypes(const TextLookup& text) {
    try {
        std::vector<EntryType> rebuilt;
        rebuilt.reserve(kDefaultTypes.size());
        for (const DefaultType& row : kDefaultTypes) {
            EntryType type;
            type.fieldCount = row.fieldCount;
            type.typeName = text(row.nameText);
            // The index is taken before the push, so it equals the type's place in the list, from
            // 0 to 7.
            type.typeIndex = static_cast<std::int32_t>(rebuilt.size());
            type.labels.reserve(static_cast<std::size_t>(row.fieldCount));
            // Counting starts at 1 because the number itself is the name.
            for (int field = 1; field <= row.fieldCount; ++field) {
                type.labels.push_back(text(row.nameText + field));
            }
            type.flags = std::vector<std::int32_t>(static_cast<std::size_t>(row.fieldCount), 0);
            rebuilt.push_back(std::move(type));
        }
        // RealignEntries reads types_, so the new list must be in place first; the old one is kept
        // in case that fails.
        std::vector<EntryType> previous = std::exchange(types_, std::move(rebuilt));
        try {
            RealignEntries();
        } catch (const std::bad_alloc&) {
            // RealignEntries can throw only before its first swap, so putting the old types back
            // restores the store. The outer handler then reports the failure.
            types_ = std::move(previous);
            throw;
        }
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory();
    }
}

void EntryStore::RealignEntries() {
    // The new names and captions are made first; only swaps follow, which cannot fail.
    struct Renaming {
        std::size_t entry;
        SharedText typeName;
        SharedList<std::u16string> labels;
        SharedList<std::int32_t> flags;
    };
    std::vector<Renaming> renamings;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        // The sign is tested before the cast, which would turn a negative index into a huge one.
        // Entries whose index names no type keep their texts.
        if (entry.typeIndex < 0 || static_cast<std::size_t>(entry.typeIndex) >= types_.size()) {
            continue;
        }
        const EntryType& type = types_[static_cast<std::size_t>(entry.typeIndex)];
        // A type with another field count would break the entry's shape: such an entry keeps
        // what it has.
        if (type.fieldCount != entry.fieldCount) {
            continue;
        }
        renamings.push_back({i, type.typeName, type.labels, type.flags});
    }
    for (Renaming& renaming : renamings) {
        Entry& entry = entries_[renaming.entry];
        // The old names, captions and flags end up in renamings and are released with it.
        entry.typeName.swap(renaming.typeName);
        entry.labels.swap(renaming.labels);
        entry.flags.swap(renaming.flags);
    }
}

int EntryStore::FindTypeIndex(std::u16string_view name) const noexcept {
    for (std::size_t i = 0; i < types_.size(); ++i) {
        if (types_[i].typeName == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

Entry EntryStore::MakeEntry(std::size_t typeIndex) const {
    try {
        const EntryType& type = types_[typeIndex];
        Entry entry;
        entry.fieldCount = type.fieldCount;
        // Values, captions and flags get one item per field; RealignEntries relies on fieldCount
        // to tell whether a type still fits.
        entry.values.Resize(static_cast<std::size_t>(type.fieldCount));
        entry.labels = type.labels;
        entry.flags = type.flags;
        entry.typeName = type.typeName;
        entry.typeIndex = static_cast<std::int32_t>(typeIndex);
        return entry;
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory();
        // Reached only if the handler returns: the caller gets a default entry, not one of the
        // requested type.
        return Entry{};
    }
}

void EntryStore::Append(const Entry& entry) {
    try {
        // Growing the list may move it, so references from EntryAt do not outlive an append unless
        // Reserve made room.
        entries_.push_back(entry);
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory();
    }
}

void EntryStore::Append(Entry&& entry) {
    try {
        entries_.push_back(std::move(entry));
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory();
    }
}

void EntryStore::AppendAll(std::vector<Entry>&& entries) {
    if (entries_.empty()) {
        // Taking over the storage needs no memory, so this path cannot run out of it.
        entries_ = std::move(entries);
        return;
    }
    try {
        // All the room is made before the first entry moves, so a failure leaves both lists whole.
        entries_.reserve(entries_.size() + entries.size());
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory();
        return;
    } catch (const std::length_error&) {
        // reserve throws length_error for a count beyond what a vector can hold; it is handled
        // like a lack of memory.
        ReportOutOfMemory();
        return;
    }
    std::move(entries.begin(), entries.end(), std::back_inserter(entries_));
}

std::jthread EntryStore::ReleaseEntriesBeside() {
    try {
        // The store is emptied at once, on the calling thread, so it can be filled again while the
        // other works. The thread's body is empty: the work is the destruction of the captured
        // list when the thread ends.
        return std::jthread([gone = TakeEntries()] {});
    } catch (const std::system_error&) {
        // The closure was already destroyed while the exception left the try block, so the entries
        // are gone, and the returned thread has nothing to join.
        return {};
    }
}

void EntryStore::Reserve(std::size_t count) {
    try {
        entries_.reserve(count);
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory();
    } catch (const std::length_error&) {
        ReportOutOfMemory();
    }
}

void EntryStore::RemoveAt(std::size_t index) noexcept {
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
}

void EntryStore::Clear() noexcept {
    // The list keeps its capacity, unlike TakeEntries, which hands the storage away.
    entries_.clear();
}

}  // namespace model
