// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/StoreDetails.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "safe/forms/InParts.h"
#include "safe/memory/SecretPool.h"

namespace model {
namespace {

// A large list's records are written on up to this many threads, each taking this many entries
// at least.
constexpr std::size_t kMostParts = 4;
constexpr std::size_t kEntriesPerPart = 16 * 1024;

// The flag of an extra field whose value is protected; no other bit is defined.
constexpr std::uint16_t kHiddenFlag = 1;

// Fewest units of each record, so that a count is judged against what is left before anything
// is made for it.
constexpr std::size_t kIdentityUnits = sizeof(Identity) / 2;
constexpr std::size_t kTimeUnits = 4;
// A count takes two units, so it carries 32 bits.
constexpr std::size_t kCountUnits = 2;
constexpr std::size_t kDeletionUnits = kIdentityUnits + kTimeUnits;
// Two empty texts still cost a count each, then come the flag unit and the time: 4 + 1 + 4 = 9
// units.
constexpr std::size_t kExtraUnits = 2 * kCountUnits + 1 + kTimeUnits;
// The smallest version is its time and four counts: of the values, of the code's units (the one
// text that must be there), of the notes' units and of the extras. That makes 4 + 6 + 2 = 12
// units.
constexpr std::size_t kVersionUnits = kTimeUnits + 3 * kCountUnits + kCountUnits;
// The three times are created, modified and the notes' time; the four counts are slot times,
// notes, extras and versions. If WriteEntry gains or loses a field, this minimum must follow, or
// ReadDetailsSection refuses good sections or admits counts that are too large.
constexpr std::size_t kEntryUnits = kIdentityUnits + 3 * kTimeUnits + 4 * kCountUnits;

// Writes numbers and texts as units, low unit first, from out on; with out nullptr it only counts
// them, so that the text can be sized once before it is written.
class SectionWriter final {
  public:
    explicit SectionWriter(char16_t* out) noexcept : out_(out) {}

    // Bits above the given units are dropped: 0x12345 in two units becomes 0x2345, 0x0001. At most
    // four units may be asked for, since a shift by 64 or more is undefined. written_ advances in
    // both modes, which keeps the counting pass and the writing pass in step.
    void Number(std::uint64_t value, std::size_t units) noexcept {
        if (out_ != nullptr) {
            for (std::size_t i = 0; i < units; ++i) {
                out_[written_ + i] = static_cast<char16_t>(value >> (16 * i));
            }
        }
        written_ += units;
    }
    void Count(std::size_t count) noexcept { Number(count, kCountUnits); }
    void Time(StoreTime time) noexcept { Number(static_cast<std::uint64_t>(time), kTimeUnits); }
    // Two bytes share a unit, the earlier one in the low half: 0x12, 0x34 gives 0x3412, whose
    // little-endian bytes are again 0x12, 0x34. The loop needs an identity of even size.
    void Id(const Identity& id) noexcept {
        for (std::size_t i = 0; i < id.size(); i += 2) {
            Number(id[i] | (id[i + 1] << 8), 1);
        }
    }
    // The length goes first, so a text may hold any unit, zero included, and needs no terminator.
    void Text(std::u16string_view text) noexcept {
        Count(text.size());
        if (out_ != nullptr) {
            std::copy(text.begin(), text.end(), out_ + written_);
        }
        written_ += text.size();
    }
    // The order of fields here is the one SectionReader::Extras expects; change both together.
    void Extras(const std::vector<ExtraField>& extras) noexcept {
        Count(extras.size());
        for (const ExtraField& extra : extras) {
            Text(extra.name.view());
            Text(extra.value.view());
            Number(extra.hidden ? kHiddenFlag : 0, 1);
            Time(extra.modified);
        }
    }
    // Units written (or counted) so far.
    [[nodiscard]] std::size_t Written() const noexcept { return written_; }

