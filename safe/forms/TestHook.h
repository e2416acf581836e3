// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <mutex>
#include <utility>

namespace safe {

// A seam through which tests run their own work at one point of a worker; it may be set and run
// from different threads.
class TestHook final {
  public:
    // Sets the work to run from now on; an empty one runs nothing.
    void Set(std::function<void()> work) {
        const std::lock_guard<std::mutex> guard(lock_);
        work_ = std::move(work);
    }

    // Runs the work set, if any, outside the lock so that it may wait or set the hook again.
    void Run() const {
        std::function<void()> work;
        {
            const std::lock_guard<std::mutex> guard(lock_);
            work = work_;
        }
        if (work) {
            work();
        }
    }

  private:
    mutable std::mutex lock_;
    std::function<void()> work_;
};

}  // namespace safe
