// SPDX-License-Identifier: GPL-3.0-or-later
#include "HeapCounter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Counts usable block sizes, not requested ones. Constant initialisation makes both counters ready
// before any dynamic initialiser allocates.
std::atomic<std::size_t> live{0};
std::atomic<std::size_t> peak{0};

void* Allocate(std::size_t size) {
    // malloc(0) may return null, which would pass for a failure here.
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    // fetch_add returns the level before the addition, so the size is added again: 100 live plus a
    // 24-byte block gives 124.
    const std::size_t now =
        live.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) + malloc_usable_size(p);
    std::size_t highest = peak.load(std::memory_order_relaxed);
    // A failed exchange reloads highest, so the loop ends once another thread has stored an equal
    // or higher peak.
    while (now > highest && !peak.compare_exchange_weak(highest, now, std::memory_order_relaxed)) {
    }
    return p;
}

void Release(void* p) {
    if (p != nullptr) {
        // The size must be read before free, while the block is still valid.
        live.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
        std::free(p);
    }
}

}  // namespace

namespace bench {

std::size_t LiveHeapBytes() {
    return live.load(std::memory_order_relaxed);
}
std::size_t PeakHeapBytes() {
    return peak.load(std::memory_order_relaxed);
}
void ResetPeak() {
    peak.store(live.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

}  // namespace bench

// This binary's global allocation, counting what it holds.
void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
// The size argument is ignored, because Release subtracts the usable size that Allocate added.
void operator delete(void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Release(p);
}
