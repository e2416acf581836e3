// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string_view>

#include "safe/forms/Environment.h"
#include "safe/forms/TextSource.h"
#include "safe/memory/Secret.h"

namespace safe {

// Writes a safe file: "JWCC" (enciphered, protecting text is the password), "JWNC" (enciphered,
// protecting text is an entry's code) or, when the protecting text is empty, the plain "JWNN".
// The previous file is replaced only once the new one is complete, with the backup copy and the
// sync that the environment gives; 0, or -1 (also for a plain text holding U+0000, which the plain
// form cannot carry).
[[nodiscard]] int WriteSafeFile(const std::filesystem::path& path, std::u16string_view text,
                                std::u16string_view protecting, bool passwordProtected,
                                const Environment& environment = {});
// The same for a text taken a window at a time. The enciphered forms are enciphered in chunks on
// threads (up to four, one per core; threads, when not 0, sets the number) while the chunks
// already made are written, with the old file's backup copy made beside; the bytes are the same
// whatever the number of threads.
[[nodiscard]] int WriteSafeFile(const std::filesystem::path& path, const TextSource& text,
                                std::u16string_view protecting, bool passwordProtected,
                                const Environment& environment = {}, unsigned threads = 0);

// Reads a safe file into text (for the enciphered forms with the fill's U+0000 units) and the
// stored password (empty for "JWNC" and "JWNN"), leaving the environment's backup copy. 0; -1 when
// the file cannot be read or is malformed; 1 when a non-empty enciphered text fails its checksum.
// On anything but 0 both outputs are emptied.
[[nodiscard]] int ReadSafeFile(const std::filesystem::path& path, SecretText& text,
                               SecretText& password, const Environment& environment = {});

}  // namespace safe
