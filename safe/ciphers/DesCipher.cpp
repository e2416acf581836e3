// SPDX-License-Identifier: GPL-3.0-or-later
#include "safe/ciphers/DesCipher.h"

#include <botan/block_cipher.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <system_error>

#include "safe/files/PosixFile.h"
#include "safe/memory/Secret.h"

namespace safe {
namespace {

constexpr std::size_t kRecordLimit = 1024;
constexpr unsigned kOwnerOnly = S_IRUSR | S_IWUSR;

// Rounds up to whole blocks: with blocks of 8 bytes, 10 gives 16, 16 stays 16 and 0 stays 0.
std::size_t RoundUpToBlock(std::size_t length) {
    return (length + DesCipher::kBlockSize - 1) / DesCipher::kBlockSize * DesCipher::kBlockSize;
}

// Botan's DES with our key; its key schedule lives in wiped memory and is cleared by the caller.
std::unique_ptr<Botan::BlockCipher> MakeDes(const DesCipher::Block& key) {
    std::unique_ptr<Botan::BlockCipher> des = Botan::BlockCipher::create("DES");
    if (des) {
        des->set_key(key.data(), key.size());
    }
    return des;
}

// Clears Botan's key schedule however the call ends.
struct ScheduleWiper {
    // Not owned: the cipher must outlive this object, so RunPiece declares the unique_ptr first
    // and the wiper after it.
    Botan::BlockCipher* des;
    ~ScheduleWiper() {
        if (des != nullptr) {
            des->clear();
        }
    }
};

bool Overlap(const std::uint8_t* a, std::size_t aSize, const std::uint8_t* b, std::size_t bSize) {
    // The ranges are half-open, so buffers that merely touch do not overlap: 8 bytes at offset 0
    // and 8 at offset 8 give false.
    return a < b + bSize && b < a + aSize;
}

// Same file: the same name, or two names of one file (a link, "./x" and "x").
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    if (std::filesystem::equivalent(a, b, error)) {
        return true;
    }
    const auto left = std::filesystem::weakly_canonical(a, error);
    const auto right = std::filesystem::weakly_canonical(b, error);
    return !error && left == right;
}

void StoreLittleEndian32(std::uint32_t value, std::uint8_t* out) {
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

std::uint32_t LoadLittleEndian32(const std::uint8_t* in) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | in[i];
    }
    return value;
}

// Opens source and destination for the whole-file operations; false when either fails.
bool OpenPair(const std::filesystem::path& source, const std::filesystem::path& destination,
              PosixFile& in, PosixFile& out) {
    // The source goes first, so one that cannot be opened leaves the destination untouched.
    if (!in.OpenForReading(source)) {
        return false;
    }
    if (!out.OpenForWriting(destination, kOwnerOnly)) {
        in.Close();
        return false;
    }
    return true;
}

}  // namespace

DesCipher::~DesCipher() {
    SecureWipe(key_.data(), key_.size());
    SecureWipe(startValue_.data(), startValue_.size());
}

DesCipher& DesCipher::MarkKeySet() noexcept {
    keySet_ = 1;
    return *this;
}

void DesCipher::SetKey(const Block& key, const Block& startValue) noexcept {
    key_ = key;
    startValue_ = startValue;
    keySet_ = 1;
}

int DesCipher::WriteKeyFile(const std::filesystem::path& path) const {
    if (!IsKeySet()) {
        return -1;
    }
    PosixFile file;
    if (!file.OpenForWriting(path, kOwnerOnly)) {
        return -1;
    }
    std::array<std::uint8_t, 2 * kBlockSize> pairs{};
    // Key and start value bytes alternate in the file: key 0, start 0, key 1, start 1 and so on.
    for (std::size_t i = 0; i < kBlockSize; ++i) {
        pairs[2 * i] = key_[i];
        pairs[2 * i + 1] = startValue_[i];
    }
    const bool written = file.WriteAll(pairs.data(), pairs.size());
    SecureWipe(pairs.data(), pairs.size());
    // Close stands first in the condition so that it runs after a failed write too, and its own
    // failure is reported.
    return file.Close() && written ? 0 : -1;
}