  private:
    char16_t* out_;
    std::size_t written_ = 0;
};

// Appends what write writes to out: counted first, then written into room made once.
template <typename Write>
void AppendWritten(safe::SecretText& out, const Write& write) {
    // write runs twice and must give the same units both times, since the room made in between is
    // exactly what the first run counted.
    SectionWriter counter(nullptr);
    write(counter);
    const std::size_t start = out.size();
    out.resize(start + counter.Written());
    // The pointer is taken after resize, which may have moved the buffer. What out held before
    // start stays.
    SectionWriter writer(out.data() + start);
    write(writer);
}

// Takes numbers and texts off the front of a section; every step fails once the section ends.
class SectionReader final {
  public:
    explicit SectionReader(std::u16string_view rest) : rest_(rest) {}

    // When too few units are left, neither value nor the position changes.
    [[nodiscard]] bool Number(std::uint64_t& value, std::size_t units) {
        if (rest_.size() < units) {
            return false;
        }
        value = 0;
        // Goes from the highest unit down, undoing SectionWriter::Number: 0x2345, 0x0001 gives 1
        // first, then 0x12345.
        for (std::size_t i = units; i > 0; --i) {
            value = (value << 16) | rest_[i - 1];
        }
        rest_.remove_prefix(units);
        return true;
    }
    // A count of records of at least unitsEach units, which must fit in what is left.
    [[nodiscard]] bool Count(std::size_t& count, std::size_t unitsEach) {
        std::uint64_t value = 0;
        // The division avoids a product that could overflow. With 18 units left and 9 for each
        // record, a count of 2 passes and 3 is refused, so a damaged count can't cause a huge
        // allocation. A unitsEach of zero skips the test.
        if (!Number(value, kCountUnits) || (unitsEach > 0 && value > rest_.size() / unitsEach)) {
            return false;
        }
        count = static_cast<std::size_t>(value);
        return true;
    }
    [[nodiscard]] bool Time(StoreTime& time) {
        std::uint64_t value = 0;
        if (!Number(value, kTimeUnits)) {
            return false;
        }
        time = static_cast<StoreTime>(value);
        return true;
    }
    [[nodiscard]] bool Id(Identity& id) {
        for (std::size_t i = 0; i < id.size(); i += 2) {
            std::uint64_t unit = 0;
            if (!Number(unit, 1)) {
                return false;
            }
            id[i] = static_cast<std::uint8_t>(unit & 0xFF);
            id[i + 1] = static_cast<std::uint8_t>(unit >> 8);
        }
        return true;
    }
    // The view points into the section itself and lasts no longer than the section's memory. Count
    // with one unit each has already shown that size units are left.
    [[nodiscard]] bool Text(std::u16string_view& text) {
        std::size_t size = 0;
        if (!Count(size, 1)) {
            return false;
        }
        text = rest_.substr(0, size);
        rest_.remove_prefix(size);
        return true;
    }
    [[nodiscard]] bool Text(safe::SecretText& text) {
        std::u16string_view view;
        if (!Text(view)) {
            return false;
        }
        text.assign(view);
        return true;
    }
    [[nodiscard]] bool Extras(std::vector<ExtraField>& extras) {
        std::size_t count = 0;
        if (!Count(count, kExtraUnits)) {
            return false;
        }
        extras.resize(count);
        for (ExtraField& extra : extras) {
            std::uint64_t flags = 0;
            // An undefined flag bit makes the whole read fail: flags of 2 are refused, 0 and 1
            // pass. After a failure extras holds the fields read so far and must not be used.
            if (!Text(extra.name) || !Text(extra.value) || !Number(flags, 1) ||
                (flags & ~std::uint64_t{kHiddenFlag}) != 0 || !Time(extra.modified)) {
                return false;
            }
            extra.hidden = (flags & kHiddenFlag) != 0;
        }
        return true;
    }
    // Counts the code as the first text, so a version with three values has four slots, and a
    // count of zero can't come from WriteEntry.
    [[nodiscard]] bool Values(EntryValues& values) {
        std::size_t slots = 0;
        if (!Count(slots, kCountUnits) || slots == 0) {
            return false;
        }
        std::vector<std::u16string_view> texts(slots);
        for (std::u16string_view& text : texts) {
            if (!Text(text)) {
                return false;
            }
        }
        // All texts are gathered as views first, so that the one block for them can be sized
        // before it is allocated. When no bytes are needed, none is requested.
        const std::size_t bytes = EntryValues::BlockBytesOf(texts);
        values = EntryValues(texts, bytes == 0 ? nullptr : safe::AllocateSecret(bytes));
        return true;
    }
    [[nodiscard]] bool Ended() const noexcept { return rest_.empty(); }
    // What is left.
    [[nodiscard]] std::u16string_view Rest() const noexcept { return rest_; }

