// SPDX-License-Identifier: GPL-3.0-or-later
#include "safe/memory/SecretPool.h"

#include <string.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <mutex>
#include <new>
#include <span>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define VARNHOLT_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VARNHOLT_POOL_ASAN 1
#endif
#endif
#if defined(VARNHOLT_POOL_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace safe {
namespace {

// Size classes from 16 bytes to 256 KiB: every multiple of 16 up to 128 bytes, then four to each
// doubling, so that a value loses little to rounding (the values of a large safe are most of its
// memory); larger blocks get pages of their own. Every class is a multiple of 16 bytes.
constexpr std::size_t kSmallestBlock = 16;
constexpr std::size_t kFinestClasses = 8;  // 16 to 128 bytes
constexpr std::size_t kLargestBlock = 256 * 1024;
constexpr std::size_t kClassCount = kFinestClasses + 4 * 11;
// A class's chunks start small and double, so that a large safe needs few system calls.
constexpr std::size_t kSmallestChunk = 64 * 1024;
constexpr std::size_t kLargestChunk = 4 * 1024 * 1024;
constexpr unsigned kChunkDoublings = 6;
// Room before a large block for what its release needs to know; keeps 16-byte alignment.
constexpr std::size_t kLargeHeader = 64;
// Given-back large blocks kept for the next one of about their size (a load's text, then a
// save's), since locking fresh pages costs more than the pass over them.
constexpr std::size_t kKeptLargeBlocks = 2;
constexpr std::size_t kMostKeptBytes = 64 * 1024 * 1024;
// A reserve is locked a piece at a time, so that up to the lock limit it is locked as chunks
// taken one by one would be.
constexpr std::size_t kReserveLockPiece = 1024 * 1024;
// The most a reserve takes. It is held while the key derivation's own memory is, so a large
// safe's opening peaks at most this much higher; what it lacks is taken when needed, as ever.
constexpr std::size_t kLargestReserve = 64 * 1024 * 1024;

// The address sanitizer cannot see into the pool by itself: blocks not handed out are marked.
void Poison([[maybe_unused]] void* p, [[maybe_unused]] std::size_t n) {
#if defined(VARNHOLT_POOL_ASAN)
    ASAN_POISON_MEMORY_REGION(p, n);
#endif
}
void Unpoison([[maybe_unused]] void* p, [[maybe_unused]] std::size_t n) {
#if defined(VARNHOLT_POOL_ASAN)
    ASAN_UNPOISON_MEMORY_REGION(p, n);
#endif
}

struct FreeBlock {
    FreeBlock* next;
};

struct LargeHeader {
    std::size_t mapped;
    bool locked;
};

// Pages taken ahead: chunks are carved from next on, and the pages up to lockedEnd are locked.
struct Reserve {
    std::uint8_t* next = nullptr;
    std::uint8_t* end = nullptr;
    std::uint8_t* lockedEnd = nullptr;
    std::uint64_t owner = 0;
};

struct SizeClass {
    FreeBlock* free = nullptr;
    std::uint8_t* next = nullptr;  // the untouched rest of the newest chunk
    std::uint8_t* end = nullptr;
    unsigned chunks = 0;
};

// The class of a block of bytes (1 to kLargestBlock), and the block size of a class.
std::size_t ClassOf(std::size_t bytes) {
    if (bytes <= kFinestClasses * kSmallestBlock) {
        return (std::max<std::size_t>(bytes, 1) - 1) / kSmallestBlock;
    }
    // bytes lies in (2^(width-1), 2^width], cut into four steps of 2^(width-3).
    const auto width = static_cast<std::size_t>(std::bit_width(bytes - 1));
    const std::size_t step = std::size_t{1} << (width - 3);
    return kFinestClasses + 4 * (width - 8) + (bytes + step - 1) / step - 5;
}
std::size_t BlockSizeOf(std::size_t index) {
    if (index < kFinestClasses) {
        return (index + 1) * kSmallestBlock;
    }
    const std::size_t width = 8 + (index - kFinestClasses) / 4;
    return ((index - kFinestClasses) % 4 + 5) << (width - 3);
}

std::size_t PageSize() {
    static const auto size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

// Pages from the system, left out of core dumps; nullptr when there are none.
std::uint8_t* MapUndumped(std::size_t bytes) {
    void* pages =
        ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) {
        return nullptr;
    }
    ::madvise(pages, bytes, MADV_DONTDUMP);
    return static_cast<std::uint8_t*>(pages);
}

// Locks pages in RAM; false past the lock limit, where they stay ordinary memory (still wiped).
// The system call itself, since the sanitizers' runtimes turn mlock into a no-op that claims
// success.
bool Lock(std::uint8_t* pages, std::size_t bytes) {
    return ::syscall(SYS_mlock, pages, bytes) == 0;
}

// Pages for a reserve of bytes (a whole number of pages), locked from the start while the limit
// allows and the rest faulted in, so that no first touch waits; nullptr when there are none.
std::uint8_t* MapReserve(std::size_t bytes, std::size_t& locked) {
    std::uint8_t* const start = MapUndumped(bytes);
    if (start == nullptr) {
        return nullptr;
    }
    locked = 0;
    while (locked < bytes) {
        const std::size_t piece = std::min(kReserveLockPiece, bytes - locked);
        if (!Lock(start + locked, piece)) {
            break;
        }
        locked += piece;
    }
    const std::size_t page = PageSize();
    for (std::size_t at = locked; at < bytes; at += page) {
        start[at] = 0;
    }
    return start;
}

class Pool final {
  public:
    void* Allocate(std::size_t bytes) {
        const std::lock_guard lock(mutex_);
        return Take(bytes);
    }

