// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/SettingsStore.h"

#include <QString>

#include <optional>

namespace settings {

// The longest string value that reads back; a longer one counts as absent.
inline constexpr qsizetype kStringSettingLimit = 255;

// The language index stored as "locale"; 0 when it is missing or unreadable. Creates the
// store when it is missing, so that a first start leaves an empty store behind.
//
// On this store an integer written by this program reads back from disk as its decimal text,
// so a text of an optional minus and digits within 32 bits is the integer itself. Any other
// stored value is taken as its first bytes, little-endian into the 32-bit index, when it has
// at most 4 of them (the UTF-8 bytes of a text, the bytes of a byte array); longer ones give 0.
[[nodiscard]] int ReadLanguageSetting(platform::SettingsStore& store);

// Stores the language index as "locale"; failures are silent.
void WriteLanguageSetting(platform::SettingsStore& store, int languageIndex);

// A stored string value; nothing when it is missing, empty or longer than kStringSettingLimit
// UTF-16 units, or when the name is empty.
[[nodiscard]] std::optional<QString> ReadStringSetting(const platform::SettingsStore& store,
                                                       const QString& name);

// Stores a string value, or deletes it when the text is empty; true when that succeeded.
bool WriteStringSetting(platform::SettingsStore& store, const QString& name, const QString& text);

}  // namespace settings
