// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "safe/ciphers/DesCipher.h"
#include "safe/files/SafeStream.h"
#include "safe/memory/Secret.h"

namespace safe {

// Reads a safe file's text a piece at a time, so that a large safe never needs a second copy of
// its whole text. Open reads and checks the header; Read delivers the text (for the enciphered
// forms with the fill's U+0000 units); Finish tells whether the checksum held.
class SafeFileReader final {
  public:
    // A reader in the default environment, which makes no backup copies.
    SafeFileReader() noexcept = default;
    // A reader whose opening makes its backup copy in the environment.
    explicit SafeFileReader(const FileEnvironment& environment) : stream_(environment) {}
    SafeFileReader(const SafeFileReader&) = delete;
    SafeFileReader& operator=(const SafeFileReader&) = delete;
    ~SafeFileReader();

    // Opens the file (the stream first makes its backup copy unless the caller makes it beside)
    // and reads the header; password gets the stored password of a "JWCC" file and is emptied
    // otherwise. 0, or -1 when the file cannot be read, is too short, or has a foreign magic or a
    // bad header.
    [[nodiscard]] int Open(const std::filesystem::path& path, SecretText& password,
                           SafeStream::Backup backup = SafeStream::Backup::kMake);
    // The same for a file the caller opened once, read from its start; no backup copy is made.
    [[nodiscard]] int Open(const std::filesystem::path& path, PosixFile file, SecretText& password);
    // The file being read, until Finish; its identity is taken from it, not from its path.
    [[nodiscard]] const PosixFile& file() const noexcept { return stream_.file(); }
    // The number of units the text can have at most; known once the file is open.
    [[nodiscard]] std::size_t UnitCount() const noexcept { return unitCount_; }
    // Appends up to maxUnits further units of the text (at least 4); the number appended, 0 at the
    // end of the text, -1 when the file cannot be read.
    [[nodiscard]] long long Read(SecretText& text, std::size_t maxUnits);
    // Once the text is read whole: 0, or 1 when a non-empty enciphered text fails its checksum;
    // -1 when the text was not read to its end.
    [[nodiscard]] int Finish();

  private:
    [[nodiscard]] int ReadHeader(SecretText& password);
    [[nodiscard]] int OpenEnciphered(bool passwordProtected, SecretText& password);

    SafeStream stream_;
    DesCipher cipher_;
    DesCipher::Block chain_{};
    long long left_ = 0;
    std::size_t unitCount_ = 0;
    std::uint16_t checksum_ = 0;
    std::uint16_t sum_ = 0;
    bool enciphered_ = false;
    bool ended_ = false;
};

}  // namespace safe
