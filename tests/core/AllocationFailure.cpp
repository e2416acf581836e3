// SPDX-License-Identifier: GPL-3.0-or-later
#include "AllocationFailure.h"

#include <cstdlib>
#include <new>

namespace {

// -1: allocations succeed; otherwise the number of allocations left before they fail.
thread_local int allocationsLeft = -1;

void* Allocate(std::size_t size) {
    if (allocationsLeft == 0) {
        throw std::bad_alloc();
    }
    if (allocationsLeft > 0) {
        --allocationsLeft;
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

}  // namespace

namespace testing_support {

AllocationFailure::AllocationFailure(int allocationsBeforeFailure) {
    allocationsLeft = allocationsBeforeFailure;
}

AllocationFailure::~AllocationFailure() {
    allocationsLeft = -1;
}

}  // namespace testing_support

// The test binary's own global allocation, so that a test can make the model run out of memory.
void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
