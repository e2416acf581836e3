// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace model {

// A moment in UTC: milliseconds since 1970-01-01 00:00:00 UTC. 0: not known (an entry read from
// a form that keeps no times).
using StoreTime = std::int64_t;

// The rules a change of the store follows: the clock, how many previous versions an entry keeps
// and how long a removed entry's record is kept. A plain value, handed to each edit and save.
struct StoreRules {
    std::function<StoreTime()> now;   // empty: the system clock
    std::size_t historyKeep = 10;     // previous versions an entry keeps; 0 keeps none
    std::int64_t deletionDays = 180;  // days a record of a removed entry is kept

    // The time now, from the clock given or the system's.
    [[nodiscard]] StoreTime Now() const;
    // The oldest time a record of a removed entry may have at moment to be kept.
    [[nodiscard]] StoreTime OldestDeletionKept(StoreTime moment) const noexcept;
};

}  // namespace model
