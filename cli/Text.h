// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "exchange/Text.h"
#include "safe/memory/Secret.h"

namespace cli {

using exchange::AppendBytes;
using exchange::AppendUtf8;
using exchange::DecodeUtf8;
using exchange::FromUtf8;
using exchange::ParseCount;
using exchange::ToUtf8;

// Appends text (UTF-16) for reading in a terminal, as UTF-8: control characters (C0, DEL, C1)
// become escapes (\t, \n, \r by name, any other \xHH) and the bidirectional embeddings,
// overrides and isolates (U+202A to U+202E, U+2066 to U+2069) become \uHHHH, so that no text can
// steer the terminal or show itself reversed. A lone surrogate becomes U+FFFD.
void AppendForTerminal(std::u16string_view text, safe::SecretBytes& out);
// A path or text (UTF-8, or bytes that may not be) fit for a one-line message: escaped as
// AppendForTerminal does, and each byte that is not part of a UTF-8 sequence as \xHH.
[[nodiscard]] std::string ForMessage(std::string_view text);

}  // namespace cli
