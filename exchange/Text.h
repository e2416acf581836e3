// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "safe/memory/Secret.h"

namespace exchange {

// Appends text as UTF-8; a lone surrogate, which UTF-8 cannot carry, becomes U+FFFD.
void AppendUtf8(std::u16string_view text, safe::SecretBytes& out);
// Appends ASCII or UTF-8 bytes as they are.
void AppendBytes(std::string_view bytes, safe::SecretBytes& out);
// Decodes UTF-8 into UTF-16, replacing out; false (out emptied) when the bytes are not UTF-8.
[[nodiscard]] bool DecodeUtf8(std::string_view bytes, safe::SecretText& out);
// A plain text (a title, a type name, a caption) as UTF-8, lone surrogates as U+FFFD.
[[nodiscard]] std::string ToUtf8(std::u16string_view text);
// UTF-8 into UTF-16; nothing when the bytes are not UTF-8.
[[nodiscard]] std::optional<std::u16string> FromUtf8(std::string_view bytes);
// A decimal number of at most 9 digits without sign; nothing for anything else.
[[nodiscard]] std::optional<int> ParseCount(std::string_view text);

}  // namespace exchange