    // All the blocks or none, in one visit under the lock.
    void AllocateMany(std::span<const std::size_t> bytes, std::span<void*> blocks) {
        const std::lock_guard lock(mutex_);
        std::size_t taken = 0;
        try {
            for (; taken < bytes.size(); ++taken) {
                blocks[taken] = bytes[taken] == 0 ? nullptr : Take(bytes[taken]);
            }
        } catch (const std::bad_alloc&) {
            // Nothing was written to these yet.
            for (std::size_t i = 0; i < taken; ++i) {
                if (blocks[i] != nullptr) {
                    Give(blocks[i], bytes[i]);
                }
            }
            throw;
        }
    }

    void Free(void* block, std::size_t bytes) noexcept {
        ::explicit_bzero(block, bytes);
        const std::lock_guard lock(mutex_);
        Give(block, bytes);
    }

    // Takes pages as the reserve of a new owner (its number), or 0 when one is held already.
    std::uint64_t Install(std::uint8_t* pages, std::size_t bytes, std::size_t locked) {
        const std::lock_guard lock(mutex_);
        if (reserve_.owner != 0) {
            return 0;
        }
        Poison(pages, bytes);
        reserve_ = {pages, pages + bytes, pages + locked, ++owners_};
        use_.mappedBytes += bytes;
        use_.lockedBytes += locked;
        return reserve_.owner;
    }

    // Gives the untaken rest of owner's reserve back to the system.
    void EndReserve(std::uint64_t owner) noexcept {
        const std::lock_guard lock(mutex_);
        if (reserve_.owner != owner) {
            return;
        }
        const auto rest = static_cast<std::size_t>(reserve_.end - reserve_.next);
        if (rest != 0) {
            Unpoison(reserve_.next, rest);
            ::munmap(reserve_.next, rest);
            use_.mappedBytes -= rest;
            if (reserve_.lockedEnd > reserve_.next) {
                use_.lockedBytes -= static_cast<std::size_t>(reserve_.lockedEnd - reserve_.next);
            }
        }
        reserve_ = {};
    }

    SecretPoolUse Use() {
        const std::lock_guard lock(mutex_);
        SecretPoolUse use = use_;
        use.roomBytes = smallRoom_;
        return use;
    }

  private:
    // A block of bytes; called with the mutex held, as are the functions below.
    void* Take(std::size_t bytes) {
        return bytes > kLargestBlock ? TakeLarge(bytes) : TakeSmall(bytes);
    }

