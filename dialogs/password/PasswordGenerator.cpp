// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/password/PasswordGenerator.h"

#include "safe/ciphers/StrongCrypto.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

namespace dialogs::password {
namespace {

// Draws random passwords from chosen character classes and tells how strong they are. Classes
// builds one filtered string for each chosen class, and the alphabet, the password and the
// strength are all derived from it. GeneratePassword and GeneratedStrengthBits must keep the same
// length limits and the same rule on when every class has to occur, or the bits would describe
// other passwords than the ones drawn.
constexpr std::u16string_view kLower = u"abcdefghijklmnopqrstuvwxyz";
constexpr std::u16string_view kUpper = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::u16string_view kDigits = u"0123456789";
// Printable ASCII symbols, without the quotes, the backslash and the space, which other
// programs' fields and shells treat specially.
constexpr std::u16string_view kSymbols = u"!#$%&()*+,-./:;<=>?@[]^_{|}~";
// Characters easily mistaken for one another in common fonts.
constexpr std::u16string_view kLookAlikes = u"Il1|O0o";

// The chosen classes' characters, look-alikes removed when asked.
std::vector<std::u16string> Classes(const GeneratorOptions& options) {
    std::vector<std::u16string> classes;
    const std::array<std::pair<bool, std::u16string_view>, 4> all{{{options.lower, kLower},
                                                                   {options.upper, kUpper},
                                                                   {options.digits, kDigits},
                                                                   {options.symbols, kSymbols}}};
    for (const auto& [chosen, characters] : all) {
        if (!chosen) {
            continue;
        }
        std::u16string kept;
        for (const char16_t c : characters) {
            // Avoiding look-alikes leaves 24 lower-case letters, 24 capitals, 8 digits and 27
            // symbols, so a chosen class never becomes empty.
            if (!options.avoidLookAlikes || kLookAlikes.find(c) == std::u16string_view::npos) {
                kept.push_back(c);
            }
        }
        classes.push_back(std::move(kept));
    }
    return classes;
}

int Length(const GeneratorOptions& options) {
    // A length out of range is moved to the nearest limit, not refused: 3 becomes 8 and 500
    // becomes 128.
    return std::clamp(options.length, kMinGeneratedLength, kMaxGeneratedLength);
}

}  // namespace

std::uint32_t SodiumRandom::Uniform(std::uint32_t upperBound) {
    // libsodium asks to be started before its first use; this does it once per process.
    (void)safe::StartSodium();
    return randombytes_uniform(upperBound);
}

std::u16string GeneratorAlphabet(const GeneratorOptions& options) {
    std::u16string alphabet;
    for (const std::u16string& characters : Classes(options)) {
        alphabet += characters;
    }
    return alphabet;
}

safe::SecretText GeneratePassword(const GeneratorOptions& options, RandomSource& random) {
    const std::vector<std::u16string> classes = Classes(options);
    std::u16string alphabet;
    for (const std::u16string& characters : classes) {
        alphabet += characters;
    }
    if (alphabet.empty()) {
        return {};
    }
    const auto length = static_cast<std::size_t>(Length(options));
    // If there were more classes than characters, no password could hold them all and the loop
    // below would never end. With at most four classes and at least 8 characters this is always
    // true.
    const bool everyClass = classes.size() <= length;
    safe::SecretText password;
    for (;;) {
        password.clear();
        for (std::size_t i = 0; i < length; ++i) {
            const std::uint32_t k = random.Uniform(static_cast<std::uint32_t>(alphabet.size()));
            // A source that breaks its contract and returns too large a number yields the last
            // character instead of a read past the end.
            password.push_back(alphabet[std::min<std::size_t>(k, alphabet.size() - 1)]);
        }
        const auto has = [&password](const std::u16string& characters) {
            return std::any_of(password.view().begin(), password.view().end(), [&](char16_t c) {
                return characters.find(c) != std::u16string::npos;
            });
        };
        // A password that misses a class is thrown away whole. Patching in the missing character
        // would be shorter but would make some passwords likelier than others, and the strength
        // counts them as equally likely.
        if (!everyClass || std::all_of(classes.begin(), classes.end(), has)) {
            return password;
        }
    }
}

double GeneratedStrengthBits(const GeneratorOptions& options) {
    const std::vector<std::u16string> classes = Classes(options);
    double total = 0;
    for (const std::u16string& characters : classes) {
        total += static_cast<double>(characters.size());
    }
    if (total == 0) {
        return 0;
    }
    const double length = Length(options);
    // This is the case in which GeneratePassword accepts the first draw, so all total^length
    // passwords count.
    if (classes.size() > static_cast<std::size_t>(length)) {
        return length * std::log2(total);
    }
    // The passwords with every chosen class, by inclusion and exclusion over the classes left
    // out, as a fraction of all total^length passwords.
    double fraction = 0;
    const std::size_t n = classes.size();
    // Each bit of leftOut marks one class as absent. The term is the share of passwords using none
    // of the marked classes, added for an even number of them and subtracted for an odd one. For
    // lower case and digits at length 8: 1 - (10/36)^8 - (26/36)^8 + 0 is about 0.926, which takes
    // 0.11 off the 41.36 bits of 36^8 and leaves 41.25.
    for (std::size_t leftOut = 0; leftOut < (std::size_t{1} << n); ++leftOut) {
        double missing = 0;
        int count = 0;
        for (std::size_t c = 0; c < n; ++c) {
            if ((leftOut >> c) & 1U) {
                missing += static_cast<double>(classes[c].size());
                ++count;
            }
        }
        const double term = std::pow(1.0 - missing / total, length);
        fraction += (count % 2 == 0) ? term : -term;
    }
    return length * std::log2(total) + std::log2(fraction);
}

}  // namespace dialogs::password
