/*
 * Saves a text to a file and loads it back, in a plain or an enciphered form told apart by the
 * first four bytes. WriteSafeFile takes the plain form when there are no protecting words.
 * Otherwise the text's checksum goes into the header, and the mask over the protecting words and
 * the DES key are both computed from it, so the reader can undo the steps in file order.
 * ReadSafeFile hands its reader the count of bytes left and returns 0, -1 for a file it cannot
 * read, or 1 when the deciphered text does not match its checksum.
 */
#include "safe/SafeFile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "safe/AtomicFile.h"
#include "safe/DesCipher.h"
#include "safe/SafeStream.h"

namespace safe {
namespace {

using Magic = std::array<std::uint8_t, 4>;
// Only this form gives the protecting words back to the caller; for kCodeMagic the reader clears
// them.
constexpr Magic kProtectedMagic = {'J', 'W', 'C', 'C'};
constexpr Magic kCodeMagic = {'J', 'W', 'N', 'C'};
constexpr Magic kPlainMagic = {'J', 'W', 'N', 'N'};

constexpr std::size_t kChecksumSize = 2;
constexpr std::size_t kCountSize = 4;
constexpr std::size_t kPlainChunkUnits = 32 * 1024;
constexpr auto kLargestField = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());

// Adds up the code units modulo 65536, so neither their order nor a zero unit affects the result.
std::uint16_t Checksum(std::u16string_view text) {
    std::uint16_t sum = 0;
    for (const char16_t unit : text) {
        sum = static_cast<std::uint16_t>(sum + unit);
    }
    return sum;
}

void PutLittleEndian16(std::uint16_t value, std::uint8_t* out) {
    out[0] = static_cast<std::uint8_t>(value & 0xFF);
    out[1] = static_cast<std::uint8_t>(value >> 8);
}

void PutLittleEndian32(std::int32_t value, std::uint8_t* out) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
}

std::uint16_t GetLittleEndian16(const std::uint8_t* in) {
    return static_cast<std::uint16_t>(in[0] | (in[1] << 8));
}

std::int32_t GetLittleEndian32(const std::uint8_t* in) {
    // Each byte is widened to unsigned first, since shifting a promoted int by 24 could reach its
    // sign bit. A stored value of 0x80000000 or more comes out negative, and the reader refuses
    // it.
    const std::uint32_t bits =
        static_cast<std::uint32_t>(in[0]) | (static_cast<std::uint32_t>(in[1]) << 8) |
        (static_cast<std::uint32_t>(in[2]) << 16) | (static_cast<std::uint32_t>(in[3]) << 24);
    return static_cast<std::int32_t>(bits);
}

// Turns units whose storage holds byte pairs (high byte first when bigEndian) into code units,
// in place. Reading the pair before writing the unit makes the in-place pass safe.
void UnitsFromBytes(char16_t* units, std::size_t count, bool bigEndian) {
    auto* bytes = reinterpret_cast<unsigned char*>(units);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned first = bytes[2 * i];
        const unsigned second = bytes[2 * i + 1];
        units[i] = static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    }
}

int WritePlainForm(const std::filesystem::path& path, std::u16string_view text) {
    // The plain form goes straight to the file, without a backup copy.
    AtomicFile file;
    if (file.Open(path) != 0 || file.Write(kPlainMagic.data(), kPlainMagic.size()) != 0) {
        return -1;
    }
    // An empty text gives an empty chunk and no pass through the loop, so the file is the magic
    // alone. No length is stored: the reader takes the rest of the file.
    SecretBytes chunk(2 * std::min(kPlainChunkUnits, text.size()));
    for (std::size_t start = 0; start < text.size(); start += kPlainChunkUnits) {
        const std::size_t count = std::min(kPlainChunkUnits, text.size() - start);
        for (std::size_t i = 0; i < count; ++i) {
            PutLittleEndian16(text[start + i], &chunk[2 * i]);
        }
        if (file.Write(chunk.data(), 2 * count) != 0) {
            return -1;
        }
    }
    return file.Commit();
}

