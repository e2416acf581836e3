// SPDX-License-Identifier: GPL-3.0-or-later
#include "safe/forms/StrongSafeFile.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include "safe/files/AtomicFile.h"
#include "safe/files/PosixFile.h"
#include "safe/files/SafeStream.h"
#include "safe/forms/BackupCopyBeside.h"
#include "safe/forms/StrongSafeLayout.h"

namespace safe {
namespace {

using Header = std::array<std::uint8_t, kStrongHeaderSize>;
using Digest = std::array<std::uint8_t, kStrongDigestSize>;

constexpr bool kLittleEndianHost = std::endian::native == std::endian::little;

std::atomic<std::uint64_t> passesSetting{0};

std::atomic<std::uint64_t> memorySetting{0};

// The fields the header holds beyond its fixed marks.
struct HeaderFields {
    KeyCost cost;
    std::uint64_t plainSize = 0;
};

// Everything the header can tell by itself: the marks, the digest, a sane cost and an even plain
// length. kStrongOk or kStrongUnreadable.
int CheckHeader(const Header& header, HeaderFields& fields) {
    Digest expected{};
    DigestBytes(std::span(header).first(kStrongDigestAt), expected);
    if (!std::equal(kStrongMagic.begin(), kStrongMagic.end(), header.begin()) ||
        GetLittleEndian(&header[kStrongVersionAt], 2) != kStrongVersion ||
        GetLittleEndian(&header[kStrongHeaderSizeAt], 2) != kStrongHeaderSize ||
        header[kStrongKeyDerivationAt] != kStrongArgon2id ||
        header[kStrongCipherAt] != kStrongXChaCha20Poly1305 ||
        GetLittleEndian(&header[kStrongReservedAt], 2) != 0 ||
        !std::equal(expected.begin(), expected.end(), header.begin() + kStrongDigestAt)) {
        return kStrongUnreadable;
    }
    fields.cost.passes = GetLittleEndian(&header[kStrongPassesAt], 4);
    fields.cost.memoryBytes = GetLittleEndian(&header[kStrongMemoryAt], 8);
    fields.plainSize = GetLittleEndian(&header[kStrongPlainSizeAt], 8);
    // The cost is judged before anything is spent on it.
    if (!IsSaneKeyCost(fields.cost) || fields.plainSize % 2 != 0) {
        return kStrongUnreadable;
    }
    return kStrongOk;
}

// The password's UTF-16LE bytes in guarded memory; false when that memory cannot be had.
bool PasswordBytes(std::u16string_view password, GuardedBytes& bytes) {
    if (!bytes.Valid() || bytes.size() != 2 * password.size()) {
        return false;
    }
    for (std::size_t i = 0; i < password.size(); ++i) {
        bytes.data()[2 * i] = static_cast<std::uint8_t>(password[i] & 0xFF);
        bytes.data()[2 * i + 1] = static_cast<std::uint8_t>(password[i] >> 8);
    }
    return true;
}

// The cipher key and the key-check value, both subkeys of the Argon2id key of the password with
// the header's salt; false when the derivation fails.
bool DeriveKeys(std::u16string_view password, const Header& header, const KeyCost& cost,
                GuardedBytes& cipherKey, GuardedBytes& keyCheck) {
    // One guarded byte at least, so that an empty password has valid memory too.
    GuardedBytes passwordBytes(std::max<std::size_t>(1, 2 * password.size()));
    GuardedBytes derived(kStrongKeySize);
    if (!derived.Valid() || !cipherKey.Valid() || !keyCheck.Valid() ||
        (!password.empty() && !PasswordBytes(password, passwordBytes))) {
        return false;
    }
    const std::span<const std::uint8_t, kStrongSaltSize> salt(&header[kStrongSaltAt],
                                                              kStrongSaltSize);
    return DeriveKeyBytes(passwordBytes.bytes().first(2 * password.size()), salt, cost,
                          derived.bytes()) == 0 &&
           DeriveSubkey(derived.bytes(), kCipherSubkey, cipherKey.bytes()) == 0 &&
           DeriveSubkey(derived.bytes(), kKeyCheckSubkey, keyCheck.bytes()) == 0;
}

std::span<const std::uint8_t, kStrongNonceSize> NonceOf(const Header& header) {
    return std::span<const std::uint8_t, kStrongNonceSize>(&header[kStrongNonceAt],
                                                           kStrongNonceSize);
}

}  // namespace

bool SetStrongKeyCost(const KeyCost& cost) noexcept {
    if (!IsSaneKeyCost(cost)) {
        return false;
    }
    passesSetting.store(cost.passes);
    memorySetting.store(cost.memoryBytes);
    return true;
}

KeyCost StrongKeyCost() noexcept {
    const KeyCost set{passesSetting.load(), memorySetting.load()};
    return set.passes == 0 ? ModerateKeyCost() : set;
}

bool IsStrongSafeFile(const std::filesystem::path& path) {
    PosixFile file;
    Magic magic{};
    return file.OpenForReading(path) &&
           file.ReadFully(magic.data(), magic.size()) == static_cast<long long>(magic.size()) &&
           magic == kStrongMagic;
}

namespace {

// Runs work on a second thread, or here where none can be had; Join waits for it.
class Beside final {
  public:
    template <typename Work>
    explicit Beside(Work work) {
        try {
            thread_ = std::jthread(std::move(work));
        } catch (const std::system_error&) {
            work();
        }
    }
    void Join() {
        if (thread_.joinable()) {
            thread_.join();
        }
    }

