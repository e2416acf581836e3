// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

#include "safe/ciphers/StrongCrypto.h"
#include "safe/forms/SafeFileLayout.h"

namespace safe {

// The strong form's magic; no legacy magic starts like it.
inline constexpr Magic kStrongMagic = {'V', 'L', 'T', 'S'};
// The versions of the layout below: the first holds the text form alone, the newest the text
// form and the details section behind it (docs/FORMAT.md). A reader takes both.
inline constexpr std::uint16_t kStrongFirstVersion = 1;
inline constexpr std::uint16_t kStrongVersion = 2;
// The key derivation: Argon2id, version 1.3, one lane.
inline constexpr std::uint8_t kStrongArgon2id = 1;
// The cipher: XChaCha20-Poly1305 in its IETF form.
inline constexpr std::uint8_t kStrongXChaCha20Poly1305 = 1;
// The subkeys of the derived key (crypto_kdf numbers): one enciphers, one proves the password.
inline constexpr std::uint64_t kCipherSubkey = 1;
inline constexpr std::uint64_t kKeyCheckSubkey = 2;
inline constexpr std::size_t kKeyCheckSize = 32;

// Offsets of the header's fields; all integers little-endian.
inline constexpr std::size_t kStrongVersionAt = 4;        // u16
inline constexpr std::size_t kStrongHeaderSizeAt = 6;     // u16, the whole header
inline constexpr std::size_t kStrongKeyDerivationAt = 8;  // u8
inline constexpr std::size_t kStrongCipherAt = 9;         // u8
inline constexpr std::size_t kStrongReservedAt = 10;      // u16, zero
inline constexpr std::size_t kStrongPassesAt = 12;        // u32
inline constexpr std::size_t kStrongMemoryAt = 16;        // u64, bytes
inline constexpr std::size_t kStrongSaltAt = 24;
inline constexpr std::size_t kStrongNonceAt = kStrongSaltAt + kStrongSaltSize;
inline constexpr std::size_t kStrongPlainSizeAt = kStrongNonceAt + kStrongNonceSize;  // u64
inline constexpr std::size_t kStrongKeyCheckAt = kStrongPlainSizeAt + 8;
inline constexpr std::size_t kStrongDigestAt = kStrongKeyCheckAt + kKeyCheckSize;
inline constexpr std::size_t kStrongHeaderSize = kStrongDigestAt + kStrongDigestSize;
static_assert(kStrongHeaderSize == 136);

// Stores an unsigned value of count bytes, low byte first.
inline void PutLittleEndian(std::uint64_t value, std::size_t count, std::uint8_t* out) {
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// Loads an unsigned value of count bytes stored low byte first.
inline std::uint64_t GetLittleEndian(const std::uint8_t* in, std::size_t count) {
    std::uint64_t value = 0;
    for (std::size_t i = count; i > 0; --i) {
        value = (value << 8) | in[i - 1];
    }
    return value;
}

}  // namespace safe