int DesCipher::ReadKeyFile(const std::filesystem::path& path) {
    PosixFile file;
    if (!file.OpenForReading(path)) {
        return -1;
    }
    std::array<std::uint8_t, 2 * kBlockSize> pairs{};
    const long long got = file.ReadFully(pairs.data(), pairs.size());
    if (got < 0) {
        SecureWipe(pairs.data(), pairs.size());
        return -1;
    }
    const auto count = static_cast<std::size_t>(got);
    // A file that is too short replaces only what it holds: 5 bytes set key bytes 0 to 2 and start
    // value bytes 0 and 1, and the others keep their old values.
    for (std::size_t i = 0; i < kBlockSize; ++i) {
        if (2 * i < count) {
            key_[i] = pairs[2 * i];
        }
        if (2 * i + 1 < count) {
            startValue_[i] = pairs[2 * i + 1];
        }
    }
    SecureWipe(pairs.data(), pairs.size());
    keySet_ = 1;
    return 0;
}

void DesCipher::ClearKey() noexcept {
    // Only the flag changes, which WriteKeyFile and GetKey test; the bytes stay until SetKey or
    // ReadKeyFile replaces them or the destructor wipes them.
    keySet_ = 0;
}

// Pads the input itself with zeros, which is why that span is writable and must have room for
// whole blocks: a length of 10 needs 16 bytes in both buffers. The two may not overlap.
// outputLength is set only on success, to the padded length.
int DesCipher::EncryptBuffer(std::span<std::uint8_t> input, std::size_t length,
                             std::span<std::uint8_t> output, std::size_t& outputLength) const {
    if (length == 0) {
        return -1;
    }
    const std::size_t padded = RoundUpToBlock(length);
    if (input.size() < padded || output.size() < padded ||
        Overlap(input.data(), padded, output.data(), padded)) {
        return -1;
    }
    for (std::size_t i = length; i < padded; ++i) {
        input[i] = 0;
    }
    // The pass advances a copy of the start value, so the object stays unchanged and each call
    // starts the chain afresh.
    Block chain = startValue_;
    const int result = EncryptPiece(input.first(padded), output, chain);
    SecureWipe(chain.data(), chain.size());
    if (result == 0) {
        outputLength = padded;
    }
    return result;
}

// Takes whole blocks and gives as many bytes back, padding included, so the caller has to know the
// true length. Input and output may be the very same buffer.
int DesCipher::DecryptBuffer(std::span<const std::uint8_t> input, std::span<std::uint8_t> output,
                             std::size_t& outputLength) const {
    if (input.empty()) {
        return -1;
    }
    Block chain = startValue_;
    const int result = DecryptPiece(input, output, chain);
    SecureWipe(chain.data(), chain.size());
    if (result == 0) {
        outputLength = input.size();
    }
    return result;
}

