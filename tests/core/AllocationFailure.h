// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace testing_support {

// While alive, makes the n-th following allocation of this thread throw std::bad_alloc
// (n = 0: the very next one), and every one after it until it is destroyed.
class AllocationFailure final {
  public:
    explicit AllocationFailure(int allocationsBeforeFailure);
    AllocationFailure(const AllocationFailure&) = delete;
    AllocationFailure& operator=(const AllocationFailure&) = delete;
    ~AllocationFailure();
};

}  // namespace testing_support
