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
#include "safe/forms/InParts.h"
#include "safe/forms/StrongSafeLayout.h"

namespace safe {
namespace {

using Header = std::array<std::uint8_t, kStrongHeaderSize>;
using Digest = std::array<std::uint8_t, kStrongDigestSize>;

constexpr bool kLittleEndianHost = std::endian::native == std::endian::little;

// The fields the header holds beyond its fixed marks.
struct HeaderFields {
    std::uint16_t version = 0;
    KeyCost cost;
    std::uint64_t plainSize = 0;
};

// Everything the header can tell by itself: the marks, the digest, a sane cost and an even plain
// length. kStrongOk, kStrongUnreadable, or kStrongNewerVersion for a version past the newest
// known, whose header may be laid out otherwise and is not judged further.
int CheckHeader(const Header& header, HeaderFields& fields) {
    if (!std::equal(kStrongMagic.begin(), kStrongMagic.end(), header.begin())) {
        return kStrongUnreadable;
    }
    fields.version = static_cast<std::uint16_t>(GetLittleEndian(&header[kStrongVersionAt], 2));
    if (fields.version > kStrongVersion) {
        return kStrongNewerVersion;
    }
    Digest expected{};
    DigestBytes(std::span(header).first(kStrongDigestAt), expected);
    if (fields.version < kStrongFirstVersion ||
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

bool IsStrongSafeFile(const std::filesystem::path& path) {
    PosixFile file;
    Magic magic{};
    return file.OpenForReading(path) &&
           file.ReadFully(magic.data(), magic.size()) == static_cast<long long>(magic.size()) &&
           magic == kStrongMagic;
}

std::uint16_t StrongSafeFileVersion(const std::filesystem::path& path) {
    PosixFile file;
    return file.OpenForReading(path) ? StrongSafeFileVersion(file) : 0;
}

std::uint16_t StrongSafeFileVersion(const PosixFile& file) {
    std::array<std::uint8_t, kStrongVersionAt + 2> start{};
    if (file.ReadFullyAt(start.data(), start.size(), 0) != static_cast<long long>(start.size()) ||
        !std::equal(kStrongMagic.begin(), kStrongMagic.end(), start.begin())) {
        return 0;
    }
    return static_cast<std::uint16_t>(GetLittleEndian(&start[kStrongVersionAt], 2));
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

// The text's units turned into UTF-16LE where they are (nothing to do on a little-endian host),
// as bytes.
std::span<std::uint8_t> LittleEndianInPlace(SecretText& text) noexcept {
    if constexpr (!kLittleEndianHost) {
        for (char16_t& unit : std::span(text.data(), text.size())) {
            unit = static_cast<char16_t>((unit >> 8) | (unit << 8));
        }
    }
    return {reinterpret_cast<std::uint8_t*>(text.data()), 2 * text.size()};
}

// A large text is enciphered, deciphered and made on up to this many threads, each taking this
// many bytes at least (a multiple of the cipher's block).
constexpr std::size_t kMostPieces = 4;
constexpr std::size_t kBytesPerPiece = 64 * 1024;

// Runs work(begin, end) over [0, size) cut into pieces of whole multiples of unit (the last
// excepted), one per thread; false when a piece's work failed.
template <typename Work>
bool InPieces(std::size_t size, std::size_t unit, const Work& work) {
    const std::size_t pieces = PartsFor(size, kBytesPerPiece, kMostPieces);
    const std::size_t length = ((size + pieces - 1) / pieces + unit - 1) / unit * unit;
    std::atomic<bool> failed = false;
    const auto piece = [&](std::size_t index) {
        const std::size_t begin = std::min(size, index * length);
        if (!work(begin, std::min(size, begin + length))) {
            failed = true;
        }
    };
    RunInParts(pieces, piece);
    return !failed;
}

// Tells the threads waiting on checked that the tag has taken in this many bytes.
void Advance(std::atomic<std::size_t>& checked, std::size_t taken) noexcept {
    checked.store(taken, std::memory_order_release);
    checked.notify_all();
}

// Enciphers or deciphers bytes where they are, in pieces on several threads, each step only once
// ready counts past it (the bytes a tag has taken in, when opening).
bool CipherBehind(const GuardedBytes& key, const Header& header, std::span<std::uint8_t> bytes,
                  const std::atomic<std::size_t>& ready) {
    constexpr std::size_t kStep = std::size_t{1} << 20;
    return InPieces(bytes.size(), kStrongCipherBlock, [&](std::size_t begin, std::size_t end) {
        for (std::size_t start = begin; start < end; start += kStep) {
            const std::size_t stop = std::min(end, start + kStep);
            for (std::size_t seen = ready.load(std::memory_order_acquire); seen < stop;
                 seen = ready.load(std::memory_order_acquire)) {
                ready.wait(seen, std::memory_order_acquire);
            }
            if (CipherPieceInPlace(key.bytes(), NonceOf(header), start,
                                   bytes.subspan(start, stop - start)) != 0) {
                return false;
            }
        }
        return true;
    });
}

// Enciphers or deciphers bytes where they are, in pieces on several threads.
bool CipherInPlace(const GuardedBytes& key, const Header& header, std::span<std::uint8_t> bytes) {
    const std::atomic<std::size_t> all = bytes.size();
    return CipherBehind(key, header, bytes, all);
}

// The save of both overloads: makePlain fills its argument with the plain text (the units,
// little-endian) and runs while the key is derived. 0 or -1.
template <typename MakePlain>
int WriteStrong(const std::filesystem::path& path, std::u16string_view password,
                std::uint16_t version, const Environment& environment, const MakePlain& makePlain) {
    const KeyCost cost = environment.keyCost;
    if (password.empty() || version < kStrongFirstVersion || version > kStrongVersion ||
        !IsSaneKeyCost(cost) || !StartSodium()) {
        return -1;
    }
    BackupCopyBeside copy(path, environment);
    Header header{};
    std::copy(kStrongMagic.begin(), kStrongMagic.end(), header.begin());
    PutLittleEndian(version, 2, &header[kStrongVersionAt]);
    PutLittleEndian(kStrongHeaderSize, 2, &header[kStrongHeaderSizeAt]);
    header[kStrongKeyDerivationAt] = kStrongArgon2id;
    header[kStrongCipherAt] = kStrongXChaCha20Poly1305;
    PutLittleEndian(cost.passes, 4, &header[kStrongPassesAt]);
    PutLittleEndian(cost.memoryBytes, 8, &header[kStrongMemoryAt]);
    // A fresh salt and nonce on every save: no two files share a key stream.
    RandomBytes(std::span(header).subspan(kStrongSaltAt, kStrongSaltSize));
    RandomBytes(std::span(header).subspan(kStrongNonceAt, kStrongNonceSize));

    // The key is derived on a second thread while this one makes the plain text.
    GuardedBytes cipherKey(kStrongKeySize);
    GuardedBytes keyCheck(kStrongKeySize);
    bool derived = false;
    Beside deriver([&] { derived = DeriveKeys(password, header, cost, cipherKey, keyCheck); });
    SecretText units;
    bool made = false;
    try {
        made = makePlain(units);
    } catch (...) {
        deriver.Join();
        throw;
    }
    deriver.Join();
    if (!derived || !made || units.size() > (SIZE_MAX - kStrongTagSize) / 2) {
        return -1;
    }
    // The plain text is enciphered where it stands; it is wiped with its storage either way.
    const std::span<std::uint8_t> bytes = LittleEndianInPlace(units);
    PutLittleEndian(bytes.size(), 8, &header[kStrongPlainSizeAt]);
    std::copy(keyCheck.data(), keyCheck.data() + kKeyCheckSize, header.begin() + kStrongKeyCheckAt);
    DigestBytes(std::span(header).first(kStrongDigestAt),
                std::span(header).template subspan<kStrongDigestAt, kStrongDigestSize>());
    if (!CipherInPlace(cipherKey, header, bytes)) {
        return -1;
    }
    // The tag is made on a second thread while this one writes the cipher bytes. Nothing touched
    // the old file so far; it is replaced only at the commit, once its backup copy is complete.
    std::array<std::uint8_t, kStrongTagSize> tag{};
    bool tagged = false;
    Beside tagger(
        [&] { tagged = TagOfCipher(cipherKey.bytes(), NonceOf(header), header, bytes, tag) == 0; });
    AtomicFile file;
    const bool written = file.Open(path) == 0 && file.Write(header.data(), header.size()) == 0 &&
                         file.Write(bytes.data(), bytes.size()) == 0;
    tagger.Join();
    if (!written || !tagged || file.Write(tag.data(), tag.size()) != 0) {
        return -1;
    }
    copy.Wait();
    return environment.Commit(file) == 0 ? 0 : -1;
}

// Fills units with the whole text of source, in windows on several threads.
void FillUnits(const TextSource& source, SecretText& units) {
    units.resize(source.size());
    static_cast<void>(InPieces(units.size(), 1, [&](std::size_t begin, std::size_t end) {
        source.Fill(begin, {units.data() + begin, end - begin});
        return true;
    }));
}

}  // namespace

int WriteStrongSafeFile(const std::filesystem::path& path, std::u16string_view text,
                        std::u16string_view password, const Environment& environment,
                        std::uint16_t version) {
    try {
        return WriteStrong(path, password, version, environment, [&](SecretText& units) {
            units.assign(text);
            return true;
        });
    } catch (const std::bad_alloc&) {
        return -1;
    } catch (const std::length_error&) {
        return -1;
    }
}

int WriteStrongSafeFile(const std::filesystem::path& path, const TextMaker& make,
                        std::u16string_view password, const Environment& environment,
                        std::uint16_t version) {
    try {
        return WriteStrong(path, password, version, environment, [&](SecretText& units) {
            const TextSource* source = make();
            if (source == nullptr) {
                return false;
            }
            FillUnits(*source, units);
            return true;
        });
    } catch (const std::bad_alloc&) {
        return -1;
    } catch (const std::length_error&) {
        return -1;
    }
}

int ReadStrongSafeFile(const std::filesystem::path& path, std::u16string_view password,
                       SecretText& text, const WhileDeriving& whileDeriving,
                       const Environment& environment, std::uint16_t* version) {
    PosixFile file;
    if (!file.OpenForReading(path)) {
        text.clear();
        if (version != nullptr) {
            *version = 0;
        }
        return kStrongUnreadable;
    }
    return ReadStrongSafeFile(file, path, password, text, whileDeriving, environment, version);
}

int ReadStrongSafeFile(const PosixFile& file, const std::filesystem::path& path,
                       std::u16string_view password, SecretText& text,
                       const WhileDeriving& whileDeriving, const Environment& environment,
                       std::uint16_t* version) {
    text.clear();
    if (version != nullptr) {
        *version = 0;
    }
    try {
        const BackupCopyBeside copy(file, path, environment);
        const long long length = file.Length();
        Header header{};
        HeaderFields fields;
        if (length < static_cast<long long>(kStrongHeaderSize) ||
            file.ReadFullyAt(header.data(), header.size(), 0) !=
                static_cast<long long>(header.size())) {
            return kStrongUnreadable;
        }
        const int judged = CheckHeader(header, fields);
        if (judged == kStrongNewerVersion && version != nullptr) {
            *version = fields.version;
        }
        if (judged != kStrongOk) {
            return judged;
        }
        // The key is derived on a second thread while this one reads the body; the results
        // are judged in the same order as ever.
        GuardedBytes cipherKey(kStrongKeySize);
        GuardedBytes keyCheck(kStrongKeySize);
        bool derived = false;
        std::atomic<bool> keyReady = false;
        Beside deriver([&] {
            derived = DeriveKeys(password, header, fields.cost, cipherKey, keyCheck);
            keyReady = true;
        });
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
            const auto bodyAt = static_cast<long long>(kStrongHeaderSize);
            const long long tagAt = bodyAt + static_cast<long long>(body.size());
            read = file.ReadFullyAt(body.data(), body.size(), bodyAt) ==
                       static_cast<long long>(body.size()) &&
                   file.ReadFullyAt(tag.data(), tag.size(), tagAt) ==
                       static_cast<long long>(tag.size());
            // Only while the key is derived does the work cost no time.
            if (read && whileDeriving && !keyReady) {
                whileDeriving(fields.plainSize);
            }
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
        // The tag is made over the cipher bytes on a second thread, and the bytes it has taken
        // in are deciphered where they stand behind it. No deciphered byte is used before the
        // tag matched; where it does not, the text is wiped.
        std::array<std::uint8_t, kStrongTagSize> expected{};
        std::atomic<std::size_t> checked = 0;
        bool tagged = false;
        Beside checker([&] {
            tagged = TagOfCipher(cipherKey.bytes(), NonceOf(header), header, body, expected,
                                 [&](std::size_t taken) { Advance(checked, taken); }) == 0;
            Advance(checked, body.size());
        });
        const bool deciphered = CipherBehind(cipherKey, header, body, checked);
        checker.Join();
        if (!tagged || !EqualInConstantTime(expected, tag)) {
            text.clear();
            return kStrongDamagedBody;
        }
        if (!deciphered) {
            text.clear();
            return kStrongUnreadable;
        }
        static_cast<void>(LittleEndianInPlace(text));
        if (version != nullptr) {
            *version = fields.version;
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