int WriteEncipheredForm(const std::filesystem::path& path, std::u16string_view text,
                        std::u16string_view protecting, bool passwordProtected) {
    // Both stored lengths are signed 32-bit values. The longest text allowed, 1073741815 units, is
    // 2147483630 bytes and pads to 2147483632, still below the limit of 2147483647.
    if (protecting.size() > kLargestField || text.size() > kLargestField / 2 - 8) {
        return -1;
    }
    const std::uint16_t checksum = Checksum(text);
    const std::uint16_t mask = Scramble16(checksum);
    const std::size_t wordCount = protecting.size();

    // Header: magic, S, N, the words in reverse order, L.
    SecretBytes header(4 + kChecksumSize + kCountSize + 2 * wordCount + kCountSize);
    const Magic& magic = passwordProtected ? kProtectedMagic : kCodeMagic;
    std::memcpy(header.data(), magic.data(), magic.size());
    PutLittleEndian16(checksum, &header[4]);
    PutLittleEndian32(static_cast<std::int32_t>(wordCount), &header[6]);
    // For example, the text AB has checksum 0x0083 and mask 0x5200. A protecting unit of 0x0061 is
    // masked to 0x5261, scrambled to 0x068B and stored as the bytes 8B 06.
    for (std::size_t k = 0; k < wordCount; ++k) {
        const auto masked = static_cast<std::uint16_t>(protecting[wordCount - 1 - k] ^ mask);
        PutLittleEndian16(Scramble16(masked), &header[10 + 2 * k]);
    }

    DesCipher cipher;
    DeriveSafeKey(checksum, cipher);
    const std::size_t plainLength = 2 * text.size();
    const std::size_t padded = (plainLength + 7) / 8 * 8;
    // The buffer has the padded size because EncryptBuffer writes its zero padding into the input:
    // 5 units are 10 bytes, padded to 16. The high byte goes first here, unlike in the plain form.
    SecretBytes plain(padded);
    for (std::size_t i = 0; i < text.size(); ++i) {
        plain[2 * i] = static_cast<std::uint8_t>(text[i] >> 8);
        plain[2 * i + 1] = static_cast<std::uint8_t>(text[i] & 0xFF);
    }
    std::vector<std::uint8_t> cipherBytes(padded);
    std::size_t cipherLength = 0;
    // EncryptBuffer refuses a zero length, so an empty text skips it and L stays 0.
    if (plainLength > 0 &&
        cipher.EncryptBuffer(plain, plainLength, cipherBytes, cipherLength) != 0) {
        return -1;
    }
    // L counts the padded bytes; the text's own length is not stored.
    PutLittleEndian32(static_cast<std::int32_t>(cipherLength), &header[header.size() - kCountSize]);

    // Only now, with the content ready, is the file touched.
    SafeStream stream;
    if (stream.OpenWrite(path) != 0 || stream.Write(header.data(), header.size()) != 0 ||
        stream.Write(cipherBytes.data(), cipherLength) != 0) {
        return -1;
    }
    return stream.Commit();
}

// Reads exactly count bytes, taking them from the bytes left; false on a short read.
bool ReadField(SafeStream& stream, void* buffer, std::size_t count, long long& left) {
    if (left < static_cast<long long>(count)) {
        return false;
    }
    if (stream.Read(buffer, count) != static_cast<long long>(count)) {
        return false;
    }
    left -= static_cast<long long>(count);
    return true;
}

int ReadPlainForm(SafeStream& stream, long long left, SecretText& text) {
    // The units are read straight into the text's own storage, so no other buffer holds them.
    const auto units = static_cast<std::size_t>(left / 2);
    text.resize(units);
    if (stream.Read(text.data(), 2 * units) != static_cast<long long>(2 * units)) {
        return -1;
    }
    UnitsFromBytes(text.data(), units, false);
    // The text ends at the first zero unit, and whatever follows is dropped.
    const std::size_t end = text.view().find(u'\0');
    if (end != std::u16string_view::npos) {
        text.resize(end);
    }
    return 0;
}

