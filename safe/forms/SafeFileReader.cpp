// SPDX-License-Identifier: GPL-3.0-or-later
#include "safe/forms/SafeFileReader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>
#include <utility>

#include "safe/forms/SafeFileLayout.h"

namespace safe {
namespace {

// Reads exactly count bytes, taking them from the bytes left; false on a short read.
bool ReadField(SafeStream& stream, void* buffer, std::size_t count, long long& left) {
    // The length is checked first, so a field that would run past the bytes left is refused
    // without touching the stream. left goes down only after a full read.
    if (left < static_cast<long long>(count) ||
        stream.Read(buffer, count) != static_cast<long long>(count)) {
        return false;
    }
    left -= static_cast<long long>(count);
    return true;
}

// Turns byte pairs held in the units' own storage into code units, in place.
void UnitsFromBytes(char16_t* units, std::size_t count, bool bigEndian) {
    // Callers pass true for the enciphered form and false for the plain one. On a little-endian
    // host the bytes 00 41 of an enciphered text load as 0x4100 and must be swapped to 0x0041,
    // while plain text needs no work.
    const bool nativeOrder = bigEndian == (std::endian::native == std::endian::big);
    if (nativeOrder) {
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        std::uint16_t pair = 0;
        std::memcpy(&pair, units + i, sizeof pair);
        pair = static_cast<std::uint16_t>((pair >> 8) | (pair << 8));
        std::memcpy(units + i, &pair, sizeof pair);
    }
}

// The sum of the units modulo 65536.
std::uint16_t Sum(const char16_t* units, std::size_t count) {
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        sum = static_cast<std::uint16_t>(sum + units[i]);
    }
    return sum;
}

}  // namespace

SafeFileReader::~SafeFileReader() {
    SecureWipe(chain_.data(), chain_.size());
}

int SafeFileReader::Open(const std::filesystem::path& path, SecretText& password,
                         SafeStream::Backup backup) {
    // Emptied before the first step that can fail, so a failed opening never leaves an earlier
    // password behind.
    password.clear();
    stream_.Close();
    if (stream_.OpenRead(path, backup) != 0) {
        return -1;
    }
    return ReadHeader(password);
}

int SafeFileReader::Open(const std::filesystem::path& path, PosixFile file, SecretText& password) {
    password.clear();
    stream_.Close();
    if (stream_.OpenRead(path, std::move(file)) != 0) {
        return -1;
    }
    return ReadHeader(password);
}

int SafeFileReader::ReadHeader(SecretText& password) {
    left_ = stream_.Length();
    Magic magic{};
    if (!ReadField(stream_, magic.data(), magic.size(), left_)) {
        return -1;
    }
    // Both are reset here because a reader may be opened again after an earlier text.
    sum_ = 0;
    ended_ = false;
    if (magic == kPlainMagic) {
        enciphered_ = false;
        // Halving drops an odd last byte: 7 bytes left give 3 units. This is an upper bound, as
        // Read stops at a U+0000.
        unitCount_ = static_cast<std::size_t>(left_ / 2);
        return 0;
    }
    if (magic == kProtectedMagic || magic == kCodeMagic) {
        enciphered_ = true;
        return OpenEnciphered(magic == kProtectedMagic, password);
    }
    return -1;
}

