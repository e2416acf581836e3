#include "safe/forms/SafeFile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

#include "safe/ciphers/DesCipher.h"
#include "safe/files/AtomicFile.h"
#include "safe/files/SafeStream.h"
#include "safe/forms/SafeFileLayout.h"
#include "safe/forms/SafeFileReader.h"

namespace safe {
namespace {

// Units converted and enciphered at a time; a multiple of the four units of a cipher block.
constexpr std::size_t kPieceUnits = 32 * 1024;
constexpr auto kLargestField = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());

std::uint16_t Checksum(std::u16string_view text) {
    std::uint16_t sum = 0;
    for (const char16_t unit : text) {
        sum = static_cast<std::uint16_t>(sum + unit);
    }
    return sum;
}

int WritePlainForm(const std::filesystem::path& path, std::u16string_view text) {
    // The plain form is read up to its first U+0000, so a text holding one would come back cut.
    if (text.find(u'\0') != std::u16string_view::npos) {
        return -1;
    }
    // The plain form goes to the file without a backup copy.
    AtomicFile file;
    if (file.Open(path) != 0 || file.Write(kPlainMagic.data(), kPlainMagic.size()) != 0) {
        return -1;
    }
    SecretBytes piece(2 * std::min(kPieceUnits, text.size()));
    for (std::size_t start = 0; start < text.size(); start += kPieceUnits) {
        const std::size_t count = std::min(kPieceUnits, text.size() - start);
        for (std::size_t i = 0; i < count; ++i) {
            PutLittleEndian16(text[start + i], &piece[2 * i]);
        }
        if (file.Write(piece.data(), 2 * count) != 0) {
            return -1;
        }
    }
    return file.Commit();
}

int WriteEncipheredForm(const std::filesystem::path& path, std::u16string_view text,
                        std::u16string_view protecting, bool passwordProtected) {
    if (protecting.size() > kLargestField || text.size() > kLargestField / 2 - 8) {
        return -1;
    }
    const std::uint16_t checksum = Checksum(text);
    const std::uint16_t mask = Scramble16(checksum);
    const std::size_t wordCount = protecting.size();
    const std::size_t cipherLength = (2 * text.size() + 7) / 8 * 8;

    // Header: magic, S, N, the words in reverse order, L.
    SecretBytes header(kPlainMagic.size() + kChecksumSize + kCountSize + 2 * wordCount +
                       kCountSize);
    const Magic& magic = passwordProtected ? kProtectedMagic : kCodeMagic;
    std::memcpy(header.data(), magic.data(), magic.size());
    PutLittleEndian16(checksum, &header[4]);
    PutLittleEndian32(static_cast<std::int32_t>(wordCount), &header[6]);
    for (std::size_t k = 0; k < wordCount; ++k) {
        const auto masked = static_cast<std::uint16_t>(protecting[wordCount - 1 - k] ^ mask);
        PutLittleEndian16(Scramble16(masked), &header[10 + 2 * k]);
    }
    PutLittleEndian32(static_cast<std::int32_t>(cipherLength), &header[header.size() - kCountSize]);

    DesCipher cipher;
    DeriveSafeKey(checksum, cipher);
    DesCipher::Block chain = cipher.ChainStart();
    const std::size_t pieceBytes = std::min(2 * kPieceUnits, cipherLength);
    SecretBytes plain(pieceBytes);
    SecretBytes enciphered(pieceBytes);

    // The new content goes to a temporary file; the old file is replaced only at the commit.
    SafeStream stream;
    if (stream.OpenWrite(path) != 0 || stream.Write(header.data(), header.size()) != 0) {
        return -1;
    }
    for (std::size_t start = 0; start < text.size(); start += kPieceUnits) {
        const std::size_t count = std::min(kPieceUnits, text.size() - start);
        // The units high byte first, the last piece filled with zero bytes to a whole block.
        const std::size_t bytes = (2 * count + 7) / 8 * 8;
        for (std::size_t i = 0; i < count; ++i) {
            plain[2 * i] = static_cast<std::uint8_t>(text[start + i] >> 8);
            plain[2 * i + 1] = static_cast<std::uint8_t>(text[start + i] & 0xFF);
        }
        std::fill(plain.begin() + static_cast<std::ptrdiff_t>(2 * count),
                  plain.begin() + static_cast<std::ptrdiff_t>(bytes), std::uint8_t{0});
        if (cipher.EncryptPiece({plain.data(), bytes}, enciphered, chain) != 0 ||
            stream.Write(enciphered.data(), bytes) != 0) {
            SecureWipe(chain.data(), chain.size());
            return -1;
        }
    }
    SecureWipe(chain.data(), chain.size());
    return stream.Commit();
}

}  // namespace

int WriteSafeFile(const std::filesystem::path& path, std::u16string_view text,
                  std::u16string_view protecting, bool passwordProtected) {
    try {
        if (protecting.empty()) {
            return WritePlainForm(path, text);
        }
        return WriteEncipheredForm(path, text, protecting, passwordProtected);
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

int ReadSafeFile(const std::filesystem::path& path, SecretText& text, SecretText& password) {
    text.clear();
    int result = -1;
    try {
        SafeFileReader reader;
        if (reader.Open(path, password) == 0) {
            text.reserve(reader.UnitCount());
            long long got = 0;
            while ((got = reader.Read(text, reader.UnitCount())) > 0) {
            }
            result = got < 0 ? -1 : reader.Finish();
        }
    } catch (const std::bad_alloc&) {
        result = -1;
    }
    if (result != 0) {
        text.clear();
        password.clear();
    }
    return result;
}

}  // namespace safe
