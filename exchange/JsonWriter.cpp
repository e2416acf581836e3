// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/JsonWriter.h"

#include <array>
#include <charconv>

#include "exchange/Text.h"

namespace exchange {
namespace {

// Writes JSON as UTF-8 by appending to a buffer the caller passes in. An entry becomes one object
// whose braces and commas are put out by hand, while its texts go through the string writer, which
// copies plain runs and escapes the rest. The detail level decides how much of the entry appears;
// the code itself goes out only for kExport. Nothing is cleared first, so separators between
// several objects are up to the caller.
constexpr char kHex[] = "0123456789abcdef";

void PutEscape(char16_t unit, safe::SecretBytes& out) {
    const std::array<char, 6> escape = {'\\',
                                        'u',
                                        kHex[(unit >> 12) & 0xF],
                                        kHex[(unit >> 8) & 0xF],
                                        kHex[(unit >> 4) & 0xF],
                                        kHex[unit & 0xF]};
    out.insert(out.end(), escape.begin(), escape.end());
}

// DEL, the C1 controls and the bidirectional embeddings, overrides and isolates: valid raw in
// JSON, but written as \u escapes so that JSON read in a terminal cannot steer it either.
bool IsTerminalControl(char16_t unit) {
    return (unit >= 0x7F && unit <= 0x9F) || (unit >= 0x202A && unit <= 0x202E) ||
           (unit >= 0x2066 && unit <= 0x2069);
}

bool IsSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDFFF;
}

void PutNumber(std::size_t number, safe::SecretBytes& out) {
    // The largest 64-bit number has 20 digits, so to_chars has room enough and its error code is
    // not looked at.
    std::array<char, 24> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), number);
    out.insert(out.end(), digits.data(), result.ptr);
}

// The key is not escaped, so it must hold no quote, backslash or control character.
void PutKey(std::string_view key, safe::SecretBytes& out) {
    out.push_back('"');
    AppendBytes(key, out);
    AppendBytes("\": ", out);
}

}  // namespace

// Units that need no escape are not written one by one but left in a run from plain to i. For a"b
// the quote at 1 flushes "a", plain becomes 2, the escape follows, and the last flush writes "b".
void PutJsonString(std::u16string_view text, safe::SecretBytes& out) {
    out.push_back('"');
    std::size_t plain = 0;  // start of the run of units that need no escape
    const auto flush = [&](std::size_t end) {
        if (end > plain) {
            AppendUtf8(text.substr(plain, end - plain), out);
        }
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= 0x20 && unit != u'"' && unit != u'\\' && !IsSurrogate(unit) &&
            !IsTerminalControl(unit)) {
            continue;
        }
        // A surrogate without its partner has no UTF-8 form, so it falls through to the escape
        // below, which keeps its value for reading back.
        if (IsSurrogate(unit) && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            ++i;  // a proper pair goes out as one UTF-8 sequence
            continue;
        }
        // The run before this unit must go out ahead of its escape, or the text would change
        // order.
        flush(i);
        plain = i + 1;
        switch (unit) {
            case u'"':
                AppendBytes("\\\"", out);
                break;
            case u'\\':
                AppendBytes("\\\\", out);
                break;
            case u'\n':
                AppendBytes("\\n", out);
                break;
            case u'\r':
                AppendBytes("\\r", out);
                break;
            case u'\t':
                AppendBytes("\\t", out);
                break;
            default:
                PutEscape(unit, out);
        }
    }
    flush(text.size());
    out.push_back('"');
}

void PutEntryJson(const model::Entry& entry, std::size_t position, EntryDetail detail,
                  safe::SecretBytes& out) {
    out.push_back('{');
    PutKey("position", out);
    PutNumber(position, out);
    AppendBytes(", ", out);
    PutKey("title", out);
    PutJsonString(entry.values.empty() ? std::u16string_view() : entry.values.front(), out);
    AppendBytes(", ", out);
    PutKey("type", out);
    PutJsonString(entry.typeName, out);
    AppendBytes(", ", out);
    PutKey("typeIndex", out);
    // PutNumber takes an unsigned number, in which -1 would turn into a huge one, so a negative
    // index is written as 0.
    PutNumber(static_cast<std::size_t>(entry.typeIndex < 0 ? 0 : entry.typeIndex), out);
    AppendBytes(", ", out);
    PutKey("hasCode", out);
    // Written at every detail level, so a listing tells that there is a code without showing it.
    AppendBytes(entry.code().empty() ? "false" : "true", out);
    if (detail == EntryDetail::kExport) {
        AppendBytes(", ", out);
        PutKey("code", out);
        PutJsonString(entry.code(), out);
    }
    if (detail != EntryDetail::kListing) {
        AppendBytes(", ", out);
        PutKey("fields", out);
        out.push_back('[');
        for (std::size_t i = 0; i < entry.values.size(); ++i) {
            AppendBytes(i == 0 ? "{" : ", {", out);
            PutKey("caption", out);
            // There may be fewer labels than values; a value without one gets an empty caption and
            // is still written.
            PutJsonString(i < entry.labels.size() ? std::u16string_view(entry.labels[i])
                                                  : std::u16string_view(),
                          out);
            AppendBytes(", ", out);
            PutKey("value", out);
            PutJsonString(entry.values[i], out);
            out.push_back('}');
        }
        out.push_back(']');
    }
    out.push_back('}');
}

}  // namespace exchange
