// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings_file/SettingsStore.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>

namespace settings_file {

// The longest string value that reads back; a longer one counts as absent.
inline constexpr qsizetype kStringSettingLimit = 255;

// The language index stored as "locale"; 0 when it is missing or unreadable. The store is
// left as it is.
//
// On this store an integer written by this program reads back from disk as its decimal text,
// so a text of an optional minus and digits within 32 bits is the integer itself. Any other
// stored value is taken as its first bytes, little-endian into the 32-bit index, when it has
// at most 4 of them (the UTF-8 bytes of a text, the bytes of a byte array); longer ones give 0.
[[nodiscard]] int ReadLanguageIndex(const SettingsStore& store);
// ReadLanguageIndex at the program's start: creates the store when it is missing, so that a
// first start leaves an empty store behind.
[[nodiscard]] int ReadLanguageSetting(SettingsStore& store);
// Stores the language index as "locale"; failures are silent.
void WriteLanguageSetting(SettingsStore& store, int languageIndex);

// A stored string value; nothing when it is missing, empty or longer than kStringSettingLimit
// UTF-16 units, or when the name is empty.
[[nodiscard]] std::optional<QString> ReadStringSetting(const SettingsStore& store,
                                                       const QString& name);
// Stores a string value, or deletes it when the text is empty; true when that succeeded.
bool WriteStringSetting(SettingsStore& store, const QString& name, const QString& text);

// How many backup copies of each safe to keep, newest first (opt-in); 0, which keeps them all,
// when the value is missing, not a number or not above 0.
[[nodiscard]] std::size_t ReadBackupKeep(const SettingsStore& store);

// Previous versions an entry keeps when the value is missing or unreadable.
inline constexpr int kDefaultHistoryKeep = 10;
// The most previous versions an entry keeps, whatever the value says.
inline constexpr int kMaxHistoryKeep = 1000;
// How many previous versions each entry keeps (0: none); kDefaultHistoryKeep when the value is
// missing, negative or unreadable, at most kMaxHistoryKeep.
[[nodiscard]] std::size_t ReadHistoryKeep(const SettingsStore& store);

// Days a record of a removed entry is kept when the value is missing or unreadable.
inline constexpr int kDefaultDeletionDays = 180;
// The most days a record of a removed entry is kept, whatever the value says: a hundred years.
inline constexpr int kMaxDeletionDays = 36500;
// How many days a record of a removed entry is kept (0: until the next save);
// kDefaultDeletionDays when the value is missing, negative or unreadable, at most
// kMaxDeletionDays.
[[nodiscard]] int ReadDeletionDays(const SettingsStore& store);

// The delay when the clipboard setting is missing or unreadable.
inline constexpr int kDefaultClipboardSeconds = 10;
// The longest delay the clipboard setting may ask for (an hour); a longer one is cut to it.
inline constexpr int kMaxClipboardSeconds = 3600;
// How many seconds a copied value stays on the clipboard; 0 keeps it there. A missing, negative
// or unreadable value gives kDefaultClipboardSeconds.
[[nodiscard]] int ReadClipboardSeconds(const SettingsStore& store);

// The longest idle time the lock setting may ask for (a day); a longer one is cut to it.
inline constexpr int kMaxLockMinutes = 24 * 60;
// The idle minutes after which a safe locks itself; 0 (never) when the value is missing, not
// a number or not above 0.
[[nodiscard]] int ReadLockMinutes(const SettingsStore& store);

// Whether a lock of the desktop session locks the safe; off when missing.
[[nodiscard]] bool ReadLockWithSession(const SettingsStore& store);
// Stores that choice; false when the store cannot be written.
bool WriteLockWithSession(SettingsStore& store, bool locks);

// Whether the entry dialog hides each type's secret field behind a reveal toggle; off when the
// setting is missing.
[[nodiscard]] bool ReadHideSecrets(const SettingsStore& store);
// Stores that choice; false when the store cannot be written.
bool WriteHideSecrets(SettingsStore& store, bool hide);

// Whether the settings ask for the on-screen keyboard where no touch screen does: 1 asks,
// anything else (or nothing) leaves it to the devices.
[[nodiscard]] bool ReadInputPanelAsked(const SettingsStore& store);

// The record of each safe's strongest form: one "FORM:PATH" line per safe; empty when missing.
[[nodiscard]] QStringList ReadSafeForms(const SettingsStore& store);
// Stores that record; false when the store cannot be written.
bool WriteSafeForms(SettingsStore& store, const QStringList& lines);

// The safes (by their paths as the settings name them) whose weak form the user has settled
// on, so that the strong form is not offered again; empty when missing.
[[nodiscard]] QStringList ReadWeakFormSettled(const SettingsStore& store);
// Stores that list; false when the store cannot be written.
bool WriteWeakFormSettled(SettingsStore& store, const QStringList& paths);

}  // namespace settings_file
