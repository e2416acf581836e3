// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/JsonReader.h"

#include <charconv>
#include <cstdlib>

#include "exchange/Text.h"

namespace exchange {
namespace {

// Deeper nesting than any export has is refused, so that hostile input cannot exhaust the stack.
constexpr int kMaxDepth = 64;

// A recursive descent parser over one text. Document starts it, Value picks a method by the first
// character, and Object and Array call Value again for what they hold. The methods share at_, the
// next byte to read, and each leaves it just past what it has read. A false result means that
// error_ is set, and it is passed straight up. The text is only viewed, so it must outlive the
// parser.
class Parser final {
  public:
    explicit Parser(std::string_view text) : text_(text) {}

    bool Document(JsonValue& value) {
        SkipSpace();
        if (!Value(value, 0)) {
            return false;
        }
        SkipSpace();
        // Only spaces may follow the one value, so "1 2" fails here.
        return at_ == text_.size() || Fail("text after the end of the JSON value");
    }
    [[nodiscard]] std::string Error() const {
        return "line " + std::to_string(line_) + ": " + error_;
    }

  private:
    // The first message wins, so a caller that fails again on the way up does not hide the cause.
    // It returns false so that it can end a return expression.
    bool Fail(std::string what) {
        if (error_.empty()) {
            error_ = std::move(what);
        }
        return false;
    }

    // Lines are counted here alone. That is enough, because String refuses a raw line feed, and
    // "\r\n" counts once.
    void SkipSpace() {
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '\n') {
                ++line_;
            } else if (c != ' ' && c != '\t' && c != '\r') {
                return;
            }
            ++at_;
        }
    }

