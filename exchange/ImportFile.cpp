// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/ImportFile.h"

#include "safe/files/PosixFile.h"

namespace exchange {

// Takes the file's length first, so that an oversized file is turned away before memory is
// reserved; a negative length is caught before the unsigned comparison, where it would pass for a
// huge one.
ImportFileRead ReadImportFile(const std::filesystem::path& path, safe::SecretBytes& bytes) {
    safe::PosixFile file;
    if (!file.OpenForReading(path)) {
        return ImportFileRead::kUnreadable;
    }
    const long long length = file.Length();
    if (length < 0) {
        return ImportFileRead::kUnreadable;
    }
    if (static_cast<unsigned long long>(length) > kMaxImportBytes) {
        return ImportFileRead::kTooLarge;
    }
    bytes.resize(static_cast<std::size_t>(length));
    // Fewer bytes than the measured length count as a failure, never as a shorter file.
    if (file.ReadFully(bytes.data(), bytes.size()) != length) {
        return ImportFileRead::kUnreadable;
    }
    return ImportFileRead::kRead;
}

}  // namespace exchange
