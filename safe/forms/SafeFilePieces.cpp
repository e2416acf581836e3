// SPDX-License-Identifier: GPL-3.0-or-later
#include "safe/forms/SafeFilePieces.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "safe/forms/BackupCopyBeside.h"

namespace safe {
namespace {

// Units deciphered into one piece before it is cut at its last line feed; small enough to stay
// in the cache between the two threads.
constexpr std::size_t kPieceUnits = 32 * 1024;
// Pieces under way at once: enough that neither thread waits on the other's short stalls.
constexpr std::size_t kPiecesInFlight = 16;

// Reads the open file to its end, handing each finished piece to deliver, which puts a storage
// for the next one into its second argument and returns false when reading is to stop. 0, or -1
// when the file cannot be read or reading was stopped; the checksum is the caller's.
template <typename Deliver>
int ProducePieces(SafeFileReader& reader, const Deliver& deliver) {
    SecretText current;
    SecretText carry;
    current.reserve(kPieceUnits);
    long long got = 0;
    while ((got = reader.Read(current, kPieceUnits)) > 0) {
        const std::size_t last = current.view().rfind(u'\n');
        if (current.size() < kPieceUnits || last == std::u16string_view::npos) {
            continue;
        }
        // The unfinished line goes on at the front of the next piece.
        carry.assign(current.view().substr(last + 1));
        current.resize(last + 1);
        SecretText next;
        if (!deliver(std::move(current), next)) {
            return -1;
        }
        next.clear();
        next.reserve(kPieceUnits + carry.size());
        next.append(carry.view());
        carry.clear();
        current = std::move(next);
    }
    if (got < 0) {
        return -1;
    }
    SecretText unused;
    static_cast<void>(deliver(std::move(current), unused));
    return 0;
}

// The pieces between the deciphering thread and the consuming one, and the storages handed back.
class PieceQueue final {
  public:
    // The deciphering side: queues a piece and, while the queue is full, waits; a storage given
    // back goes into storage. False once the consumer has stopped.
    bool Push(SecretText piece, SecretText& storage) {
        std::unique_lock lock(mutex_);
        if (stopped_) {
            return false;
        }
        full_.push_back(std::move(piece));
        changed_.notify_all();
        changed_.wait(lock, [this] { return stopped_ || full_.size() < kPiecesInFlight; });
        if (!spare_.empty()) {
            storage = std::move(spare_.back());
            spare_.pop_back();
        }
        return !stopped_;
    }
    // The deciphering side has delivered its last piece.
    void End() {
        const std::lock_guard lock(mutex_);
        ended_ = true;
        changed_.notify_all();
    }
    // The consuming side: the next piece into piece; false once the file has ended or either
    // side gave up.
    bool Pop(SecretText& piece) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return ended_ || stopped_ || !full_.empty(); });
        if (stopped_ || full_.empty()) {
            return false;
        }
        piece = std::move(full_.front());
        full_.pop_front();
        changed_.notify_all();
        return true;
    }
    // The consuming side gives a storage back for reuse.
    void GiveBack(SecretText storage) {
        storage.clear();
        const std::lock_guard lock(mutex_);
        spare_.push_back(std::move(storage));
    }
    // Either side gives up: the deciphering side stops at its next piece, the consuming side
    // once the queue is empty.
    void Stop() {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
        changed_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<SecretText> full_;
    std::vector<SecretText> spare_;
    bool ended_ = false;
    bool stopped_ = false;
};

// Both halves on the calling thread, where no second thread can be had.
int ReadSerially(SafeFileReader& reader, const PieceConsumer& consume) {
    bool wanted = true;
    return ProducePieces(reader, [&](SecretText piece, SecretText& storage) {
        wanted = wanted && consume(piece.view());
        storage = std::move(piece);
        return true;
    });
}

// Deciphers on this thread, which the load waits on anyway, and consumes on a second one.
int ReadBeside(SafeFileReader& reader, const PieceConsumer& consume) {
    PieceQueue queue;
    std::exception_ptr failure;
    std::jthread consumer;
    try {
        consumer = std::jthread([&queue, &consume, &failure] {
            bool wanted = true;
            SecretText piece;
            try {
                while (queue.Pop(piece)) {
                    wanted = wanted && consume(piece.view());
                    queue.GiveBack(std::move(piece));
                }
            } catch (...) {
                failure = std::current_exception();
                queue.Stop();
            }
        });
    } catch (const std::system_error&) {
        return ReadSerially(reader, consume);
    }
    int result = -1;
    try {
        result = ProducePieces(reader, [&queue](SecretText piece, SecretText& storage) {
            return queue.Push(std::move(piece), storage);
        });
    } catch (...) {
        queue.Stop();
        consumer.join();
        throw;
    }
    queue.End();
    consumer.join();
    if (failure) {
        std::rethrow_exception(failure);
    }
    return result;
}

}  // namespace

int ReadSafeFileInPieces(const std::filesystem::path& path, SecretText& password,
                         const PieceConsumer& consume, const Environment& environment) {
    int result = -1;
    try {
        // The copy is made while the file is deciphered, and is complete on return.
        const BackupCopyBeside copy(path, environment);
        SafeFileReader reader;
        if (reader.Open(path, password, SafeStream::Backup::kMadeBeside) == 0) {
            const int read = ReadBeside(reader, consume);
            result = read < 0 ? -1 : reader.Finish();
        }
    } catch (const std::bad_alloc&) {
        result = -1;
    }
    if (result != 0) {
        password.clear();
    }
    return result;
}

int ReadSafeFileBodyInPieces(SafeFileReader& reader, const std::filesystem::path& path,
                             const PieceConsumer& consume, const Environment& environment) {
    try {
        const BackupCopyBeside copy(reader.file(), path, environment);
        const int read = ReadBeside(reader, consume);
        return read < 0 ? -1 : reader.Finish();
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

}  // namespace safe