    // Gives back a block of bytes whose bytes were wiped already.
    void Give(void* block, std::size_t bytes) noexcept {
        if (bytes > kLargestBlock) {
            GiveLarge(block);
            return;
        }
        const std::size_t index = ClassOf(bytes);
        const std::size_t blockSize = BlockSizeOf(index);
        SizeClass& sizeClass = classes_[index];
        smallRoom_ += blockSize;
        Poison(block, blockSize);
        Unpoison(block, sizeof(FreeBlock));
        auto* freed = static_cast<FreeBlock*>(block);
        freed->next = sizeClass.free;
        Poison(block, sizeof(FreeBlock));
        sizeClass.free = freed;
        use_.blockBytes -= blockSize;
    }

    // A block of a size class.
    void* TakeSmall(std::size_t bytes) {
        const std::size_t index = ClassOf(bytes);
        const std::size_t blockSize = BlockSizeOf(index);
        SizeClass& sizeClass = classes_[index];
        void* block = nullptr;
        if (sizeClass.free != nullptr) {
            FreeBlock* taken = sizeClass.free;
            Unpoison(taken, sizeof(FreeBlock));
            sizeClass.free = taken->next;
            // The next block of this class is fetched while other work goes on: a large list
            // given back leaves its blocks out of the caches, and each would otherwise stall.
            __builtin_prefetch(sizeClass.free, 1);
            taken->next = nullptr;
            block = taken;
        } else {
            // A chunk need not be a whole number of blocks: its tail is left unused.
            if (static_cast<std::size_t>(sizeClass.end - sizeClass.next) < blockSize) {
                const std::size_t chunkBytes =
                    std::min(kLargestChunk, std::max(kSmallestChunk, 4 * blockSize)
                                                << std::min(sizeClass.chunks, kChunkDoublings));
                std::uint8_t* chunk = TakeReserved(chunkBytes);
                if (chunk == nullptr) {
                    bool locked = false;
                    chunk = static_cast<std::uint8_t*>(Map(chunkBytes, locked));
                    if (chunk == nullptr) {
                        throw std::bad_alloc();
                    }
                    Poison(chunk, chunkBytes);
                }
                // The old chunk's tail, too small for a block, is left for good.
                smallRoom_ += chunkBytes - static_cast<std::size_t>(sizeClass.end - sizeClass.next);
                sizeClass.next = chunk;
                sizeClass.end = chunk + chunkBytes;
                ++sizeClass.chunks;
            }
            block = sizeClass.next;
            sizeClass.next += blockSize;
        }
        Poison(block, blockSize);
        Unpoison(block, bytes);
        use_.blockBytes += blockSize;
        smallRoom_ -= blockSize;
        return block;
    }

    // A chunk of bytes from the reserve (poisoned as it is), or nullptr when it has no room.
    std::uint8_t* TakeReserved(std::size_t bytes) {
        if (static_cast<std::size_t>(reserve_.end - reserve_.next) < bytes) {
            return nullptr;
        }
        return std::exchange(reserve_.next, reserve_.next + bytes);
    }

    // Pages from the system, left out of core dumps and locked where the limit allows; nullptr
    // when there are none.
    void* Map(std::size_t bytes, bool& locked) {
        std::uint8_t* const pages = MapUndumped(bytes);
        if (pages == nullptr) {
            return nullptr;
        }
        locked = Lock(pages, bytes);
        use_.mappedBytes += bytes;
        if (locked) {
            use_.lockedBytes += bytes;
        }
        return pages;
    }

    // A block with pages of its own.
    void* TakeLarge(std::size_t bytes) {
        const std::size_t page = PageSize();
        if (bytes > SIZE_MAX - kLargeHeader - page) {
            throw std::bad_alloc();
        }
        const std::size_t mapped = (bytes + kLargeHeader + page - 1) / page * page;
        std::uint8_t* pages = TakeKept(mapped);
        if (pages == nullptr) {
            bool locked = false;
            pages = static_cast<std::uint8_t*>(Map(mapped, locked));
            if (pages == nullptr) {
                throw std::bad_alloc();
            }
            *reinterpret_cast<LargeHeader*>(pages) = {mapped, locked};
        }
        const std::size_t size = reinterpret_cast<LargeHeader*>(pages)->mapped;
        Poison(pages + kLargeHeader, size - kLargeHeader);
        Unpoison(pages + kLargeHeader, bytes);
        use_.blockBytes += size;
        return pages + kLargeHeader;
    }

