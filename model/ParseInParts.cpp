// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ParseInParts.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <new>
#include <span>
#include <utility>
#include <vector>

#include "model/TextLines.h"
#include "safe/forms/InParts.h"
#include "safe/memory/SecretPool.h"

namespace model {
namespace {

// Entries whose blocks a part takes from the pool in one visit.
constexpr std::size_t kEntriesPerBatch = 256;

// A line's type as the feeds keep it: a type index, kNoType where the line names none, or kLarge
// where the index does not fit and is read again when asked for.
using SmallType = std::int8_t;
constexpr SmallType kNoType = -1;
constexpr SmallType kLarge = -2;

SmallType Small(int type) {
    return type > std::numeric_limits<SmallType>::max() ? kLarge : static_cast<SmallType>(type);
}

// The feeds of one part of the text, the type each line after them would name as a type line,
// and the first feed that a U+0000 follows (or none).
struct PartFeeds {
    std::vector<std::uint32_t> at;
    std::vector<SmallType> types;
    std::size_t typeLines = 0;  // lines that name a type
    std::size_t firstBeforeZero = SIZE_MAX;
};

// Finds the line feeds of one part of the text and reads the lines after them as type lines.
PartFeeds FindPartFeeds(std::u16string_view text, std::size_t begin, std::size_t end,
                        std::size_t typeCount) {
    PartFeeds feeds;
    feeds.at.reserve((end - begin) / 8);
    AppendLineFeeds(text.substr(begin, end - begin), static_cast<std::uint32_t>(begin), feeds.at);
    feeds.types.resize(feeds.at.size());
    // Read through locals: as far as the compiler knows, each store of a type could change the
    // lists' own fields, which it would then load again for every line.
    const std::uint32_t* const at = feeds.at.data();
    SmallType* const types = feeds.types.data();
    const std::size_t count = feeds.at.size();
    std::size_t typeLines = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t start = std::size_t{at[i]} + 1;
        if (start >= text.size()) {
            types[i] = kNoType;
            continue;
        }
        if (text[start] == u'\0' && feeds.firstBeforeZero == SIZE_MAX) {
            feeds.firstBeforeZero = i;
        }
        // The last line of a part may end in the next one: its feed is searched for.
        const std::u16string_view rest = text.substr(start);
        const std::size_t length =
            i + 1 < count ? at[i + 1] - start : std::min(FindLineFeed(rest), rest.size());
        const SmallType type = Small(TypeFromLine(rest.substr(0, length), typeCount));
        types[i] = type;
        typeLines += type != kNoType ? 1 : 0;
    }
    feeds.typeLines = typeLines;
    return feeds;
}

// Runs work(part) for every part below parts, as safe::RunInParts does; running out of memory in
// any part throws std::bad_alloc here once all are done.
template <typename Work>
void RunAllInParts(std::size_t parts, const Work& work) {
    std::atomic<bool> outOfMemory = false;
    safe::RunInParts(parts, [&](std::size_t part) {
        try {
            work(part);
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        }
    });
    if (outOfMemory) {
        throw std::bad_alloc();
    }
}

// The lines of a text by number, from its line feeds found in parts. Only the lines before the
// end and before the first that starts with U+0000 (which ends the text) count.
class Lines final {
  public:
    Lines(std::u16string_view text, std::size_t parts, std::size_t typeCount)
        : text_(text), typeCount_(typeCount), parts_(parts), firstFeeds_(parts + 1, 0) {
        RunAllInParts(parts, [&](std::size_t part) {
            // Made here and moved in at the end: the parts' own fields share cache lines.
            PartFeeds feeds = FindPartFeeds(text, text.size() * part / parts,
                                            text.size() * (part + 1) / parts, typeCount);
            parts_[part] = std::move(feeds);
        });
        firstType_ = Small(TypeFromLine(text.substr(0, FindLineFeed(text)), typeCount));
        // Line 0 starts the text; line k + 1 starts after feed k.
        lines_ = text.empty() || text.front() == u'\0' ? 0 : SIZE_MAX;
        for (std::size_t part = 0; part < parts; ++part) {
            if (lines_ == SIZE_MAX && parts_[part].firstBeforeZero != SIZE_MAX) {
                lines_ = firstFeeds_[part] + parts_[part].firstBeforeZero + 1;
            }
            firstFeeds_[part + 1] = firstFeeds_[part] + parts_[part].at.size();
        }
        feedCount_ = firstFeeds_[parts];
        typeLines_ = firstType_ != kNoType ? 1 : 0;
        for (const PartFeeds& feeds : parts_) {
            typeLines_ += feeds.typeLines;
        }
        if (lines_ == SIZE_MAX) {
            // The last line counts unless the text ends with its feed.
            lines_ =
                feedCount_ + (feedCount_ > 0 && FeedAt(feedCount_ - 1) + 1 == text.size() ? 0 : 1);
        }
    }

    // The number of lines that name a type, counting some past the text's end: no fewer than
    // the entries.
    [[nodiscard]] std::size_t TypeLines() const noexcept { return typeLines_; }
    // True where line k is in the text.
    [[nodiscard]] bool Has(std::size_t k) const noexcept { return k < lines_; }
    // The type line k names, -1 where none; Has(k) must hold.
    [[nodiscard]] int TypeOf(std::size_t k) const {
        SmallType type = firstType_;
        if (k > 0) {
            const std::size_t part = PartOf(k - 1);
            type = parts_[part].types[k - 1 - firstFeeds_[part]];
        }
        return type == kLarge ? TypeFromLine(Line(k), typeCount_) : type;
    }
    // Line k, without its line feed; Has(k) must hold.
    [[nodiscard]] std::u16string_view Line(std::size_t k) const noexcept {
        const std::size_t start = k == 0 ? 0 : std::size_t{FeedAt(k - 1)} + 1;
        const std::size_t end = k < feedCount_ ? FeedAt(k) : text_.size();
        return text_.substr(start, end - start);
    }