int SafeFileReader::OpenEnciphered(bool passwordProtected, SecretText& password) {
    std::array<std::uint8_t, kCountSize> field{};
    if (!ReadField(stream_, field.data(), kChecksumSize, left_)) {
        return -1;
    }
    // Kept for three uses: the password's mask, the cipher key and the comparison in Finish.
    checksum_ = GetLittleEndian16(field.data());
    if (!ReadField(stream_, field.data(), kCountSize, left_)) {
        return -1;
    }
    // N and L are checked against the bytes the file still holds before anything is allocated.
    const std::int32_t wordCount = GetLittleEndian32(field.data());
    // The sum is taken in long long, so doubling a large count cannot overflow. It also reserves
    // room for the cipher length field behind the words.
    if (wordCount < 1 ||
        2 * static_cast<long long>(wordCount) + static_cast<long long>(kCountSize) > left_) {
        return -1;
    }
    // Read for both enciphered forms, since the cipher length stands behind the words even where
    // no password is taken from them.
    SecretBytes words(2 * static_cast<std::size_t>(wordCount));
    if (!ReadField(stream_, words.data(), words.size(), left_)) {
        return -1;
    }
    if (passwordProtected) {
        const std::uint16_t mask = Scramble16(checksum_);
        password.resize(static_cast<std::size_t>(wordCount));
        for (std::size_t j = 0; j < password.size(); ++j) {
            // The words are stored last character first: of three words, j = 0 takes bytes 4 and
            // 5, and j = 2 takes bytes 0 and 1.
            const std::uint16_t word = GetLittleEndian16(&words[2 * (password.size() - 1 - j)]);
            password.data()[j] = static_cast<char16_t>(Scramble16(word) ^ mask);
        }
    }
    if (!ReadField(stream_, field.data(), kCountSize, left_)) {
        password.clear();
        return -1;
    }
    const std::int32_t cipherLength = GetLittleEndian32(field.data());
    // Zero passes: the text is then empty, and Finish skips the checksum.
    if (cipherLength < 0 || cipherLength % 8 != 0 || cipherLength > left_) {
        password.clear();
        return -1;
    }
    // Whatever follows the cipher bytes is ignored.
    left_ = cipherLength;
    unitCount_ = static_cast<std::size_t>(cipherLength / 2);
    DeriveSafeKey(checksum_, cipher_);
    chain_ = cipher_.ChainStart();
    return 0;
}

long long SafeFileReader::Read(SecretText& text, std::size_t maxUnits) {
    if (ended_ || left_ <= 0) {
        ended_ = true;
        return 0;
    }
    // Whole cipher blocks of four units; the plain form takes any even number of bytes.
    const std::size_t units = std::max<std::size_t>(4, maxUnits / 4 * 4);
    // With maxUnits 10, units is 8 and up to 16 bytes are read. An enciphered left_ starts as a
    // multiple of 8 and shrinks by such multiples, so each piece is whole blocks and chain_
    // carries over to the next.
    const std::size_t bytes =
        static_cast<std::size_t>(std::min(left_ / 2 * 2, static_cast<long long>(2 * units)));
    if (bytes == 0) {
        ended_ = true;
        return 0;
    }
    // Read straight into the text's own storage and turned into units there, so that no other
    // buffer ever holds the plain text.
    const std::size_t start = text.size();
    text.resize(start + bytes / 2);
    auto* target = reinterpret_cast<std::uint8_t*>(text.data() + start);
    if (stream_.Read(target, bytes) != static_cast<long long>(bytes)) {
        text.resize(start);
        return -1;
    }
    left_ -= static_cast<long long>(bytes);
    if (enciphered_ && cipher_.DecryptPiece({target, bytes}, {target, bytes}, chain_) != 0) {
        text.resize(start);
        return -1;
    }
    UnitsFromBytes(text.data() + start, bytes / 2, enciphered_);
    std::size_t appended = bytes / 2;
    if (enciphered_) {
        // Fill units of U+0000 add nothing to the sum, so they can stay in the text.
        sum_ = static_cast<std::uint16_t>(sum_ + Sum(text.data() + start, bytes / 2));
    } else {
        // The plain form's text ends at its first U+0000.
        const std::size_t end = text.view().find(u'\0', start);
        if (end != std::u16string_view::npos) {
            text.resize(end);
            appended = end - start;
            ended_ = true;
        }
    }
    // Set along with the last piece, so Finish may follow without another Read that returns 0.
    if (left_ < 2) {
        ended_ = true;
    }
    return static_cast<long long>(appended);
}

int SafeFileReader::Finish() {
    // Even an empty text needs one Read call first, because opening leaves ended_ false.
    if (!ended_) {
        return -1;
    }
    stream_.Close();
    return enciphered_ && unitCount_ > 0 && sum_ != checksum_ ? 1 : 0;
}

}  // namespace safe
