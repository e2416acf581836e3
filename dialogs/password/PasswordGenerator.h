// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "safe/memory/Secret.h"

#include <cstdint>
#include <string>

namespace dialogs::password {

// What a generated password is made of.
struct GeneratorOptions {
    int length = 20;  // kept within kMinGeneratedLength ... kMaxGeneratedLength
    bool lower = true;
    bool upper = true;
    bool digits = true;
    bool symbols = true;
    bool avoidLookAlikes = false;  // leaves out characters that are easily mistaken
};

// The shortest and the longest password the generator makes.
inline constexpr int kMinGeneratedLength = 8;
inline constexpr int kMaxGeneratedLength = 128;

// Where the generator's random numbers come from; a test scripts its own.
class RandomSource {
  public:
    virtual ~RandomSource() = default;
    // A number from 0 to upperBound - 1, each equally likely; upperBound is at least 1.
    [[nodiscard]] virtual std::uint32_t Uniform(std::uint32_t upperBound) = 0;
};

// The system's random numbers through libsodium, without modulo bias.
class SodiumRandom final : public RandomSource {
  public:
    [[nodiscard]] std::uint32_t Uniform(std::uint32_t upperBound) override;
};

// The characters a password of the options is drawn from, each class in a fixed order; empty
// when no class is chosen.
[[nodiscard]] std::u16string GeneratorAlphabet(const GeneratorOptions& options);

// A password of the options: each character drawn from the whole alphabet with one number of
// the source, the whole password drawn again until every chosen class occurs in it (when the
// length allows). Empty when no class is chosen.
[[nodiscard]] safe::SecretText GeneratePassword(const GeneratorOptions& options,
                                                RandomSource& random);

// The strength of such a password in bits: the base-2 logarithm of the number of passwords the
// options can give, each equally likely. 0 when no class is chosen.
[[nodiscard]] double GeneratedStrengthBits(const GeneratorOptions& options);

}  // namespace dialogs::password