    // A kept block of at least mapped bytes and not much more; nullptr when there is none.
    std::uint8_t* TakeKept(std::size_t mapped) {
        for (std::uint8_t*& kept : kept_) {
            if (kept != nullptr) {
                const std::size_t size = reinterpret_cast<LargeHeader*>(kept)->mapped;
                if (size >= mapped && size / 2 <= mapped) {
                    keptBytes_ -= size;
                    return std::exchange(kept, nullptr);
                }
            }
        }
        return nullptr;
    }

    // The block's bytes were wiped already; it is kept for reuse while there is room.
    void GiveLarge(void* block) noexcept {
        auto* pages = static_cast<std::uint8_t*>(block) - kLargeHeader;
        const LargeHeader header = *reinterpret_cast<LargeHeader*>(pages);
        use_.blockBytes -= header.mapped;
        if (keptBytes_ + header.mapped <= kMostKeptBytes) {
            for (std::uint8_t*& kept : kept_) {
                if (kept == nullptr) {
                    Poison(block, header.mapped - kLargeHeader);
                    kept = pages;
                    keptBytes_ += header.mapped;
                    return;
                }
            }
        }
        // Pages that go back to the system must not stay marked for the sanitizer.
        Unpoison(pages, header.mapped);
        ::munmap(pages, header.mapped);
        use_.mappedBytes -= header.mapped;
        if (header.locked) {
            use_.lockedBytes -= header.mapped;
        }
    }

    std::mutex mutex_;
    std::array<SizeClass, kClassCount> classes_{};
    std::array<std::uint8_t*, kKeptLargeBlocks> kept_{};
    std::size_t keptBytes_ = 0;
    Reserve reserve_;
    std::uint64_t owners_ = 0;
    std::size_t smallRoom_ = 0;  // bytes of small blocks to be had without a new chunk
    SecretPoolUse use_;
};

// Never destroyed: secrets held by other static objects are given back after every destructor
// of this file would have run.
Pool& ThePool() {
    static Pool* const pool = new Pool;
    return *pool;
}

}  // namespace

void* AllocateSecret(std::size_t bytes) {
    return ThePool().Allocate(bytes == 0 ? 1 : bytes);
}

void AllocateSecrets(std::span<const std::size_t> bytes, std::span<void*> blocks) {
    if (blocks.size() < bytes.size()) {
        throw std::bad_alloc();
    }
    ThePool().AllocateMany(bytes, blocks);
}

void FreeSecret(void* block, std::size_t bytes) noexcept {
    if (block != nullptr) {
        ThePool().Free(block, bytes == 0 ? 1 : bytes);
    }
}

void SecretReserve::Make(std::size_t bytes) noexcept {
    if (owner_ != 0 || bytes == 0) {
        return;
    }
    Pool* pool = nullptr;
    try {
        pool = &ThePool();
    } catch (const std::bad_alloc&) {
        return;
    }
    // Blocks given back already make room, as when a safe is opened again.
    const std::size_t room = pool->Use().roomBytes;
    if (bytes <= room) {
        return;
    }
    const std::size_t page = PageSize();
    const std::size_t rounded = (std::min(bytes - room, kLargestReserve) + page - 1) / page * page;
    std::size_t locked = 0;
    // The pages are taken before the pool's lock, so that no one waits on the system for them.
    std::uint8_t* pages = MapReserve(rounded, locked);
    if (pages == nullptr) {
        return;
    }
    owner_ = pool->Install(pages, rounded, locked);
    if (owner_ == 0) {
        ::munmap(pages, rounded);
    }
}

void SecretReserve::Release() noexcept {
    if (owner_ != 0) {
        ThePool().EndReserve(std::exchange(owner_, 0));
    }
}

SecretPoolUse SecretPoolUsage() noexcept {
    return ThePool().Use();
}

}  // namespace safe
