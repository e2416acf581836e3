// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "model/EntryStore.h"
#include "safe/forms/StrongSafeFile.h"
#include "safe/memory/Secret.h"

namespace model {

// Writes the entry list as text into the safe file, protected by the password, else by the first
// entry's code ("JWNC"), else plain, in the environment (backup copy, sync). 0, or -1 leaving the
// file and the model as they were (also for a plain safe whose values or codes hold U+0000, which
// the plain form cannot carry).
[[nodiscard]] int SaveStore(const EntryStore& store, const std::filesystem::path& path,
                            safe::SecretText password, const safe::Environment& environment = {});

// Empties the entry list, then reads the safe file into it and puts the stored password into
// password (empty when the file has none). 0, or -1 (the entries completed before a damaged spot
// stay in the list, an unreadable file leaves it empty).
[[nodiscard]] int LoadStore(EntryStore& store, const std::filesystem::path& path,
                            safe::SecretText& password, const safe::Environment& environment = {});

// Writes the entry list and safe, the safe's details, in the strong form's newest version with
// the (non-empty) password in the environment (key cost, backup copy, sync); 0 or -1.
[[nodiscard]] int SaveStrongStore(const EntryStore& store, const std::filesystem::path& path,
                                  std::u16string_view password, const SafeDetails& safe,
                                  const safe::Environment& environment = {});
// The same with the details that the store's next save writes by the default rules.
[[nodiscard]] int SaveStrongStore(const EntryStore& store, const std::filesystem::path& path,
                                  std::u16string_view password,
                                  const safe::Environment& environment = {});

// The plain text that SaveStrongStore would write for the entry list and safe, whole, into out:
// the entries with their details in the pool's memory, for ParseStrongText of the newest version
// to read back. 0, or -1 (out left empty) when the list has no text form or memory runs out.
[[nodiscard]] int StrongPlainText(const EntryStore& store, const SafeDetails& safe,
                                  safe::SecretText& out) noexcept;

// Empties the entry list and the safe's details, then reads a strong safe file into them; one of
// the safe::kStrong* results (a parse failure of the text inside counts as kStrongDamagedBody;
// the entries completed before the failure stay in the list, as with LoadStore). version, if
// given, gets the file's version as safe::ReadStrongSafeFile gives it.
[[nodiscard]] int LoadStrongStore(EntryStore& store, const std::filesystem::path& path,
                                  std::u16string_view password,
                                  const safe::Environment& environment = {},
                                  std::uint16_t* version = nullptr);

// Parses the authentic plain text of a strong file of version (one the reader takes) into the
// list and, from the second version on, the details of its entries and of the safe; entries
// without an identity get one. 0, or -1 when it does not parse: damage.
[[nodiscard]] int ParseStrongText(EntryStore& store, std::u16string_view plain,
                                  std::uint16_t version);

}  // namespace model
