// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

namespace safe {

// Single DES in the safe file's CBC pairing: EncryptBuffer runs CBC decryption and DecryptBuffer
// runs CBC encryption. Stored files depend on this reversed pairing; each still undoes the other.
class DesCipher final {
  public:
    // DES works on 8-byte blocks.
    static constexpr std::size_t kBlockSize = 8;
    // One key or one chaining start value.
    using Block = std::array<std::uint8_t, kBlockSize>;

    DesCipher() noexcept = default;
    DesCipher(const DesCipher&) = delete;
    DesCipher& operator=(const DesCipher&) = delete;
    ~DesCipher();

    // Marks the key as set without changing it.
    DesCipher& MarkKeySet() noexcept;
    // Takes a key and a chaining start value and marks the key as set.
    void SetKey(const Block& key, const Block& startValue) noexcept;
    // Writes the 16-byte key file (key byte i, then start-value byte i); 0, or -1 without a key.
    [[nodiscard]] int WriteKeyFile(const std::filesystem::path& path) const;
    // Reads up to eight (key byte, start-value byte) pairs and marks the key as set; 0 or -1.
    [[nodiscard]] int ReadKeyFile(const std::filesystem::path& path);
    // Marks the key as not set.
    void ClearKey() noexcept;

    // CBC decryption of length bytes of input into output. The input is padded in place with
    // zero bytes to a multiple of 8, so it needs room for the padding. outputLength receives the
    // padded length. 0, or -1 for a zero length or buffers too small. Input and output must not
    // overlap.
    [[nodiscard]] int EncryptBuffer(std::span<std::uint8_t> input, std::size_t length,
                                    std::span<std::uint8_t> output,
                                    std::size_t& outputLength) const;
    // CBC encryption of input (a non-zero multiple of 8 bytes) into output, which may be the very
    // same buffer. 0, or -1 for a bad length or an output too small.
    [[nodiscard]] int DecryptBuffer(std::span<const std::uint8_t> input,
                                    std::span<std::uint8_t> output,
                                    std::size_t& outputLength) const;
    // EncryptBuffer over a long buffer in pieces: input (a multiple of 8 bytes, not overlapping
    // output) carries on the chain of the piece before; start the chain with ChainStart(). 0 or -1.
    [[nodiscard]] int EncryptPiece(std::span<const std::uint8_t> input,
                                   std::span<std::uint8_t> output, Block& chain) const;
    // DecryptBuffer in pieces, the same way; output may be the very same buffer as input.
    [[nodiscard]] int DecryptPiece(std::span<const std::uint8_t> input,
                                   std::span<std::uint8_t> output, Block& chain) const;
    // The chaining value that every buffer operation starts from.
    [[nodiscard]] Block ChainStart() const noexcept { return startValue_; }
    // True once a key was set and not cleared.
    [[nodiscard]] bool IsKeySet() const noexcept { return keySet_ != 0; }
    // Enciphers a whole file in records of random size; 0, -1 (same file, cannot open or
    // write) or -2 (source unreadable).
    [[nodiscard]] int EncryptFile(const std::filesystem::path& source,
                                  const std::filesystem::path& destination) const;
    // Undoes EncryptFile; 0, -1 (same file, cannot open or write) or -2 (source damaged).
    [[nodiscard]] int DecryptFile(const std::filesystem::path& source,
                                  const std::filesystem::path& destination) const;
    // Copies out the key and the start value; 0, or -1 without a key.
    [[nodiscard]] int GetKey(Block& key, Block& startValue) const noexcept;

  private:
    Block startValue_{};
    Block key_{};
    std::int32_t keySet_ = 0;
};

// The safe file's fixed, self-inverse permutation of the 16 bit positions of a word.
[[nodiscard]] std::uint16_t Scramble16(std::uint16_t word) noexcept;

// Gives the cipher the key and start value that a safe file derives from its checksum.
void DeriveSafeKey(std::uint16_t checksum, DesCipher& cipher) noexcept;

}  // namespace safe
