// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/TextForm.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "model/ParseInParts.h"
#include "model/TextLines.h"
#include "safe/forms/InParts.h"
#include "safe/forms/SafeFile.h"
#include "safe/forms/SafeFilePieces.h"
#include "safe/forms/StrongSafeFile.h"

namespace model {
namespace {

// A save's text form is measured, and a large text parsed, on up to this many threads; a
// measure takes this many entries at least.
constexpr std::size_t kMostParts = 4;
constexpr std::size_t kEntriesPerPart = 16 * 1024;
// A large text is parsed in parts of this many units at least.
constexpr std::size_t kUnitsPerParsePart = 128 * 1024;
// Units parsed before a load sizes its list from them.
constexpr std::size_t kSizingUnits = 64 * 1024;
// The code and values of one entry hold at most this many units in all, as their block counts
// them.
constexpr std::size_t kMostEntryUnits = std::numeric_limits<std::uint32_t>::max();

// The three-state parser of the text form, fed one piece of the text at a time. Every piece but
// the last ends with a line feed, so the lines are those of the whole text. Counting runs the same
// states without building entries, so that the list can be sized once before the real pass.
class StoreParser final {
  public:
    enum class Outcome { kMore, kEnded, kBroken };

    StoreParser(EntryStore& store, bool build) : store_(store), build_(build) {}

    // Takes the lines of one piece. kEnded: a line starting with U+0000 ended the text.
    Outcome Feed(std::u16string_view piece) {
        std::u16string_view line;
        while (TakeLine(piece, line) == 0) {
            if (!Line(line)) {
                return Outcome::kBroken;
            }
        }
        return piece.empty() ? Outcome::kMore : Outcome::kEnded;
    }
    // True when the text ended between entries.
    [[nodiscard]] bool Complete() const { return state_ == State::kType; }
    // Entries completed so far.
    [[nodiscard]] std::size_t Count() const { return count_; }

  private:
    enum class State { kType, kCode, kValue };

    bool Line(std::u16string_view line) {
        switch (state_) {
            case State::kType: {
                const int index = TypeFromLine(line, store_.TypeCount());
                if (index < 0) {
                    return false;
                }
                type_ = &store_.TypeAt(static_cast<std::size_t>(index));
                fieldsLeft_ = static_cast<std::size_t>(std::max(0, type_->fieldCount));
                if (build_) {
                    entry_ = Entry();
                    entry_.fieldCount = type_->fieldCount;
                    entry_.typeName = type_->typeName;
                    entry_.typeIndex = index;
                    units_.resize(0);
                    ends_.clear();
                }
                state_ = State::kCode;
                return true;
            }
            case State::kCode:
                Gather(line);
                state_ = State::kValue;
                return fieldsLeft_ > 0 || Finish();
            case State::kValue:
                Gather(line);
                return --fieldsLeft_ > 0 || Finish();
        }
        return false;
    }

    // Keeps the code or a value of the entry being read, to be copied into its block at the end.
    void Gather(std::u16string_view line) {
        if (!build_) {
            return;
        }
        if (line.size() > kMostEntryUnits - units_.size()) {
            throw std::bad_alloc();
        }
        units_.append(line);
        ends_.push_back(static_cast<std::uint32_t>(units_.size()));
    }

    bool Finish() {
        state_ = State::kType;
        ++count_;
        if (!build_) {
            return true;
        }
        // One block for the code and all the values; the gathered units are wiped when the next
        // entry starts, and when the parser goes.
        entry_.values = EntryValues(units_.view(), ends_);
        entry_.labels = type_->labels;
        entry_.flags = type_->flags;
        const std::size_t before = store_.EntryCount();
        store_.Append(std::move(entry_));
        return store_.EntryCount() > before;
    }

