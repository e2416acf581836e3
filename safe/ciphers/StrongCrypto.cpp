// SPDX-License-Identifier: GPL-3.0-or-later
#include "safe/ciphers/StrongCrypto.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace safe {
namespace {

// The crypto_kdf context of every subkey of the program.
constexpr char kSubkeyContext[crypto_kdf_CONTEXTBYTES + 1] = "Varnholt";
// A hostile header could ask for minutes and gigabytes before "wrong password"; ten passes over
// 1 GiB stays well above what new safes get (3 passes, 256 MiB).
constexpr std::uint64_t kMostPasses = 10;
constexpr std::uint64_t kMostMemory = std::uint64_t{1} << 30;
// More than the deepest stack the library's primitives use between two of our calls.
constexpr std::size_t kScrubbedStack = 32 * 1024;

static_assert(kStrongKeySize == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
static_assert(kStrongKeySize == crypto_kdf_KEYBYTES);
static_assert(kStrongSaltSize == crypto_pwhash_argon2id_SALTBYTES);
static_assert(kStrongNonceSize == crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
static_assert(kStrongTagSize == crypto_aead_xchacha20poly1305_ietf_ABYTES);
static_assert(kStrongDigestSize == crypto_generichash_BYTES);

}  // namespace

bool StartSodium() noexcept {
    // sodium_init is itself safe to repeat; the static only saves the call.
    static const bool started = ::sodium_init() >= 0;
    return started;
}

KeyCost ModerateKeyCost() noexcept {
    return {crypto_pwhash_argon2id_OPSLIMIT_MODERATE, crypto_pwhash_argon2id_MEMLIMIT_MODERATE};
}

KeyCost MinimalKeyCost() noexcept {
    return {crypto_pwhash_argon2id_OPSLIMIT_MIN, crypto_pwhash_argon2id_MEMLIMIT_MIN};
}

bool IsSaneKeyCost(const KeyCost& cost) noexcept {
    return cost.passes >= crypto_pwhash_argon2id_OPSLIMIT_MIN && cost.passes <= kMostPasses &&
           cost.memoryBytes >= crypto_pwhash_argon2id_MEMLIMIT_MIN &&
           cost.memoryBytes <= kMostMemory &&
           cost.memoryBytes <= crypto_pwhash_argon2id_MEMLIMIT_MAX;
}

GuardedBytes::GuardedBytes(std::size_t count) noexcept : size_(count) {
    if (count > 0 && StartSodium()) {
        data_ = static_cast<std::uint8_t*>(::sodium_malloc(count));
    }
}

GuardedBytes::~GuardedBytes() {
    // sodium_free wipes the bytes before it gives the pages back.
    ::sodium_free(data_);
}

int DeriveKeyBytes(std::span<const std::uint8_t> password,
                   std::span<const std::uint8_t, kStrongSaltSize> salt, const KeyCost& cost,
                   std::span<std::uint8_t> out) noexcept {
    if (!StartSodium() || !IsSaneKeyCost(cost) || out.size() < crypto_pwhash_argon2id_BYTES_MIN) {
        return -1;
    }
    // An empty password still needs a valid pointer.
    static const char kNothing = 0;
    const char* text =
        password.empty() ? &kNothing : reinterpret_cast<const char*>(password.data());
    const int result = ::crypto_pwhash_argon2id(
        out.data(), out.size(), text, password.size(), salt.data(), cost.passes,
        static_cast<std::size_t>(cost.memoryBytes), crypto_pwhash_argon2id_ALG_ARGON2ID13);
    ScrubStack();
    return result == 0 ? 0 : -1;
}

int DeriveSubkey(std::span<const std::uint8_t> key, std::uint64_t id,
                 std::span<std::uint8_t> out) noexcept {
    if (!StartSodium() || key.size() != crypto_kdf_KEYBYTES || out.size() != kStrongKeySize) {
        return -1;
    }
    const int result =
        ::crypto_kdf_derive_from_key(out.data(), out.size(), id, kSubkeyContext, key.data());
    ScrubStack();
    return result == 0 ? 0 : -1;
}

int SealBytes(std::span<const std::uint8_t> key,
              std::span<const std::uint8_t, kStrongNonceSize> nonce,
              std::span<const std::uint8_t> associated, std::span<const std::uint8_t> plain,
              std::span<std::uint8_t> out) noexcept {
    if (!StartSodium() || key.size() != kStrongKeySize ||
        plain.size() > crypto_aead_xchacha20poly1305_ietf_MESSAGEBYTES_MAX ||
        out.size() != plain.size() + kStrongTagSize) {
        return -1;
    }
    const int result = ::crypto_aead_xchacha20poly1305_ietf_encrypt_detached(
        out.data(), out.data() + plain.size(), nullptr, plain.data(), plain.size(),
        associated.data(), associated.size(), nullptr, nonce.data(), key.data());
    ScrubStack();
    return result == 0 ? 0 : -1;
}

int OpenInPlace(std::span<const std::uint8_t> key,
                std::span<const std::uint8_t, kStrongNonceSize> nonce,
                std::span<const std::uint8_t> associated, std::span<std::uint8_t> bytes,
                std::span<const std::uint8_t, kStrongTagSize> tag) noexcept {
    if (!StartSodium() || key.size() != kStrongKeySize) {
        return -1;
    }
    // The detached form checks the tag over the cipher bytes before it deciphers any of them,
    // and it may write the plain bytes over the cipher bytes.
    // The cipher bytes are declared non-null, also when there are none.
    std::uint8_t nothing = 0;
    std::uint8_t* at = bytes.empty() ? &nothing : bytes.data();
    const int result = ::crypto_aead_xchacha20poly1305_ietf_decrypt_detached(
        at, nullptr, at, bytes.size(), tag.data(), associated.data(), associated.size(),
        nonce.data(), key.data());
    ScrubStack();
    return result == 0 ? 0 : -1;
}

namespace {

constexpr std::size_t kIetfNonceSize = crypto_aead_chacha20poly1305_ietf_NPUBBYTES;

// The ChaCha20 key and nonce that the extended nonce selects (as the library's own XChaCha20
// construction does), so that the IETF stream can be taken up at any block.
struct StreamKey {
    std::array<std::uint8_t, crypto_core_hchacha20_OUTPUTBYTES> key{};
    std::array<std::uint8_t, kIetfNonceSize> nonce{};

    StreamKey(std::span<const std::uint8_t> outer,
              std::span<const std::uint8_t, kStrongNonceSize> extended) noexcept {
        ::crypto_core_hchacha20(key.data(), extended.data(), outer.data(), nullptr);
        std::copy(extended.begin() + crypto_core_hchacha20_INPUTBYTES, extended.end(),
                  nonce.begin() + 4);
    }
    StreamKey(const StreamKey&) = delete;
    StreamKey& operator=(const StreamKey&) = delete;
    ~StreamKey() { ::sodium_memzero(key.data(), key.size()); }
};

// Feeds bytes to the tag, then zeros up to the next multiple of 16, as the construction pads.
void UpdatePadded(crypto_onetimeauth_poly1305_state& state,
                  std::span<const std::uint8_t> bytes) noexcept {
    static constexpr std::array<std::uint8_t, 16> kZeros{};
    ::crypto_onetimeauth_poly1305_update(&state, bytes.data(), bytes.size());
    ::crypto_onetimeauth_poly1305_update(&state, kZeros.data(), (16 - bytes.size() % 16) % 16);
}

}  // namespace

int CipherPieceInPlace(std::span<const std::uint8_t> key,
                       std::span<const std::uint8_t, kStrongNonceSize> nonce, std::uint64_t offset,
                       std::span<std::uint8_t> bytes) noexcept {
    // Block 0 of the stream keys the tag; the message starts at block 1. The IETF counter has
    // 32 bits, which bounds a message as the library's own limit does.
    const std::uint64_t block = offset / kStrongCipherBlock + 1;
    const std::uint64_t lastBlock = block + bytes.size() / kStrongCipherBlock;
    if (!StartSodium() || key.size() != kStrongKeySize || offset % kStrongCipherBlock != 0 ||
        lastBlock > UINT32_MAX) {
        return -1;
    }
    if (bytes.empty()) {
        return 0;
    }
    {
        const StreamKey stream(key, nonce);
        ::crypto_stream_chacha20_ietf_xor_ic(bytes.data(), bytes.data(), bytes.size(),
                                             stream.nonce.data(), static_cast<std::uint32_t>(block),
                                             stream.key.data());
    }
    ScrubStack();
    return 0;
}

int TagOfCipher(std::span<const std::uint8_t> key,
                std::span<const std::uint8_t, kStrongNonceSize> nonce,
                std::span<const std::uint8_t> associated, std::span<const std::uint8_t> cipher,
                std::span<std::uint8_t, kStrongTagSize> tag) noexcept {
    return TagOfCipher(key, nonce, associated, cipher, tag, {});
}

int TagOfCipher(std::span<const std::uint8_t> key,
                std::span<const std::uint8_t, kStrongNonceSize> nonce,
                std::span<const std::uint8_t> associated, std::span<const std::uint8_t> cipher,
                std::span<std::uint8_t, kStrongTagSize> tag, const TagProgress& progress) noexcept {
    if (!StartSodium() || key.size() != kStrongKeySize ||
        cipher.size() > crypto_aead_xchacha20poly1305_ietf_MESSAGEBYTES_MAX) {
        return -1;
    }
    {
        const StreamKey stream(key, nonce);
        std::array<std::uint8_t, kStrongCipherBlock> block0{};
        ::crypto_stream_chacha20_ietf(block0.data(), block0.size(), stream.nonce.data(),
                                      stream.key.data());
        crypto_onetimeauth_poly1305_state state;
        ::crypto_onetimeauth_poly1305_init(&state, block0.data());
        ::sodium_memzero(block0.data(), block0.size());
        UpdatePadded(state, associated);
        // Steps of whole 16-byte blocks, so that the padding falls where it would in one pass.
        constexpr std::size_t kStep = std::size_t{1} << 20;
        std::size_t taken = 0;
        while (cipher.size() - taken > kStep) {
            ::crypto_onetimeauth_poly1305_update(&state, cipher.data() + taken, kStep);
            taken += kStep;
            if (progress) {
                progress(taken);
            }
        }
        UpdatePadded(state, cipher.subspan(taken));
        std::array<std::uint8_t, 16> lengths{};
        const std::uint64_t associatedSize = associated.size();
        const std::uint64_t cipherSize = cipher.size();
        for (std::size_t i = 0; i < 8; ++i) {
            lengths[i] = static_cast<std::uint8_t>(associatedSize >> (8 * i));
            lengths[8 + i] = static_cast<std::uint8_t>(cipherSize >> (8 * i));
        }
        ::crypto_onetimeauth_poly1305_update(&state, lengths.data(), lengths.size());
        ::crypto_onetimeauth_poly1305_final(&state, tag.data());
        ::sodium_memzero(&state, sizeof state);
    }
    ScrubStack();
    return 0;
}

void DigestBytes(std::span<const std::uint8_t> bytes,
                 std::span<std::uint8_t, kStrongDigestSize> out) noexcept {
    if (!StartSodium()) {
        // Without the library nothing strong is read or written; a zero digest matches nothing
        // a writer made.
        ::sodium_memzero(out.data(), out.size());
        return;
    }
    ::crypto_generichash(out.data(), out.size(), bytes.data(), bytes.size(), nullptr, 0);
}

void RandomBytes(std::span<std::uint8_t> out) noexcept {
    if (StartSodium()) {
        ::randombytes_buf(out.data(), out.size());
    }
}

bool EqualInConstantTime(std::span<const std::uint8_t> a,
                         std::span<const std::uint8_t> b) noexcept {
    return a.size() == b.size() && StartSodium() &&
           ::sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

[[gnu::noinline]] void ScrubStack() noexcept {
    std::array<std::uint8_t, kScrubbedStack> area;
    ::sodium_memzero(area.data(), area.size());
    // Keeps the wipe of a buffer that is never read from being dropped.
    asm volatile("" : : "r"(area.data()) : "memory");
}

}  // namespace safe
