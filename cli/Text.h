// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "exchange/Text.h"

namespace cli {

using exchange::AppendBytes;
using exchange::AppendUtf8;
using exchange::DecodeUtf8;
using exchange::FromUtf8;
using exchange::ParseCount;
using exchange::ToUtf8;

// A path or text fit for a one-line message: control characters become '?'.
[[nodiscard]] std::string ForMessage(std::string_view text);

}  // namespace cli