    EntryStore& store_;
    const bool build_;
    State state_ = State::kType;
    const EntryType* type_ = nullptr;
    std::size_t fieldsLeft_ = 0;
    std::size_t count_ = 0;
    Entry entry_;
    safe::SecretText units_;  // the code and values of the entry being read, one after the other
    std::vector<std::uint32_t> ends_;
};

// Runs the parser over a whole text: a counting pass to size the list, then the real one.
int ParseWholeText(EntryStore& store, std::u16string_view text) {
    StoreParser counter(store, false);
    static_cast<void>(counter.Feed(text));
    store.Reserve(store.EntryCount() + counter.Count());
    StoreParser parser(store, true);
    const StoreParser::Outcome outcome = parser.Feed(text);
    return outcome != StoreParser::Outcome::kBroken && parser.Complete() ? 0 : -1;
}

std::size_t DigitCount(int number) {
    std::size_t digits = 1;
    for (auto value = static_cast<unsigned>(number); value >= 10; value /= 10) {
        ++digits;
    }
    return digits;
}

// Writes a non-negative number in decimal and returns the position after it.
char16_t* PutNumber(int number, char16_t* out) {
    const std::size_t digits = DigitCount(number);
    auto value = static_cast<unsigned>(number);
    for (std::size_t i = digits; i > 0; --i) {
        out[i - 1] = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    }
    return out + digits;
}

// A line of the text form may not hold a line feed nor start with U+0000, which ends the text.
bool FitsOnALine(std::u16string_view content) {
    return content.find(kLineFeed) == std::u16string_view::npos &&
           (content.empty() || content.front() != u'\0');
}

// The type index an entry is written with: the one it keeps while that type carries its name
// (two types may share a name), else the first type of that name, else the kept one. -1 when
// none names a type of the entry's shape, since such a file could not be read back.
int TypeToWrite(const EntryStore& store, const Entry& entry) {
    const bool keptNamesIt =
        entry.typeIndex >= 0 && static_cast<std::size_t>(entry.typeIndex) < store.TypeCount() &&
        store.TypeAt(static_cast<std::size_t>(entry.typeIndex)).typeName == entry.typeName;
    int index = keptNamesIt ? entry.typeIndex : store.FindTypeIndex(entry.typeName);
    if (index < 0) {
        index = entry.typeIndex;
    }
    if (index < 0 || static_cast<std::size_t>(index) >= store.TypeCount()) {
        return -1;
    }
    const EntryType& type = store.TypeAt(static_cast<std::size_t>(index));
    if (type.fieldCount < 0 || static_cast<std::size_t>(type.fieldCount) != entry.values.size()) {
        return -1;
    }
    return index;
}

// Writes the part of a text that falls into a window: the first skip units are passed over, then
// units go to out until the window is full.
struct WindowWriter {
    char16_t* out;
    std::size_t skip;
    std::size_t left;

    void Put(std::u16string_view content) noexcept {
        if (skip >= content.size()) {
            skip -= content.size();
            return;
        }
        content.remove_prefix(skip);
        skip = 0;
        const std::size_t count = std::min(content.size(), left);
        out = std::copy_n(content.begin(), count, out);
        left -= count;
    }
    void PutLine(std::u16string_view content) noexcept {
        Put(content);
        Put(std::u16string_view(&kLineFeed, 1));
    }
};

}  // namespace

int TakeLine(std::u16string_view& rest, std::u16string_view& line) noexcept {
    if (rest.empty() || rest.front() == u'\0') {
        return -1;
    }
    const std::size_t end = FindLineFeed(rest);
    if (end == std::u16string_view::npos) {
        line = rest;
        rest = {};
        return 0;
    }
    line = rest.substr(0, end);
    rest = rest.substr(end + 1);
    return 0;
}

int StoreText::Prepare(const EntryStore& store) {
    store_ = &store;
    const std::size_t count = store.EntryCount();
    typeIndexes_.assign(count, 0);
    starts_.assign(count + 1, 0);
    // A large list is measured in parts on several threads; each part's places start at 0 and
    // are moved by the parts before once all are done.
    struct Part {
        std::size_t length = 0;
        std::uint32_t sum = 0;
        bool fits = true;
    };
    const std::size_t parts = safe::PartsFor(count, kEntriesPerPart, kMostParts);
    std::vector<Part> results(parts);
    const auto measure = [&](std::size_t part) {
        Part& result = results[part];
        std::array<char16_t, 12> digits{};
        for (std::size_t i = count * part / parts; i < count * (part + 1) / parts; ++i) {
            const Entry& entry = store.EntryAt(i);
            const int index = TypeToWrite(store, entry);
            if (index < 0 || !FitsOnALine(entry.code())) {
                result.fits = false;
                return;
            }
            typeIndexes_[i] = index;
            starts_[i] = result.length;
            const std::size_t digitCount = DigitCount(index);
            PutNumber(index, digits.data());
            result.sum +=
                safe::SumOfUnits({digits.data(), digitCount}) + safe::SumOfUnits(entry.code());
            result.length += digitCount + 1 + entry.code().size() + 1;
            for (const std::u16string_view value : entry.values) {
                if (!FitsOnALine(value)) {
                    result.fits = false;
                    return;
                }
                result.sum += safe::SumOfUnits(value);
                result.length += value.size() + 1;
            }
            result.sum += static_cast<std::uint32_t>(kLineFeed) * (2 + entry.values.size());
        }
    };
    safe::RunInParts(parts, measure);
    std::size_t offset = 0;
    std::uint32_t sum = 0;
    for (std::size_t part = 0; part < parts; ++part) {
        if (!results[part].fits) {
            return -1;
        }
        if (offset > 0) {
            for (std::size_t i = count * part / parts; i < count * (part + 1) / parts; ++i) {
                starts_[i] += offset;
            }
        }
        offset += results[part].length;
        sum += results[part].sum;
    }
    starts_[count] = offset;
    checksum_ = static_cast<std::uint16_t>(sum & 0xFFFF);
    return 0;
}

void StoreText::Fill(std::size_t start, std::span<char16_t> out) const noexcept {
    if (out.empty()) {
        return;
    }
    // The entry the window starts in, then entries until the window is full.
    auto i = static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), start) -
                                      starts_.begin() - 1);
    WindowWriter writer{out.data(), start - starts_[i], out.size()};
    std::array<char16_t, 12> digits{};
    for (; writer.left > 0 && i < typeIndexes_.size(); ++i) {
        const Entry& entry = store_->EntryAt(i);
        const char16_t* end = PutNumber(typeIndexes_[i], digits.data());
        writer.PutLine({digits.data(), static_cast<std::size_t>(end - digits.data())});
        writer.PutLine(entry.code());
        for (const std::u16string_view value : entry.values) {
            writer.PutLine(value);
        }
    }
}

