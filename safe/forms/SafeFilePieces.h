// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

#include "safe/forms/Environment.h"
#include "safe/forms/SafeFileReader.h"
#include "safe/memory/Secret.h"

namespace safe {

// Takes one finished piece of a safe file's text; false when it wants no further pieces.
using PieceConsumer = std::function<bool(std::u16string_view piece)>;

// Reads a safe file like ReadSafeFile, but hands its text on in pieces while the rest is still
// being deciphered: the calling thread reads and deciphers, a second thread runs consume on each
// finished piece in order (the calling thread itself where no second one can be had). Every piece
// but the last ends with a line feed, and a few pieces' storage is reused, so the whole text is
// never held at once. When consume declines, the file is still read to its end for the checksum.
// Results as ReadSafeFile: 0, -1 (unreadable or malformed), 1 (a non-empty enciphered text fails
// its checksum); password emptied on anything but 0. Pieces consumed before a failure came from a
// file that failed.
[[nodiscard]] int ReadSafeFileInPieces(const std::filesystem::path& path, SecretText& password,
                                       const PieceConsumer& consume,
                                       const Environment& environment = {});

// The same for a file whose header the reader has read (opened with the backup copy made beside):
// the environment's copy of path is made while the rest is deciphered through the reader's
// descriptor, so the stored password can be asked for before the text is read. Results as
// ReadSafeFileInPieces.
[[nodiscard]] int ReadSafeFileBodyInPieces(SafeFileReader& reader,
                                           const std::filesystem::path& path,
                                           const PieceConsumer& consume,
                                           const Environment& environment = {});

}  // namespace safe