  private:
    // The part that holds feed i (below feedCount_).
    [[nodiscard]] std::size_t PartOf(std::size_t i) const noexcept {
        std::size_t part = 0;
        while (i >= firstFeeds_[part + 1]) {
            ++part;
        }
        return part;
    }
    [[nodiscard]] std::uint32_t FeedAt(std::size_t i) const noexcept {
        const std::size_t part = PartOf(i);
        return parts_[part].at[i - firstFeeds_[part]];
    }

    std::u16string_view text_;
    std::size_t typeCount_;
    std::vector<PartFeeds> parts_;
    std::vector<std::size_t> firstFeeds_;  // the number of the first feed of each part, then all
    std::size_t feedCount_ = 0;
    std::size_t lines_ = 0;
    std::size_t typeLines_ = 0;
    SmallType firstType_ = kNoType;
};

// Where an entry starts in the text, and its type.
struct Marked {
    std::size_t firstLine;  // its type line
    int typeIndex;
};

// The entries of the text up to the first that is broken or incomplete, which sets broken.
std::vector<Marked> MarkEntries(const EntryStore& store, const Lines& lines, bool& broken) {
    std::vector<Marked> marked;
    // Every entry starts with a line that names a type, so the list never moves while it grows.
    marked.reserve(lines.TypeLines());
    std::size_t k = 0;
    while (lines.Has(k)) {
        const int index = lines.TypeOf(k);
        if (index < 0) {
            broken = true;
            break;
        }
        // The type line, the code, then one line per field.
        const std::size_t count =
            2 + static_cast<std::size_t>(
                    std::max(0, store.TypeAt(static_cast<std::size_t>(index)).fieldCount));
        if (!lines.Has(k + count - 1)) {
            broken = true;
            break;
        }
        marked.push_back({k, index});
        k += count;
    }
    return marked;
}

// What the entries of a type share. Each part holds its own copies, so that parts do not contend
// for the same shared counts.
struct TypeShare {
    std::int32_t fieldCount = 0;
    SharedList<std::u16string> labels;
    SharedList<std::int32_t> flags;
    SharedText typeName;
};

// Copies of the store's types' shares that no other part holds.
std::vector<TypeShare> OwnTypeShares(const EntryStore& store) {
    std::vector<TypeShare> shares;
    shares.reserve(store.TypeCount());
    for (const EntryType& type : store.types()) {
        shares.push_back({type.fieldCount, SharedList<std::u16string>(type.labels.vector()),
                          SharedList<std::int32_t>(type.flags.vector()),
                          SharedText(type.typeName.str())});
    }
    return shares;
}

// Builds the marked entries into built (of the same size), a batch of blocks at a time.
void BuildEntries(const EntryStore& store, const Lines& lines, std::span<const Marked> marked,
                  std::span<Entry> built) {
    const std::vector<TypeShare> shares = OwnTypeShares(store);
    std::vector<std::u16string_view> slots;
    std::array<std::size_t, kEntriesPerBatch> bytes{};
    std::array<void*, kEntriesPerBatch> blocks{};
    for (std::size_t first = 0; first < marked.size(); first += kEntriesPerBatch) {
        const std::size_t count = std::min(kEntriesPerBatch, marked.size() - first);
        slots.clear();
        for (std::size_t i = 0; i < count; ++i) {
            const Marked& entry = marked[first + i];
            const auto fields = static_cast<std::size_t>(
                std::max(0, shares[static_cast<std::size_t>(entry.typeIndex)].fieldCount));
            const std::size_t start = slots.size();
            for (std::size_t line = 1; line <= fields + 1; ++line) {
                slots.push_back(lines.Line(entry.firstLine + line));
            }
            bytes[i] = EntryValues::BlockBytesOf(std::span(slots).subspan(start));
        }
        safe::AllocateSecrets(std::span(bytes).first(count), std::span(blocks).first(count));
        // Nothing below throws: every block taken is owned by an entry.
        std::size_t start = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const Marked& entry = marked[first + i];
            const TypeShare& type = shares[static_cast<std::size_t>(entry.typeIndex)];
            const std::size_t slotCount =
                static_cast<std::size_t>(std::max(0, type.fieldCount)) + 1;
            Entry& out = built[first + i];
            out.fieldCount = type.fieldCount;
            out.typeIndex = entry.typeIndex;
            out.typeName = type.typeName;
            out.labels = type.labels;
            out.flags = type.flags;
            out.values = EntryValues(std::span(slots).subspan(start, slotCount), blocks[i]);
            start += slotCount;
        }
    }
}

}  // namespace

int ParseTextInParts(EntryStore& store, std::u16string_view text, std::size_t parts) {
    if (text.size() > kMostUnitsInParts) {
        throw std::bad_alloc();
    }
    parts = std::max<std::size_t>(parts, 1);
    const Lines lines(text, parts, store.TypeCount());
    bool broken = false;
    const std::vector<Marked> marked = MarkEntries(store, lines, broken);
    std::vector<Entry> built(marked.size());
    RunAllInParts(parts, [&](std::size_t part) {
        const std::size_t begin = marked.size() * part / parts;
        const std::size_t end = marked.size() * (part + 1) / parts;
        BuildEntries(store, lines, std::span(marked).subspan(begin, end - begin),
                     std::span(built).subspan(begin, end - begin));
    });
    store.AppendAll(std::move(built));
    return broken ? -1 : 0;
}

}  // namespace model