int ReadEncipheredForm(SafeStream& stream, long long left, bool passwordProtected, SecretText& text,
                       SecretText& password) {
    std::array<std::uint8_t, kCountSize> field{};
    if (!ReadField(stream, field.data(), kChecksumSize, left)) {
        return -1;
    }
    const std::uint16_t checksum = GetLittleEndian16(field.data());
    if (!ReadField(stream, field.data(), kCountSize, left)) {
        return -1;
    }
    // N and L are checked against the bytes the file still holds before anything is allocated.
    const std::int32_t wordCount = GetLittleEndian32(field.data());
    // The sum is done in long long so that a huge N cannot overflow it, and the 4 bytes of L must
    // fit as well: with 10 bytes left, N is at most 3. The writer stores no N below 1, since a
    // text without protecting words takes the plain form.
    if (wordCount < 1 ||
        2 * static_cast<long long>(wordCount) + static_cast<long long>(kCountSize) > left) {
        return -1;
    }
    SecretBytes words(2 * static_cast<std::size_t>(wordCount));
    if (!ReadField(stream, words.data(), words.size(), left)) {
        return -1;
    }
    const std::uint16_t mask = Scramble16(checksum);
    password.resize(static_cast<std::size_t>(wordCount));
    for (std::size_t j = 0; j < password.size(); ++j) {
        // The words lie in reverse order: with N = 3, unit 0 comes from bytes 4 and 5. Scramble16
        // is its own inverse, so scrambling again and then removing the mask undoes the writer's
        // two steps.
        const std::uint16_t word = GetLittleEndian16(&words[2 * (password.size() - 1 - j)]);
        password.data()[j] = static_cast<char16_t>(Scramble16(word) ^ mask);
    }

    if (!ReadField(stream, field.data(), kCountSize, left)) {
        return -1;
    }
    const std::int32_t cipherLength = GetLittleEndian32(field.data());
    // DES works on 8-byte blocks, so the writer produces no other lengths. Bytes after the cipher
    // text are ignored.
    if (cipherLength < 0 || cipherLength % 8 != 0 || cipherLength > left) {
        return -1;
    }
    const auto length = static_cast<std::size_t>(cipherLength);
    if (length > 0) {
        // Deciphered in place in the text's storage, then turned into units in place.
        text.resize(length / 2);
        auto* bytes = reinterpret_cast<std::uint8_t*>(text.data());
        if (!ReadField(stream, bytes, length, left)) {
            return -1;
        }
        DesCipher cipher;
        DeriveSafeKey(checksum, cipher);
        std::size_t plainLength = 0;
        if (cipher.DecryptBuffer({bytes, length}, {bytes, length}, plainLength) != 0) {
            return -1;
        }
        UnitsFromBytes(text.data(), text.size(), true);
    }
    stream.Close();
    if (!passwordProtected) {
        password.clear();
    }
    // The text may still end in up to three zero units of padding, which add nothing to the sum.
    // An L of 0 leaves nothing to compare and passes.
    return Checksum(text.view()) != checksum && length > 0 ? 1 : 0;
}

}  // namespace

int WriteSafeFile(const std::filesystem::path& path, std::u16string_view text,
                  std::u16string_view protecting, bool passwordProtected) {
    try {
        // Without protecting words, passwordProtected has no effect.
        if (protecting.empty()) {
            return WritePlainForm(path, text);
        }
        return WriteEncipheredForm(path, text, protecting, passwordProtected);
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

int ReadSafeFile(const std::filesystem::path& path, SecretText& text, SecretText& password) {
    // Cleared first, so that the early return below leaves both empty too.
    text.clear();
    password.clear();
    int result = -1;
    try {
        SafeStream stream;
        if (stream.OpenRead(path) != 0) {
            return -1;
        }
        long long left = stream.Length();
        Magic magic{};
        if (left >= static_cast<long long>(magic.size()) &&
            ReadField(stream, magic.data(), magic.size(), left)) {
            if (magic == kPlainMagic) {
                result = ReadPlainForm(stream, left, text);
            } else if (magic == kProtectedMagic || magic == kCodeMagic) {
                result = ReadEncipheredForm(stream, left, magic == kProtectedMagic, text, password);
            }
        }
    } catch (const std::bad_alloc&) {
        result = -1;
    }
    // A checksum mismatch (1) clears both as well, so the caller gets no text that failed the
    // test.
    if (result != 0) {
        text.clear();
        password.clear();
    }
    return result;
}

}  // namespace safe
