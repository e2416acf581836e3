// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

#include "safe/ciphers/StrongCrypto.h"
#include "safe/files/PosixFile.h"
#include "safe/forms/Environment.h"
#include "safe/forms/StrongSafeLayout.h"
#include "safe/forms/TextSource.h"
#include "safe/memory/Secret.h"

namespace safe {

// Results of reading a strong safe file.
inline constexpr int kStrongOk = 0;  // read and authenticated
// cannot be opened/read, not a strong file, damaged header or insane parameters
inline constexpr int kStrongUnreadable = -1;
inline constexpr int kStrongWrongPassword = -2;  // header intact, key check failed
inline constexpr int kStrongDamagedBody = -3;    // header and key check intact, tag failed
// the magic is the strong form's, the version one that a newer program wrote
inline constexpr int kStrongNewerVersion = -4;

// True when the file starts with the strong form's magic.
[[nodiscard]] bool IsStrongSafeFile(const std::filesystem::path& path);
// The version a strong safe file's header gives, so that a file of a newer program is told
// before a password is asked; 0 when the file is no strong safe or cannot be read.
[[nodiscard]] std::uint16_t StrongSafeFileVersion(const std::filesystem::path& path);
// The same for a file already open; its offset does not move.
[[nodiscard]] std::uint16_t StrongSafeFileVersion(const PosixFile& file);

// Writes text in the strong form under the (non-empty) password, with the environment's key cost
// and version in the header (what text holds is the caller's: the text form alone in the first
// version); like every enciphered save, with the environment's backup copy of the old file (made
// beside the key derivation) and all at once. 0, or -1 leaving the previous file as it was (also
// for a key cost that a reader would refuse).
[[nodiscard]] int WriteStrongSafeFile(const std::filesystem::path& path, std::u16string_view text,
                                      std::u16string_view password,
                                      const Environment& environment = {},
                                      std::uint16_t version = kStrongVersion);
// Makes the text a save writes, or gives nullptr when it cannot be made.
using TextMaker = std::function<const TextSource*()>;
// The same for a text that make prepares and the save then takes a window at a time, both while
// the key is derived.
[[nodiscard]] int WriteStrongSafeFile(const std::filesystem::path& path, const TextMaker& make,
                                      std::u16string_view password,
                                      const Environment& environment = {},
                                      std::uint16_t version = kStrongVersion);

// Work for a text about to be read, given its size in bytes.
using WhileDeriving = std::function<void(std::uint64_t textBytes)>;
// Reads a strong safe file into text, which is emptied on any result but kStrongOk. Like every
// opening it makes the environment's backup copy of the file (beside the reading, complete on
// return). A body whose length disagrees with its header counts as damaged. whileDeriving, if
// given, is called on the reading thread once the body is read and while the key is still being
// derived (not at all when the key came first): for work the text will need, such as taking memory
// for it ahead. It runs before the password is known to be right. version, if given, gets the
// header's version on kStrongOk and kStrongNewerVersion (which is given before any key is
// derived), else 0.
[[nodiscard]] int ReadStrongSafeFile(const std::filesystem::path& path,
                                     std::u16string_view password, SecretText& text,
                                     const WhileDeriving& whileDeriving = {},
                                     const Environment& environment = {},
                                     std::uint16_t* version = nullptr);
// The same from a file the caller opened once (named path for its backup copy), read by
// position: its offset does not move, so it may be read again after a wrong password.
[[nodiscard]] int ReadStrongSafeFile(const PosixFile& file, const std::filesystem::path& path,
                                     std::u16string_view password, SecretText& text,
                                     const WhileDeriving& whileDeriving = {},
                                     const Environment& environment = {},
                                     std::uint16_t* version = nullptr);

}  // namespace safe
