#include "model/TextForm.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <new>
#include <utility>

#include "safe/SafeFile.h"

namespace model {
namespace {

constexpr char16_t kLineFeed = u'\n';

bool IsSpace(char16_t unit) {
    return unit == u' ' || (unit >= u'\t' && unit <= u'\r');
}

// Reads a type line the way strtol does: leading white space, an optional sign, then digits up to
// the first non-digit; no digits read as 0. Far too large values stay far too large.
long long ReadTypeNumber(std::u16string_view line) {
    std::size_t i = 0;
    while (i < line.size() && IsSpace(line[i])) {
        ++i;
    }
    bool negative = false;
    if (i < line.size() && (line[i] == u'+' || line[i] == u'-')) {
        negative = line[i] == u'-';
        ++i;
    }
    constexpr long long kCeiling = std::numeric_limits<std::int32_t>::max();
    long long value = 0;
    for (; i < line.size() && line[i] >= u'0' && line[i] <= u'9'; ++i) {
        value = std::min(kCeiling, value * 10 + (line[i] - u'0'));
    }
    return negative ? -value : value;
}

// The type index a type line names, or -1 when it names none.
int TypeFromLine(std::u16string_view line, std::size_t typeCount) {
    const long long number = ReadTypeNumber(line);
    if (number < 0 || number >= static_cast<long long>(typeCount)) {
        return -1;
    }
    return static_cast<int>(number);
}

// Counts the complete entries of a text, so that the list can be sized once.
std::size_t CountEntries(const EntryStore& store, std::u16string_view rest) {
    std::size_t count = 0;
    std::u16string_view line;
    while (TakeLine(rest, line) == 0) {
        const int type = TypeFromLine(line, store.TypeCount());
        if (type < 0) {
            break;
        }
        int lines = 1 + store.TypeAt(static_cast<std::size_t>(type)).fieldCount;
        while (lines > 0 && TakeLine(rest, line) == 0) {
            --lines;
        }
        if (lines > 0) {
            break;
        }
        ++count;
    }
    return count;
}

void AppendNumber(safe::SecretText& text, int number) {
    std::array<char16_t, 12> digits{};
    std::size_t start = digits.size();
    auto value = static_cast<unsigned>(number);
    do {
        digits[--start] = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    } while (value != 0);
    text.append({digits.data() + start, digits.size() - start});
}

// A line of the text form may not hold a line feed nor start with U+0000, which ends the text.
bool FitsOnALine(std::u16string_view content) {
    return content.find(kLineFeed) == std::u16string_view::npos &&
           (content.empty() || content.front() != u'\0');
}

// The type index an entry is written with: its type's by name, else the one it keeps. -1 when
// neither names a type of the entry's shape, since such a file could not be read back.
int TypeToWrite(const EntryStore& store, const Entry& entry) {
    int index = store.FindTypeIndex(entry.typeName);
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

}  // namespace

int TakeLine(std::u16string_view& rest, std::u16string_view& line) noexcept {
    if (rest.empty() || rest.front() == u'\0') {
        return -1;
    }
    const std::size_t end = rest.find(kLineFeed);
    if (end == std::u16string_view::npos) {
        line = rest;
        rest = {};
        return 0;
    }
    line = rest.substr(0, end);
    rest = rest.substr(end + 1);
    return 0;
}

int SaveStore(const EntryStore& store, const std::filesystem::path& path,
              safe::SecretText password) {
    try {
        std::size_t length = 0;
        for (const Entry& entry : store.entries()) {
            if (TypeToWrite(store, entry) < 0 || !FitsOnALine(entry.code.view())) {
                return -1;
            }
            length += 12 + entry.code.size();
            for (const safe::SecretText& value : entry.values) {
                if (!FitsOnALine(value.view())) {
                    return -1;
                }
                length += value.size() + 1;
            }
        }
        safe::SecretText text;
        text.reserve(length);
        for (const Entry& entry : store.entries()) {
            AppendNumber(text, TypeToWrite(store, entry));
            text.push_back(kLineFeed);
            text.append(entry.code.view());
            text.push_back(kLineFeed);
            for (const safe::SecretText& value : entry.values) {
                text.append(value.view());
                text.push_back(kLineFeed);
            }
        }
        bool passwordProtected = true;
        if (password.empty()) {
            passwordProtected = false;
            for (const Entry& entry : store.entries()) {
                if (!entry.code.empty()) {
                    password = entry.code;
                    break;
                }
            }
        }
        return safe::WriteSafeFile(path, text.view(), password.view(), passwordProtected) == 0 ? 0
                                                                                               : -1;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

int LoadStore(EntryStore& store, const std::filesystem::path& path, safe::SecretText& password) {
    store.Clear();
    password.clear();
    safe::SecretText text;
    if (safe::ReadSafeFile(path, text, password) != 0) {
        return -1;
    }
    if (ParseStoreText(store, text.view()) != 0) {
        password.clear();
        return -1;
    }
    return 0;
}

int ParseStoreText(EntryStore& store, std::u16string_view text) {
    try {
        store.Reserve(store.EntryCount() + CountEntries(store, text));
        std::u16string_view rest = text;
        std::u16string_view line;
        while (TakeLine(rest, line) == 0) {
            const int index = TypeFromLine(line, store.TypeCount());
            if (index < 0) {
                return -1;
            }
            const EntryType& type = store.TypeAt(static_cast<std::size_t>(index));
            if (TakeLine(rest, line) != 0) {
                return -1;
            }
            Entry entry;
            entry.fieldCount = type.fieldCount;
            entry.typeName = type.typeName;
            entry.typeIndex = index;
            entry.code.assign(line);
            const auto fieldCount = static_cast<std::size_t>(std::max(0, type.fieldCount));
            entry.values.reserve(fieldCount);
            for (std::size_t field = 0; field < fieldCount; ++field) {
                if (TakeLine(rest, line) != 0) {
                    return -1;
                }
                entry.values.emplace_back(line);
            }
            entry.labels = type.labels;
            entry.flags = type.flags;
            const std::size_t before = store.EntryCount();
            store.Append(std::move(entry));
            if (store.EntryCount() == before) {
                return -1;
            }
        }
        return 0;
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory();
        return -1;
    }
}

}  // namespace model