  private:
    std::jthread thread_;
};

// The save of both overloads: makePlain puts the plain text's bytes into its argument (a span
// over them) and runs while the key is derived. 0 or -1.
template <typename MakePlain>
int WriteStrong(const std::filesystem::path& path, std::size_t units, std::u16string_view password,
                const MakePlain& makePlain) {
    const std::uint64_t plainSize = 2 * static_cast<std::uint64_t>(units);
    if (password.empty() || !StartSodium() || units > (SIZE_MAX - kStrongTagSize) / 2) {
        return -1;
    }
    BackupCopyBeside copy(path);
    const KeyCost cost = StrongKeyCost();
    Header header{};
    std::copy(kStrongMagic.begin(), kStrongMagic.end(), header.begin());
    PutLittleEndian(kStrongVersion, 2, &header[kStrongVersionAt]);
    PutLittleEndian(kStrongHeaderSize, 2, &header[kStrongHeaderSizeAt]);
    header[kStrongKeyDerivationAt] = kStrongArgon2id;
    header[kStrongCipherAt] = kStrongXChaCha20Poly1305;
    PutLittleEndian(cost.passes, 4, &header[kStrongPassesAt]);
    PutLittleEndian(cost.memoryBytes, 8, &header[kStrongMemoryAt]);
    // A fresh salt and nonce on every save: no two files share a key stream.
    RandomBytes(std::span(header).subspan(kStrongSaltAt, kStrongSaltSize));
    RandomBytes(std::span(header).subspan(kStrongNonceAt, kStrongNonceSize));
    PutLittleEndian(plainSize, 8, &header[kStrongPlainSizeAt]);

    // The key is derived on a second thread while this one makes the plain text.
    GuardedBytes cipherKey(kStrongKeySize);
    GuardedBytes keyCheck(kStrongKeySize);
    bool derived = false;
    Beside deriver([&] { derived = DeriveKeys(password, header, cost, cipherKey, keyCheck); });
    std::span<const std::uint8_t> plain;
    bool made = false;
    try {
        made = makePlain(plain);
    } catch (...) {
        deriver.Join();
        throw;
    }
    deriver.Join();
    if (!derived || !made) {
        return -1;
    }
    std::copy(keyCheck.data(), keyCheck.data() + kKeyCheckSize, header.begin() + kStrongKeyCheckAt);
    DigestBytes(std::span(header).first(kStrongDigestAt),
                std::span(header).template subspan<kStrongDigestAt, kStrongDigestSize>());

    // Cipher bytes are no secret; the buffer is not cleared first, since the seal fills it.
    const std::size_t sealedSize = plainSize + kStrongTagSize;
    const auto sealed = std::make_unique_for_overwrite<std::uint8_t[]>(sealedSize);
    if (SealBytes(cipherKey.bytes(), NonceOf(header), header, plain,
                  std::span(sealed.get(), sealedSize)) != 0) {
        return -1;
    }
    // Nothing touched the old file so far; it is replaced only at the commit, once its
    // backup copy is complete.
    AtomicFile file;
    if (file.Open(path) != 0 || file.Write(header.data(), header.size()) != 0 ||
        file.Write(sealed.get(), sealedSize) != 0) {
        return -1;
    }
    copy.Wait();
    return file.Commit() == 0 ? 0 : -1;
}

// The units as UTF-16LE bytes into bytes, which becomes their storage unless the host's own
// order already is little-endian.
std::span<const std::uint8_t> LittleEndianBytes(std::u16string_view units, SecretBytes& bytes) {
    if constexpr (kLittleEndianHost) {
        return {reinterpret_cast<const std::uint8_t*>(units.data()), 2 * units.size()};
    }
    bytes.resize(2 * units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        bytes[2 * i] = static_cast<std::uint8_t>(units[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(units[i] >> 8);
    }
    return bytes;
}

}  // namespace

int WriteStrongSafeFile(const std::filesystem::path& path, std::u16string_view text,
                        std::u16string_view password) {
    try {
        SecretBytes converted;
        return WriteStrong(path, text.size(), password, [&](std::span<const std::uint8_t>& plain) {
            plain = LittleEndianBytes(text, converted);
            return true;
        });
    } catch (const std::bad_alloc&) {
        return -1;
    } catch (const std::length_error&) {
        return -1;
    }
}

int WriteStrongSafeFile(const std::filesystem::path& path, const TextSource& text,
                        std::u16string_view password) {
    try {
        SecretText units;
        SecretBytes converted;
        return WriteStrong(path, text.size(), password, [&](std::span<const std::uint8_t>& plain) {
            units.resize(text.size());
            text.Fill(0, {units.data(), units.size()});
            plain = LittleEndianBytes(units.view(), converted);
            return true;
        });
    } catch (const std::bad_alloc&) {
        return -1;
    } catch (const std::length_error&) {
        return -1;
    }
}

int ReadStrongSafeFile(const std::filesystem::path& path, std::u16string_view password,
                       SecretText& text) {
    text.clear();
    try {
        const BackupCopyBeside copy(path);
        PosixFile file;
        if (!file.OpenForReading(path)) {
            return kStrongUnreadable;
        }
        const long long length = file.Length();
        Header header{};
        HeaderFields fields;
        if (length < static_cast<long long>(kStrongHeaderSize) ||
            file.ReadFully(header.data(), header.size()) != static_cast<long long>(header.size()) ||
            CheckHeader(header, fields) != kStrongOk) {
            return kStrongUnreadable;
        }
        // The key is derived on a second thread while this one reads the body; the results
        // are judged in the same order as ever.
        GuardedBytes cipherKey(kStrongKeySize);
        GuardedBytes keyCheck(kStrongKeySize);
        bool derived = false;
        Beside deriver(
            [&] { derived = DeriveKeys(password, header, fields.cost, cipherKey, keyCheck); });
        // The body's length is checked against the file before anything is allocated for it.
        const auto bodySize = static_cast<std::uint64_t>(length) - kStrongHeaderSize;
        const bool sized =
            bodySize >= kStrongTagSize && bodySize - kStrongTagSize == fields.plainSize;
        std::array<std::uint8_t, kStrongTagSize> tag{};
        bool read = false;
        if (sized) {
            try {
                // The cipher bytes go straight into the text's storage and are deciphered
                // there, so that a large safe needs no second buffer of its size.
                text.resize(fields.plainSize / 2);
            } catch (...) {
                deriver.Join();
                throw;
            }
            const std::span<std::uint8_t> body(reinterpret_cast<std::uint8_t*>(text.data()),
                                               fields.plainSize);
            read =
                file.ReadFully(body.data(), body.size()) == static_cast<long long>(body.size()) &&
                file.ReadFully(tag.data(), tag.size()) == static_cast<long long>(tag.size());
            file.Close();
        }
        deriver.Join();
        if (!derived) {
            text.clear();
            return kStrongUnreadable;
        }
        if (!EqualInConstantTime(keyCheck.bytes(),
                                 std::span(header).subspan(kStrongKeyCheckAt, kKeyCheckSize))) {
            text.clear();
            return kStrongWrongPassword;
        }
        if (!sized) {
            return kStrongDamagedBody;
        }
        if (!read) {
            text.clear();
            return kStrongUnreadable;
        }
        const std::span<std::uint8_t> body(reinterpret_cast<std::uint8_t*>(text.data()),
                                           fields.plainSize);
        if (OpenInPlace(cipherKey.bytes(), NonceOf(header), header, body, tag) != 0) {
            text.clear();
            return kStrongDamagedBody;
        }
        if constexpr (!kLittleEndianHost) {
            for (char16_t& unit : std::span(text.data(), text.size())) {
                unit = static_cast<char16_t>((unit >> 8) | (unit << 8));
            }
        }
        return kStrongOk;
    } catch (const std::bad_alloc&) {
        text.clear();
        return kStrongUnreadable;
    } catch (const std::length_error&) {
        text.clear();
        return kStrongUnreadable;
    }
}

}  // namespace safe
