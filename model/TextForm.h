#pragma once

#include <string_view>
#include <vector>

#include "model/EntryStore.h"
#include "safe/memory/Secret.h"

namespace model {

// Takes the next line (without its line feed) off the front of rest. The line is a view into the
// same text, so no secret is copied. 0, or -1 when rest is empty or starts with U+0000.
[[nodiscard]] int TakeLine(std::u16string_view& rest, std::u16string_view& line) noexcept;

// The text form of the entry list, built in one storage that never moves; 0, or -1 when an entry
// could not be read back (no type of its shape, a line feed in a value, a leading U+0000).
[[nodiscard]] int BuildStoreText(const EntryStore& store, safe::SecretText& text);

// Parses the text form given as pieces, each but the last ending at a line feed, into the entry
// list, freeing each piece once it is parsed; 0, or -1 as ParseStoreText.
[[nodiscard]] int ParseStorePieces(EntryStore& store, std::vector<safe::SecretText>& pieces);

// Parses the text form into the entry list, appending each entry once it is complete; 0, or -1
// at a bad type line or a text that ends inside an entry.
[[nodiscard]] int ParseStoreText(EntryStore& store, std::u16string_view text);

}  // namespace model