  private:
    std::u16string_view rest_;
};

// Reads what WriteEntry writes, in the same order. The entry's values must be set beforehand,
// because the number of slot times is checked against them: an entry with three values may have 0
// or 4 times. On failure the entry may already have a new identity, new times or part of its
// details.
bool ReadEntry(SectionReader& reader, Entry& entry) {
    std::size_t times = 0;
    if (!reader.Id(entry.id) || !reader.Time(entry.created) || !reader.Time(entry.modified) ||
        !reader.Count(times, kTimeUnits) || (times != 0 && times != entry.values.size() + 1)) {
        return false;
    }
    std::vector<StoreTime> slotTimes(times);
    for (StoreTime& time : slotTimes) {
        if (!reader.Time(time)) {
            return false;
        }
    }
    StoreTime notesModified = 0;
    std::u16string_view notes;
    std::size_t versions = 0;
    std::vector<ExtraField> extras;
    if (!reader.Time(notesModified) || !reader.Text(notes) || !reader.Extras(extras) ||
        !reader.Count(versions, kVersionUnits)) {
        return false;
    }
    // A record without any details ends here, before Edit is called, so entry.details is left as
    // it was.
    if (times == 0 && notesModified == 0 && notes.empty() && extras.empty() && versions == 0) {
        return true;
    }
    EntryDetails& details = entry.details.Edit();
    details.slotTimes = std::move(slotTimes);
    details.notesModified = notesModified;
    details.notes.assign(notes);
    details.extras = std::move(extras);
    // The count has passed the check against kVersionUnits, so this size is bounded by the units
    // that were left in the section.
    details.history.resize(versions);
    for (EntryVersion& version : details.history) {
        if (!reader.Time(version.modified) || !reader.Values(version.values) ||
            !reader.Text(version.notes) || !reader.Extras(version.extras)) {
            return false;
        }
    }
    return true;
}

// Runs once to count and once to write, so the entry must not change between the two passes.
void WriteEntry(SectionWriter& writer, const Entry& entry) noexcept {
    const EntryDetails& details = entry.details.Get();
    writer.Id(entry.id);
    writer.Time(entry.created);
    writer.Time(entry.modified);
    // Times of another shape than the entry's slots are not written; they count as none.
    const bool times = details.slotTimes.size() == entry.values.size() + 1;
    // A zero here is what ReadEntry accepts as no times; the mismatched size itself would make it
    // refuse the record.
    writer.Count(times ? details.slotTimes.size() : 0);
    if (times) {
        for (const StoreTime time : details.slotTimes) {
            writer.Time(time);
        }
    }
    writer.Time(details.notesModified);
    writer.Text(details.notes.view());
    writer.Extras(details.extras);
    writer.Count(details.history.size());
    for (const EntryVersion& version : details.history) {
        writer.Time(version.modified);
        // The extra one is the code, written ahead of the values, as SectionReader::Values
        // expects.
        writer.Count(version.values.size() + 1);
        writer.Text(version.values.Code());
        for (const std::u16string_view value : version.values) {
            writer.Text(value);
        }
        writer.Text(version.notes.view());
        writer.Extras(version.extras);
    }
}

}  // namespace

// Works in two passes: each part's records are counted, the counts are summed into starting
// positions, and then each part writes into its own stretch of out. The store and the safe's
// details must stay unchanged throughout, or the second pass would no longer fit the room counted
// by the first.
void BuildDetailsSection(const EntryStore& store, const SafeDetails& safe, safe::SecretText& out) {
    const auto head = [&](SectionWriter& writer) {
        writer.Id(safe.identity);
        writer.Number(safe.saveCount, kTimeUnits);
        writer.Count(safe.deletions.size());
        for (const DeletionRecord& record : safe.deletions) {
            writer.Id(record.entry);
            writer.Time(record.removed);
        }
        writer.Count(store.EntryCount());
    };
    // The entries' records are counted, then written, in parts on several threads, as a large
    // list's text form is.
    const std::size_t count = store.EntryCount();
    const std::size_t parts = safe::PartsFor(count, kEntriesPerPart, kMostParts);
    const auto records = [&](std::size_t part, SectionWriter& writer) {
        // Neighbouring parts share a boundary, so no entry is skipped or written twice: 10 entries
        // in 3 parts give 0 to 2, 3 to 5 and 6 to 9.
        for (std::size_t i = count * part / parts; i < count * (part + 1) / parts; ++i) {
            WriteEntry(writer, store.EntryAt(i));
        }
    };
    std::vector<std::size_t> starts(parts + 1, 0);
    SectionWriter headCounter(nullptr);
    head(headCounter);
    starts[0] = headCounter.Written();
    // Each part stores its count in an element of its own, so the threads need no lock. The sums
    // below rely on all parts having finished.
    safe::RunInParts(parts, [&](std::size_t part) {
        SectionWriter counter(nullptr);
        records(part, counter);
        starts[part + 1] = counter.Written();
    });
    // Turns sizes into positions. A head of 40 units and parts of 100 and 60 go from 40, 100, 60
    // to 40, 140, 200; the last one is the full size.
    for (std::size_t part = 0; part < parts; ++part) {
        starts[part + 1] += starts[part];
    }
    out.clear();
    // The full size is set before any thread writes, because a later resize could move the buffer
    // under the others.
    out.resize(starts[parts]);
    SectionWriter headWriter(out.data());
    head(headWriter);
    safe::RunInParts(parts, [&](std::size_t part) {
        SectionWriter writer(out.data() + starts[part]);
        records(part, writer);
    });
}

void AppendEntryRecord(const Entry& entry, safe::SecretText& out) {
    AppendWritten(out, [&](SectionWriter& writer) { WriteEntry(writer, entry); });
}

// rest moves past the record on success alone; after a failure it still points at the record's
// start, though entry may be partly changed.
bool TakeEntryRecord(std::u16string_view& rest, Entry& entry) {
    SectionReader reader(rest);
    if (!ReadEntry(reader, entry)) {
        return false;
    }
    rest = reader.Rest();
    return true;
}

int ReadDetailsSection(EntryStore& store, std::size_t first, std::u16string_view section) {
    SectionReader reader(section);
    SafeDetails safe;
    std::size_t deletions = 0;
    if (!reader.Id(safe.identity) || !reader.Number(safe.saveCount, kTimeUnits) ||
        !reader.Count(deletions, kDeletionUnits)) {
        return -1;
    }
    safe.deletions.resize(deletions);
    for (DeletionRecord& record : safe.deletions) {
        if (!reader.Id(record.entry) || !reader.Time(record.removed)) {
            return -1;
        }
    }
    std::size_t entries = 0;
    // first is compared before the subtraction, which would otherwise wrap around. With 8 entries
    // in the store and first at 5, the section must hold exactly 3 records.
    if (!reader.Count(entries, kEntryUnits) || first > store.EntryCount() ||
        entries != store.EntryCount() - first) {
        return -1;
    }
    // Records go to entries by position; the identity in a record is stored in the entry, not used
    // to look it up.
    for (std::size_t i = first; i < store.EntryCount(); ++i) {
        if (!ReadEntry(reader, store.EntryAt(i))) {
            return -1;
        }
    }
    if (!reader.Ended()) {
        return -1;
    }
    // Moved in last, so a damaged section leaves the store's safe details as they were, even
    // though entries may have changed.
    store.safeDetails() = std::move(safe);
    return 0;
}

}  // namespace model
