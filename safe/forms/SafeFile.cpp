// SPDX-License-Identifier: GPL-3.0-or-later
#include "safe/forms/SafeFile.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "safe/ciphers/DesCipher.h"
#include "safe/files/AtomicFile.h"
#include "safe/files/SafeStream.h"
#include "safe/forms/BackupCopyBeside.h"
#include "safe/forms/InParts.h"
#include "safe/forms/SafeFileLayout.h"
#include "safe/forms/SafeFileReader.h"

namespace safe {
namespace {

// Units converted and written at a time in the plain form; a multiple of four.
constexpr std::size_t kPieceUnits = 32 * 1024;
// Units enciphered as one chunk of a save: a multiple of the four units of a cipher block, large
// enough that a chunk's fixed costs vanish, small enough to spread a safe of a few hundred
// kilobytes over the threads.
constexpr std::size_t kChunkUnits = 16 * 1024;
// Threads that encipher at most: the disk soon takes longer than more would save.
constexpr unsigned kMostThreads = 4;
constexpr auto kLargestField = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());

int WritePlainForm(const std::filesystem::path& path, const TextSource& text,
                   const Environment& environment) {
    // The plain form goes to the file without a backup copy.
    AtomicFile file;
    if (file.Open(path) != 0 || file.Write(kPlainMagic.data(), kPlainMagic.size()) != 0) {
        return -1;
    }
    SecretText units;
    units.resize(std::min(kPieceUnits, text.size()));
    SecretBytes piece(2 * units.size());
    for (std::size_t start = 0; start < text.size(); start += kPieceUnits) {
        const std::size_t count = std::min(kPieceUnits, text.size() - start);
        text.Fill(start, {units.data(), count});
        // The plain form is read up to its first U+0000, so a text holding one would come back
        // cut; the file is then never put in place.
        if (units.view().substr(0, count).find(u'\0') != std::u16string_view::npos) {
            return -1;
        }
        for (std::size_t i = 0; i < count; ++i) {
            PutLittleEndian16(units[i], &piece[2 * i]);
        }
        if (file.Write(piece.data(), 2 * count) != 0) {
            return -1;
        }
    }
    return environment.Commit(file);
}

// Enciphers the chunks of a text: chunk k is units [k * kChunkUnits, ...) of the text, high byte
// first, the last one filled with zero bytes to a whole block, in CBC decryption, whose blocks
// depend only on the plain block before; so the chunks can be made in any order, on any thread.
class ChunkCipher final {
  public:
    ChunkCipher(const TextSource& text, std::uint16_t checksum)
        : text_(text), chunks_((text.size() + kChunkUnits - 1) / kChunkUnits) {
        DeriveSafeKey(checksum, cipher_);
    }

    // Number of chunks.
    [[nodiscard]] std::size_t Count() const noexcept { return chunks_; }
    // Enciphers chunk k into out (resized to its bytes); false when the cipher fails. Each
    // thread brings its own scratch storage.
    bool Encipher(std::size_t k, SecretText& units, SecretBytes& plain,
                  std::vector<std::uint8_t>& out) const {
        const std::size_t start = k * kChunkUnits;
        const std::size_t count = std::min(kChunkUnits, text_.size() - start);
        // The block before comes along for the chain; the first chunk chains to the start value.
        const std::size_t before = k == 0 ? 0 : DesCipher::kBlockSize / 2;
        const std::size_t bytes = (2 * count + 7) / 8 * 8;
        units.resize(before + count);
        plain.resize(2 * before + bytes);
        text_.Fill(start - before, {units.data(), before + count});
        for (std::size_t i = 0; i < before + count; ++i) {
            plain[2 * i] = static_cast<std::uint8_t>(units[i] >> 8);
            plain[2 * i + 1] = static_cast<std::uint8_t>(units[i] & 0xFF);
        }
        std::fill(plain.begin() + static_cast<std::ptrdiff_t>(2 * (before + count)), plain.end(),
                  std::uint8_t{0});
        DesCipher::Block chain = cipher_.ChainStart();
        if (before > 0) {
            std::copy(plain.begin(), plain.begin() + DesCipher::kBlockSize, chain.begin());
        }
        out.resize(bytes);
        const int result =
            cipher_.EncryptPiece(std::span(plain).subspan(2 * before, bytes), out, chain);
        SecureWipe(chain.data(), chain.size());
        return result == 0;
    }

  private:
    const TextSource& text_;
    const std::size_t chunks_;
    DesCipher cipher_;
};

// Workers encipher chunks ahead of the writer, which puts them into the file in order; at most
// a few chunks wait at once, so the cipher bytes are never all held.
class ChunkPipeline final {
  public:
    ChunkPipeline(const ChunkCipher& chunks, SafeStream& stream, unsigned workers)
        : chunks_(chunks), stream_(stream), slots_(2 * workers), done_(slots_.size(), false) {}

    // Runs the workers and writes on this thread; 0, or -1 when a chunk or a write failed.
    int Run(unsigned workers) {
        std::vector<std::jthread> threads;
        try {
            for (unsigned i = 0; i < workers; ++i) {
                threads.emplace_back([this] { Work(); });
            }
        } catch (const std::system_error&) {
            // With fewer threads the work is the same; with none this thread does it.
        }
        if (threads.empty()) {
            return WriteSerially();
        }
        const int result = WriteInOrder();
        if (result != 0) {
            Fail();
        }
        return result;
    }