namespace {

// The opening both piece directions share: the lengths, the overlap rule (the very same buffer
// only where inPlaceAllowed), the empty piece, and Botan's DES with the key, whose schedule is
// cleared however the pass ends. 0, or -1 when the buffers do not fit or DES is not to be had.
template <typename Pass>
int RunPiece(const DesCipher::Block& key, std::span<const std::uint8_t> input,
             std::span<std::uint8_t> output, bool inPlaceAllowed, const Pass& pass) {
    const std::size_t length = input.size();
    if (length % DesCipher::kBlockSize != 0 || output.size() < length) {
        return -1;
    }
    // Sharing a buffer is accepted only when both spans start at the same byte; a shifted overlap
    // could overwrite input not yet read.
    const bool inPlace = inPlaceAllowed && input.data() == output.data();
    if (!inPlace && Overlap(input.data(), length, output.data(), length)) {
        return -1;
    }
    if (length == 0) {
        return 0;
    }
    try {
        const std::unique_ptr<Botan::BlockCipher> des = MakeDes(key);
        if (!des) {
            return -1;
        }
        const ScheduleWiper wiper{des.get()};
        pass(*des, length);
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}

}  // namespace

// Enciphering runs DES in its decrypting direction, and DecryptPiece runs the matching encrypting
// one. The two undo each other, so changing the direction in either would break the pair and the
// format. The buffers must be apart because the XOR with earlier input blocks comes after the
// output is written.
int DesCipher::EncryptPiece(std::span<const std::uint8_t> input, std::span<std::uint8_t> output,
                            Block& chain) const {
    return RunPiece(key_, input, output, false, [&](Botan::BlockCipher& des, std::size_t length) {
        // The blocks of CBC decryption are independent: decipher them all in one call, then
        // chain by XOR with the input block before (the chain value for the first).
        des.decrypt_n(input.data(), output.data(), length / kBlockSize);
        for (std::size_t i = 0; i < kBlockSize; ++i) {
            output[i] ^= chain[i];
        }
        for (std::size_t i = kBlockSize; i < length; ++i) {
            output[i] ^= input[i - kBlockSize];
        }
        // The last input block becomes the chain value, so passing 16 bytes and then 8 with the
        // same chain gives the same result as 24 at once.
        std::copy(input.end() - kBlockSize, input.end(), chain.begin());
    });
}

int DesCipher::DecryptPiece(std::span<const std::uint8_t> input, std::span<std::uint8_t> output,
                            Block& chain) const {
    return RunPiece(key_, input, output, true, [&](Botan::BlockCipher& des, std::size_t length) {
        // The chain holds the previous plain block, takes in the cipher block by XOR, and after
        // encrypt_n is the new plain block. Each block needs the one before, so they cannot go to
        // Botan in one call. The input block is used up before its place is written, which is what
        // permits working in place.
        for (std::size_t offset = 0; offset < length; offset += kBlockSize) {
            for (std::size_t i = 0; i < kBlockSize; ++i) {
                chain[i] ^= input[offset + i];
            }
            des.encrypt_n(chain.data(), chain.data(), 1);
            std::copy(chain.begin(), chain.end(),
                      output.begin() + static_cast<std::ptrdiff_t>(offset));
        }
    });
}

// Writes records made of a 4-byte plain length, low byte first, and the padded cipher bytes. Each
// record starts again from the start value, because EncryptBuffer does. Returns -1 when the two
// paths name one file or when opening, writing or the final close fails, and -2 when reading or
// enciphering fails.
int DesCipher::EncryptFile(const std::filesystem::path& source,
                           const std::filesystem::path& destination) const {
    if (SameFile(source, destination)) {
        return -1;
    }
    PosixFile in;
    PosixFile out;
    if (!OpenPair(source, destination, in, out)) {
        return -1;
    }
    constexpr int kLargestDraw = 32767;
    constexpr std::size_t kLargestChunk = (kLargestDraw / 1310 + 3) * kBlockSize;
    SecretBytes plain(kLargestChunk);
    SecretBytes record(4 + kLargestChunk);
    for (;;) {
        // The chunk size comes from the unseeded standard generator, cut to the 15 bits that
        // the format's sizes assume: 24 to 224 bytes.
        const int draw = std::rand() % (kLargestDraw + 1);
        // A draw of 0 gives 3 blocks, or 24 bytes; 32767 / 1310 is 25, which gives 28 blocks, or
        // 224 bytes. With whole blocks, only the last record can need padding.
        const auto chunk = static_cast<std::size_t>(draw / 1310 + 3) * kBlockSize;
        const long long got = in.ReadFully(plain.data(), chunk);
        if (got < 0) {
            return -2;
        }
        if (got == 0) {
            break;
        }
        const auto count = static_cast<std::size_t>(got);
        std::size_t cipherLength = 0;
        if (EncryptBuffer(plain, count, std::span(record).subspan(4), cipherLength) != 0) {
            return -2;
        }
        // The record stores the length before padding, so DecryptFile can work out the cipher
        // length and cut the zeros off again. A 30-byte file whose first chunk is 24 becomes
        // records of 4 + 24 and 4 + 8 bytes.
        StoreLittleEndian32(static_cast<std::uint32_t>(count), record.data());
        if (!out.WriteAll(record.data(), 4 + cipherLength)) {
            return -1;
        }
        if (count < chunk) {
            break;
        }
    }
    in.Close();
    return out.Close() ? 0 : -1;
}

int DesCipher::DecryptFile(const std::filesystem::path& source,
                           const std::filesystem::path& destination) const {
    if (SameFile(source, destination)) {
        return -1;
    }
    PosixFile in;
    PosixFile out;
    if (!OpenPair(source, destination, in, out)) {
        return -1;
    }
    SecretBytes buffer(RoundUpToBlock(kRecordLimit));
    for (;;) {
        std::array<std::uint8_t, 4> header{};
        const long long got = in.ReadFully(header.data(), header.size());
        // No bytes at a record boundary is the regular end of the file; 1 to 3 bytes are a cut-off
        // header and give -2.
        if (got == 0) {
            break;
        }
        if (got != static_cast<long long>(header.size())) {
            return -2;
        }
        const std::uint32_t plainLength = LoadLittleEndian32(header.data());
        // The length comes from the file, so it is checked before it sizes the span over the
        // 1024-byte buffer.
        if (plainLength > kRecordLimit) {
            return -2;
        }
        // An empty record carries no cipher bytes and gives no plain bytes.
        if (plainLength == 0) {
            continue;
        }
        const std::size_t cipherLength = RoundUpToBlock(plainLength);
        const std::span<std::uint8_t> block(buffer.data(), cipherLength);
        if (in.ReadFully(block.data(), cipherLength) != static_cast<long long>(cipherLength)) {
            return -2;
        }
        std::size_t length = 0;
        if (DecryptBuffer(block, block, length) != 0) {
            return -2;
        }
        // Only plainLength bytes are written: for a length of 6, the 2 padding bytes of the block
        // are dropped.
        if (!out.WriteAll(block.data(), plainLength)) {
            return -1;
        }
    }
    in.Close();
    return out.Close() ? 0 : -1;
}

int DesCipher::GetKey(Block& key, Block& startValue) const noexcept {
    if (!IsKeySet()) {
        return -1;
    }
    key = key_;
    startValue = startValue_;
    return 0;
}

std::uint16_t Scramble16(std::uint16_t word) noexcept {
    // Part of the file format, never to change: the bit positions are swapped in the fixed pairs
    // (0 9) (1 12) (2 15) (3 6) (4 13) (5 10) (7 14) (8 11), so applying it twice is the identity,
    // and the low byte of the result mixes bits of both bytes of the word.
    static constexpr std::array<int, 16> kPartner = {9,  12, 15, 6, 13, 10, 3, 14,
                                                     11, 0,  5,  8, 1,  4,  7, 2};
    std::uint16_t result = 0;
    // For example, 0x0001 moves bit 0 to bit 9 and gives 0x0200, and 0x0200 gives 0x0001 back.
    for (int bit = 0; bit < 16; ++bit) {
        if ((word >> bit) & 1U) {
            result = static_cast<std::uint16_t>(result | (1U << kPartner[bit]));
        }
    }
    return result;
}

// Checksum 0x1234 scrambles to 0xA403, so the key is 12 34 followed by 03 in the remaining bytes.
// The writer and the reader of safe files both call this, so a change here would make existing
// files unreadable.
void DeriveSafeKey(std::uint16_t checksum, DesCipher& cipher) noexcept {
    const auto scrambledLow = static_cast<std::uint8_t>(Scramble16(checksum) & 0xFF);
    DesCipher::Block key{};
    key[0] = static_cast<std::uint8_t>(checksum >> 8);
    key[1] = static_cast<std::uint8_t>(checksum & 0xFF);
    for (std::size_t i = 2; i < key.size(); ++i) {
        key[i] = scrambledLow;
    }
    // The key also serves as the chaining start value.
    cipher.SetKey(key, key);
    SecureWipe(key.data(), key.size());
}

}  // namespace safe