namespace {

// Parses the text that read hands to its consumer into the list; 0, or -1 (the list then empty
// when read failed, as ReadStoreFile says).
template <typename Read>
int ParseFileText(EntryStore& store, const std::filesystem::path& path, const Read& read) {
    // The old list is let go beside the reading and is gone when the load returns.
    const std::jthread releaser = store.ReleaseEntriesBeside();
    // A legacy form holds no details of the safe: it starts without any.
    store.safeDetails() = {};
    StoreParser parser(store, true);
    StoreParser::Outcome outcome = StoreParser::Outcome::kMore;
    bool outOfMemory = false;
    // The list is sized once from the first pieces' entries per unit, so that it does not grow
    // by doubling (which leaves a third of it unused on average); never beyond what the file
    // could hold, an entry taking five units at least.
    std::error_code error;
    const std::uintmax_t fileUnits = std::filesystem::file_size(path, error) / 2;
    std::size_t parsedUnits = 0;
    bool sized = error.value() != 0;
    const int result = read([&](std::u16string_view piece) {
        try {
            outcome = parser.Feed(piece);
            parsedUnits += piece.size();
            if (!sized && parsedUnits >= kSizingUnits && store.EntryCount() > 0) {
                sized = true;
                const double perUnit =
                    static_cast<double>(store.EntryCount()) / static_cast<double>(parsedUnits);
                const double expected = perUnit * static_cast<double>(fileUnits) * 1.08 + 16;
                const std::uintmax_t mostEntries = fileUnits / 5 + 1;
                store.Reserve(
                    static_cast<std::size_t>(std::min(expected, static_cast<double>(mostEntries))));
            }
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
            return false;
        }
        return outcome == StoreParser::Outcome::kMore;
    });
    if (result != 0) {
        // Nothing of a file that fails to read, or fails its checksum, stays in the list.
        store.Clear();
        return -1;
    }
    if (outOfMemory) {
        store.ReportOutOfMemory();
    } else if (outcome != StoreParser::Outcome::kBroken && parser.Complete()) {
        store.GiveIdentities();
        return 0;
    }
    return -1;
}

}  // namespace

int ReadStoreFile(EntryStore& store, const std::filesystem::path& path, safe::SecretText& password,
                  const safe::Environment& environment) {
    password.clear();
    const int result = ParseFileText(store, path, [&](const safe::PieceConsumer& consume) {
        return safe::ReadSafeFileInPieces(path, password, consume, environment);
    });
    if (result != 0) {
        password.clear();
    }
    return result;
}

int ReadStoreBody(EntryStore& store, safe::SafeFileReader& reader,
                  const std::filesystem::path& path, const safe::Environment& environment) {
    return ParseFileText(store, path, [&](const safe::PieceConsumer& consume) {
        return safe::ReadSafeFileBodyInPieces(reader, path, consume, environment);
    });
}

void ReserveToParse(safe::SecretReserve& reserve, std::uint64_t textBytes) noexcept {
    const std::uint64_t bytes = textBytes + textBytes / 2;
    reserve.Make(static_cast<std::size_t>(std::min<std::uint64_t>(bytes, SIZE_MAX)));
}

int ParseStoreText(EntryStore& store, std::u16string_view text, unsigned threads) {
    try {
        const std::size_t parts =
            threads != 0 ? threads : safe::PartsFor(text.size(), kUnitsPerParsePart, kMostParts);
        if (parts > 1 && text.size() <= kMostUnitsInParts) {
            return ParseTextInParts(store, text, parts);
        }
        return ParseWholeText(store, text);
    } catch (const std::bad_alloc&) {
        store.ReportOutOfMemory();
        return -1;
    }
}

}  // namespace model