  private:
    void Work() {
        SecretText units;
        SecretBytes plain;
        std::vector<std::uint8_t> out;
        for (;;) {
            std::size_t k = 0;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return failed_ || next_ < written_ + slots_.size(); });
                if (failed_ || next_ >= chunks_.Count()) {
                    return;
                }
                k = next_++;
                out.swap(slots_[k % slots_.size()]);
            }
            bool ok = false;
            try {
                ok = chunks_.Encipher(k, units, plain, out);
            } catch (const std::bad_alloc&) {
                ok = false;
            }
            const std::lock_guard lock(mutex_);
            if (!ok) {
                failed_ = true;
            }
            out.swap(slots_[k % slots_.size()]);
            done_[k % slots_.size()] = true;
            changed_.notify_all();
        }
    }

    int WriteInOrder() {
        for (std::size_t k = 0; k < chunks_.Count(); ++k) {
            const std::size_t slot = k % slots_.size();
            std::vector<std::uint8_t> bytes;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this, slot] { return failed_ || done_[slot]; });
                if (failed_) {
                    return -1;
                }
                bytes.swap(slots_[slot]);
            }
            // The write runs while the workers go on with the chunks after.
            const int written = stream_.Write(bytes.data(), bytes.size());
            const std::lock_guard lock(mutex_);
            bytes.swap(slots_[slot]);
            done_[slot] = false;
            ++written_;
            changed_.notify_all();
            if (written != 0) {
                return -1;
            }
        }
        return 0;
    }

    int WriteSerially() {
        SecretText units;
        SecretBytes plain;
        std::vector<std::uint8_t> out;
        for (std::size_t k = 0; k < chunks_.Count(); ++k) {
            if (!chunks_.Encipher(k, units, plain, out) ||
                stream_.Write(out.data(), out.size()) != 0) {
                return -1;
            }
        }
        return 0;
    }

    void Fail() {
        const std::lock_guard lock(mutex_);
        failed_ = true;
        changed_.notify_all();
    }

    const ChunkCipher& chunks_;
    SafeStream& stream_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::vector<std::uint8_t>> slots_;
    std::vector<bool> done_;
    std::size_t next_ = 0;
    std::size_t written_ = 0;
    bool failed_ = false;
};

int WriteEncipheredForm(const std::filesystem::path& path, const TextSource& text,
                        std::u16string_view protecting, bool passwordProtected,
                        const Environment& environment, unsigned threads) {
    if (protecting.size() > kLargestField || text.size() > kLargestField / 2 - 8) {
        return -1;
    }
    const std::uint16_t checksum = text.Checksum();
    const std::uint16_t mask = Scramble16(checksum);
    const std::size_t wordCount = protecting.size();
    const std::size_t cipherLength = (2 * text.size() + 7) / 8 * 8;

    // Header: magic, S, N, the words in reverse order, L.
    SecretBytes header(kPlainMagic.size() + kChecksumSize + kCountSize + 2 * wordCount +
                       kCountSize);
    const Magic& magic = passwordProtected ? kProtectedMagic : kCodeMagic;
    std::memcpy(header.data(), magic.data(), magic.size());
    PutLittleEndian16(checksum, &header[4]);
    PutLittleEndian32(static_cast<std::int32_t>(wordCount), &header[6]);
    for (std::size_t k = 0; k < wordCount; ++k) {
        const auto masked = static_cast<std::uint16_t>(protecting[wordCount - 1 - k] ^ mask);
        PutLittleEndian16(Scramble16(masked), &header[10 + 2 * k]);
    }
    PutLittleEndian32(static_cast<std::int32_t>(cipherLength), &header[header.size() - kCountSize]);

    // The backup copy of the old file is made while the new one is enciphered; the new content
    // goes to a temporary file, and the old file is replaced only at the commit, after the copy.
    BackupCopyBeside copy(path, environment);
    SafeStream stream(environment);
    if (stream.OpenWrite(path, SafeStream::Backup::kMadeBeside) != 0 ||
        stream.Write(header.data(), header.size()) != 0) {
        return -1;
    }
    const ChunkCipher chunks(text, checksum);
    const unsigned cores = UsableCores();
    const unsigned wanted = threads != 0 ? threads : std::min(kMostThreads, cores);
    const auto workers = static_cast<unsigned>(std::min<std::size_t>(wanted, chunks.Count()));
    ChunkPipeline pipeline(chunks, stream, std::max(1U, workers));
    if (pipeline.Run(workers <= 1 ? 0 : workers) != 0) {
        return -1;
    }
    copy.Wait();
    return stream.Commit();
}

}  // namespace

int WriteSafeFile(const std::filesystem::path& path, std::u16string_view text,
                  std::u16string_view protecting, bool passwordProtected,
                  const Environment& environment) {
    return WriteSafeFile(path, ViewSource(text), protecting, passwordProtected, environment);
}

int WriteSafeFile(const std::filesystem::path& path, const TextSource& text,
                  std::u16string_view protecting, bool passwordProtected,
                  const Environment& environment, unsigned threads) {
    try {
        if (protecting.empty()) {
            return WritePlainForm(path, text, environment);
        }
        return WriteEncipheredForm(path, text, protecting, passwordProtected, environment, threads);
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

int ReadSafeFile(const std::filesystem::path& path, SecretText& text, SecretText& password,
                 const Environment& environment) {
    text.clear();
    int result = -1;
    try {
        SafeFileReader reader(environment);
        if (reader.Open(path, password) == 0) {
            text.reserve(reader.UnitCount());
            long long got = 0;
            while ((got = reader.Read(text, reader.UnitCount())) > 0) {
            }
            result = got < 0 ? -1 : reader.Finish();
        }
    } catch (const std::bad_alloc&) {
        result = -1;
    }
    if (result != 0) {
        text.clear();
        password.clear();
    }
    return result;
}

}  // namespace safe
