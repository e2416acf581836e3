// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace safe {

// Storage for secrets: blocks carved from chunks of memory that are locked in RAM where the
// system allows it (so that they never reach swap) and left out of core dumps. Where the lock
// limit is reached the chunks stay ordinary memory, quietly. Every block is wiped when it is
// given back. Safe to use from any thread.
//
// Storage for bytes (at least 1), aligned for any type; throws std::bad_alloc.
[[nodiscard]] void* AllocateSecret(std::size_t bytes);
// Storage for many blocks at once (bytes[i] for blocks[i], nullptr where that is 0), taken under
// one lock so that threads building many secrets at once do not wait on each other for each; all
// or none: throws std::bad_alloc.
void AllocateSecrets(std::span<const std::size_t> bytes, std::span<void*> blocks);
// Wipes bytes at block (the size asked for), then gives the block back to the pool.
void FreeSecret(void* block, std::size_t bytes) noexcept;

// Memory for secrets taken from the system ahead of a load that will soon need about that much,
// while the load waits on something else (the key derivation), so that it then takes its blocks
// without waiting on the system; what the load left is given back when the reserve is released.
// The pool's room counts towards it, as when a safe is opened again.
class SecretReserve {
  public:
    SecretReserve() = default;
    SecretReserve(const SecretReserve&) = delete;
    SecretReserve& operator=(const SecretReserve&) = delete;
    ~SecretReserve() { Release(); }

    // Takes about bytes ahead (64 MiB at most), unless another reserve is held; a hint: failure
    // changes nothing.
    void Make(std::size_t bytes) noexcept;
    // Gives back what was not taken; the blocks carved from it stay the pool's.
    void Release() noexcept;

  private:
    std::uint64_t owner_ = 0;
};

// What the pool holds, for tests and benchmarks.
struct SecretPoolUse {
    std::size_t blockBytes = 0;   // bytes of the blocks handed out and not yet given back
    std::size_t mappedBytes = 0;  // bytes the pool took from the system
    std::size_t lockedBytes = 0;  // of those, bytes locked in RAM
    std::size_t roomBytes = 0;    // bytes that blocks up to 256 KiB can be had in without more
};
// The pool's present use.
[[nodiscard]] SecretPoolUse SecretPoolUsage() noexcept;

}  // namespace safe
