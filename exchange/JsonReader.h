// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "safe/memory/Secret.h"

namespace exchange {

// A parsed JSON value. Strings are kept as UTF-16 in wiped storage, lone surrogates from \u
// escapes included, so that an export reads back exactly.
struct JsonValue {
    enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };
    Kind kind = Kind::kNull;
    long long line = 0;  // where the value starts
    bool boolean = false;
    double number = 0;
    safe::SecretText text;
    std::vector<JsonValue> items;
    std::vector<std::pair<std::u16string, JsonValue>> members;

    // Declared here and defined where the type is complete, since the members hold the type
    // itself (some standard libraries refuse to instantiate them any earlier).
    JsonValue();
    JsonValue(const JsonValue& other);
    JsonValue(JsonValue&& other) noexcept;
    JsonValue& operator=(const JsonValue& other);
    JsonValue& operator=(JsonValue&& other) noexcept;
    ~JsonValue();

    // The member with that key, nullptr when there is none (or this is no object).
    [[nodiscard]] const JsonValue* Find(std::u16string_view key) const;
};

// Parses a whole JSON text (UTF-8). On failure error says what and on which line.
[[nodiscard]] bool ParseJson(std::string_view text, JsonValue& value, std::string& error);

}  // namespace exchange
