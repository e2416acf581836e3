// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace safe {

// Sizes of the strong form's primitives (libsodium's, restated so that its header stays out).
inline constexpr std::size_t kStrongKeySize = 32;
inline constexpr std::size_t kStrongSaltSize = 16;
inline constexpr std::size_t kStrongNonceSize = 24;
inline constexpr std::size_t kStrongTagSize = 16;
inline constexpr std::size_t kStrongDigestSize = 32;
// The pieces of a message that CipherPieceInPlace takes start at multiples of this many bytes.
inline constexpr std::size_t kStrongCipherBlock = 64;

// Makes libsodium ready once; every function here calls it, so callers need not. False when the
// library cannot start (no source of randomness).
[[nodiscard]] bool StartSodium() noexcept;

// The cost of an Argon2id derivation: passes over the memory, and the memory in bytes.
struct KeyCost {
    std::uint64_t passes = 0;
    std::uint64_t memoryBytes = 0;

    // Both fields equal.
    bool operator==(const KeyCost&) const = default;
};

// libsodium's MODERATE cost (3 passes, 256 MiB), which new strong safes get.
[[nodiscard]] KeyCost ModerateKeyCost() noexcept;
// libsodium's smallest cost (1 pass, 8 KiB); only for tests and fuzzing.
[[nodiscard]] KeyCost MinimalKeyCost() noexcept;
// True when a cost may be spent: at most 10 passes and 1 GiB, and accepted by libsodium.
[[nodiscard]] bool IsSaneKeyCost(const KeyCost& cost) noexcept;

// Bytes in libsodium's guarded memory: locked, fenced by guard pages, wiped when freed. For keys,
// derived keys and the password bytes that derive them.
class GuardedBytes final {
  public:
    // count bytes (not zero); Valid() tells whether the memory was had.
    explicit GuardedBytes(std::size_t count) noexcept;
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;
    ~GuardedBytes();

    // True when the memory was obtained.
    [[nodiscard]] bool Valid() const noexcept { return data_ != nullptr; }
    // The bytes; nullptr when not valid.
    [[nodiscard]] std::uint8_t* data() noexcept { return data_; }
    // The bytes; nullptr when not valid.
    [[nodiscard]] const std::uint8_t* data() const noexcept { return data_; }
    // The number of bytes asked for.
    [[nodiscard]] std::size_t size() const noexcept { return size_; }
    // The bytes as a span (empty when not valid).
    [[nodiscard]] std::span<std::uint8_t> bytes() noexcept { return {data_, data_ ? size_ : 0}; }
    // The bytes as a span (empty when not valid).
    [[nodiscard]] std::span<const std::uint8_t> bytes() const noexcept {
        return {data_, data_ ? size_ : 0};
    }

  private:
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

// Argon2id (version 1.3, one lane) of password and salt into out (16 bytes or more); 0, or -1
// for a cost or a length libsodium refuses, or when its memory cannot be had.
[[nodiscard]] int DeriveKeyBytes(std::span<const std::uint8_t> password,
                                 std::span<const std::uint8_t, kStrongSaltSize> salt,
                                 const KeyCost& cost, std::span<std::uint8_t> out) noexcept;
// Subkey number id of a 32-byte key (crypto_kdf with the program's own context) into a 32-byte
// out; 0 or -1.
[[nodiscard]] int DeriveSubkey(std::span<const std::uint8_t> key, std::uint64_t id,
                               std::span<std::uint8_t> out) noexcept;
// XChaCha20-Poly1305 (IETF) of plain under a 32-byte key: the cipher bytes and then the tag into
// out, which holds plain.size() + 16 bytes and may not overlap plain; 0 or -1.
[[nodiscard]] int SealBytes(std::span<const std::uint8_t> key,
                            std::span<const std::uint8_t, kStrongNonceSize> nonce,
                            std::span<const std::uint8_t> associated,
                            std::span<const std::uint8_t> plain,
                            std::span<std::uint8_t> out) noexcept;
// Checks the tag of the cipher bytes and only then deciphers them where they are; 0, or -1 when
// the tag fails (the bytes are then zeroed, and no plain byte is written).
[[nodiscard]] int OpenInPlace(std::span<const std::uint8_t> key,
                              std::span<const std::uint8_t, kStrongNonceSize> nonce,
                              std::span<const std::uint8_t> associated,
                              std::span<std::uint8_t> bytes,
                              std::span<const std::uint8_t, kStrongTagSize> tag) noexcept;
// The key stream of SealBytes' cipher from byte offset on (a multiple of 64) laid over bytes
// where they are: enciphers or deciphers that piece of a message, so that the pieces of one
// message can be done on several threads. 0, or -1 for a bad key, offset or length.
[[nodiscard]] int CipherPieceInPlace(std::span<const std::uint8_t> key,
                                     std::span<const std::uint8_t, kStrongNonceSize> nonce,
                                     std::uint64_t offset, std::span<std::uint8_t> bytes) noexcept;
// The tag that SealBytes gives a message, computed from its cipher bytes: made after the pieces
// were enciphered, and checked before any deciphered byte is used. 0 or -1.
[[nodiscard]] int TagOfCipher(std::span<const std::uint8_t> key,
                              std::span<const std::uint8_t, kStrongNonceSize> nonce,
                              std::span<const std::uint8_t> associated,
                              std::span<const std::uint8_t> cipher,
                              std::span<std::uint8_t, kStrongTagSize> tag) noexcept;
// Told how many of the cipher bytes a tag has taken in so far; must not throw.
using TagProgress = std::function<void(std::size_t taken)>;
// The same, telling progress (when set) after every step of the cipher bytes, so that the bytes
// taken in can be deciphered where they are while the rest is read.
[[nodiscard]] int TagOfCipher(std::span<const std::uint8_t> key,
                              std::span<const std::uint8_t, kStrongNonceSize> nonce,
                              std::span<const std::uint8_t> associated,
                              std::span<const std::uint8_t> cipher,
                              std::span<std::uint8_t, kStrongTagSize> tag,
                              const TagProgress& progress) noexcept;
// The unkeyed BLAKE2b-256 digest of bytes (crypto_generichash).
void DigestBytes(std::span<const std::uint8_t> bytes,
                 std::span<std::uint8_t, kStrongDigestSize> out) noexcept;
// Fills out with random bytes from the system.
void RandomBytes(std::span<std::uint8_t> out) noexcept;
// True when both hold the same bytes; the time taken does not depend on where they differ.
[[nodiscard]] bool EqualInConstantTime(std::span<const std::uint8_t> a,
                                       std::span<const std::uint8_t> b) noexcept;
// Overwrites the stack just below the caller's frame, where the library's last calls left their
// temporaries (message blocks, hash states).
void ScrubStack() noexcept;

}  // namespace safe
