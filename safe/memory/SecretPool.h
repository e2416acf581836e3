// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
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

// What the pool holds, for tests and benchmarks.
struct SecretPoolUse {
    std::size_t blockBytes = 0;   // bytes of the blocks handed out and not yet given back
    std::size_t mappedBytes = 0;  // bytes the pool took from the system
    std::size_t lockedBytes = 0;  // of those, bytes locked in RAM
};
// The pool's present use.
[[nodiscard]] SecretPoolUse SecretPoolUsage() noexcept;

}  // namespace safe