    // Only the length of the word is compared: "truex" passes here, and the caller then fails on
    // the x.
    bool Literal(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) {
            return Fail("unknown word");
        }
        at_ += word.size();
        return true;
    }

    bool Value(JsonValue& value, int depth) {
        // The outermost value has depth 0 and each container adds 1, so depth 64 is still read and
        // 65 is refused.
        if (depth > kMaxDepth) {
            return Fail("nested too deeply");
        }
        value.line = line_;
        if (at_ >= text_.size()) {
            return Fail("the text ends where a value should be");
        }
        switch (text_[at_]) {
            case '{':
                value.kind = JsonValue::Kind::kObject;
                return Object(value, depth);
            case '[':
                value.kind = JsonValue::Kind::kArray;
                return Array(value, depth);
            case '"':
                value.kind = JsonValue::Kind::kString;
                return String(value.text);
            case 't':
                value.kind = JsonValue::Kind::kBool;
                value.boolean = true;
                return Literal("true");
            case 'f':
                // The boolean is left at its default, as null leaves kind at kNull. This needs a
                // fresh JsonValue, which ParseJson, Object and Array provide.
                value.kind = JsonValue::Kind::kBool;
                return Literal("false");
            case 'n':
                return Literal("null");
            default:
                value.kind = JsonValue::Kind::kNumber;
                return Number(value.number);
        }
    }

    // Entered with at_ on the opening brace. After a comma the loop demands another key, so
    // {"a":1,} is refused.
    bool Object(JsonValue& value, int depth) {
        ++at_;
        SkipSpace();
        if (at_ < text_.size() && text_[at_] == '}') {
            ++at_;
            return true;
        }
        for (;;) {
            SkipSpace();
            if (at_ >= text_.size() || text_[at_] != '"') {
                return Fail("a key should be here");
            }
            safe::SecretText key;
            if (!String(key)) {
                return false;
            }
            SkipSpace();
            if (at_ >= text_.size() || text_[at_] != ':') {
                return Fail("a colon should follow the key");
            }
            ++at_;
            SkipSpace();
            // The member is added first and its value parsed in place, which saves a move of the
            // whole subtree. A repeated key is added again, not replaced. The reference from
            // back() holds, since deeper calls grow only the vectors of the new value.
            value.members.emplace_back(std::u16string(key.view()), JsonValue());
            if (!Value(value.members.back().second, depth + 1)) {
                return false;
            }
            SkipSpace();
            if (at_ < text_.size() && text_[at_] == ',') {
                ++at_;
                continue;
            }
            if (at_ < text_.size() && text_[at_] == '}') {
                ++at_;
                return true;
            }
            return Fail("a comma or } should be here");
        }
    }

    bool Array(JsonValue& value, int depth) {
        ++at_;
        SkipSpace();
        if (at_ < text_.size() && text_[at_] == ']') {
            ++at_;
            return true;
        }
        for (;;) {
            SkipSpace();
            // As in Object, the item is added before it is parsed, so a failure leaves a partly
            // filled value behind. In "[1,]" the bracket after the comma reaches Number, which
            // refuses it as an unexpected character.
            value.items.emplace_back();
            if (!Value(value.items.back(), depth + 1)) {
                return false;
            }
            SkipSpace();
            if (at_ < text_.size() && text_[at_] == ',') {
                ++at_;
                continue;
            }
            if (at_ < text_.size() && text_[at_] == ']') {
                ++at_;
                return true;
            }
            return Fail("a comma or ] should be here");
        }
    }

    // The loop only gathers characters that a number can hold; whether they form one is left to
    // strtod.
    bool Number(double& number) {
        const std::size_t start = at_;
        while (at_ < text_.size() &&
               (std::string_view("+-.eE0123456789").find(text_[at_]) != std::string_view::npos)) {
            ++at_;
        }
        if (at_ == start) {
            return Fail("unexpected character");
        }
        // The view has no terminating null, which strtod needs, hence the copy.
        const std::string digits(text_.substr(start, at_ - start));
        char* end = nullptr;
        number = std::strtod(digits.c_str(), &end);
        // strtod must use up every character: "1.2.3" stops after 1.2 and fails.
        return end == digits.c_str() + digits.size() || Fail("not a number");
    }

    // Entered with at_ just past the u. at_ never exceeds the text's size, so the subtraction
    // cannot wrap.
    bool Hex4(char16_t& unit) {
        if (text_.size() - at_ < 4) {
            return Fail("a \\u escape needs four hex digits");
        }
        unsigned value = 0;
        const auto result = std::from_chars(text_.data() + at_, text_.data() + at_ + 4, value, 16);
        // from_chars stops at the first character that is no hex digit, so "00g1" ends after two
        // and fails here.
        if (result.ptr != text_.data() + at_ + 4) {
            return Fail("a \\u escape needs four hex digits");
        }
        at_ += 4;
        unit = static_cast<char16_t>(value);
        return true;
    }

    bool String(safe::SecretText& out) {
        ++at_;
        safe::SecretBytes run;  // raw UTF-8 between escapes
        // This must run before each escape and at the closing quote, or the text would come out in
        // the wrong order. DecodeUtf8 clears its output first, so the run is decoded into a text
        // of its own and then appended.
        const auto flushRun = [&]() {
            if (run.empty()) {
                return true;
            }
            safe::SecretText decoded;
            if (!DecodeUtf8(std::string_view(reinterpret_cast<const char*>(run.data()), run.size()),
                            decoded)) {
                return Fail("a string is not UTF-8");
            }
            out.append(decoded.view());
            run.clear();
            return true;
        };
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"') {
                return flushRun();
            }
            // Where char is signed, the bytes from 0x80 are negative and would pass for control
            // characters without the cast.
            if (static_cast<unsigned char>(c) < 0x20) {
                return Fail("a control character inside a string");
            }
            if (c != '\\') {
                run.push_back(static_cast<std::uint8_t>(c));
                continue;
            }
            // When flushRun fails, its UTF-8 message stands, because Fail keeps the first one.
            if (!flushRun() || at_ >= text_.size()) {
                return Fail("a string never ends");
            }
            const char escape = text_[at_++];
            char16_t unit = 0;
            switch (escape) {
                case '"':
                case '\\':
                case '/':
                    unit = static_cast<char16_t>(escape);
                    break;
                case 'b':
                    unit = u'\b';
                    break;
                case 'f':
                    unit = u'\f';
                    break;
                case 'n':
                    unit = u'\n';
                    break;
                case 'r':
                    unit = u'\r';
                    break;
                case 't':
                    unit = u'\t';
                    break;
                case 'u':
                    if (!Hex4(unit)) {
                        return false;
                    }
                    break;
                default:
                    return Fail("unknown escape in a string");
            }
            out.push_back(unit);
        }
        return Fail("a string never ends");
    }

    std::string_view text_;
    // Never greater than the size of text_, which the substr calls and the subtraction in Hex4
    // rely on.
    std::size_t at_ = 0;
    long long line_ = 1;
    std::string error_;
};

}  // namespace

JsonValue::JsonValue() = default;
JsonValue::JsonValue(const JsonValue& other) = default;
JsonValue::JsonValue(JsonValue&& other) noexcept = default;
JsonValue& JsonValue::operator=(const JsonValue& other) = default;
JsonValue& JsonValue::operator=(JsonValue&& other) noexcept = default;
JsonValue::~JsonValue() = default;

// Searches in input order, so the first of several equal keys is returned. The pointer leads into
// members and is good only until that vector changes.
const JsonValue* JsonValue::Find(std::u16string_view key) const {
    for (const auto& member : members) {
        if (member.first == key) {
            return &member.second;
        }
    }
    return nullptr;
}

bool ParseJson(std::string_view text, JsonValue& value, std::string& error) {
    // A UTF-8 byte order mark is skipped, since Value would take it for the start of a number and
    // fail.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    Parser parser(text);
    // Clears what an earlier parse left, as the parser fills in only what differs from the
    // defaults.
    value = JsonValue();
    if (!parser.Document(value)) {
        error = parser.Error();
        return false;
    }
    return true;
}

}  // namespace exchange
