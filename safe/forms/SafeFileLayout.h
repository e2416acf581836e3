// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace safe {

// The four bytes that open a safe file and name its form.
using Magic = std::array<std::uint8_t, 4>;
// Enciphered, the header words hold the password.
inline constexpr Magic kProtectedMagic = {'J', 'W', 'C', 'C'};
// Enciphered, the header words hold an entry's code, which reading discards.
inline constexpr Magic kCodeMagic = {'J', 'W', 'N', 'C'};
// Plain little-endian units.
inline constexpr Magic kPlainMagic = {'J', 'W', 'N', 'N'};

// Size of the checksum field S.
inline constexpr std::size_t kChecksumSize = 2;
// Size of the count fields N and L.
inline constexpr std::size_t kCountSize = 4;

// Stores a 16-bit value, low byte first.
inline void PutLittleEndian16(std::uint16_t value, std::uint8_t* out) {
    out[0] = static_cast<std::uint8_t>(value & 0xFF);
    out[1] = static_cast<std::uint8_t>(value >> 8);
}

// Stores a signed 32-bit value, low byte first.
inline void PutLittleEndian32(std::int32_t value, std::uint8_t* out) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
}

// Loads a 16-bit value stored low byte first.
inline std::uint16_t GetLittleEndian16(const std::uint8_t* in) {
    return static_cast<std::uint16_t>(in[0] | (in[1] << 8));
}

// Loads a signed 32-bit value stored low byte first.
inline std::int32_t GetLittleEndian32(const std::uint8_t* in) {
    const std::uint32_t bits =
        static_cast<std::uint32_t>(in[0]) | (static_cast<std::uint32_t>(in[1]) << 8) |
        (static_cast<std::uint32_t>(in[2]) << 16) | (static_cast<std::uint32_t>(in[3]) << 24);
    return static_cast<std::int32_t>(bits);
}

}  // namespace safe
