// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/StoreRules.h"

#include <chrono>
#include <limits>

namespace model {

// Supplies the current time from a given clock or the system's, and turns a retention in days into
// a cutoff time, clamped rather than overflowing.
StoreTime StoreRules::Now() const {
    if (now) {
        return now();
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

StoreTime StoreRules::OldestDeletionKept(StoreTime moment) const noexcept {
    constexpr std::int64_t kDayMilliseconds = 24LL * 60 * 60 * 1000;
    constexpr StoreTime kEarliest = std::numeric_limits<StoreTime>::min();
    constexpr std::int64_t kMostDays = std::numeric_limits<StoreTime>::max() / kDayMilliseconds / 2;
    // A negative or huge day count keeps every record, since no time lies before kEarliest.
    if (deletionDays < 0 || deletionDays > kMostDays) {
        return kEarliest;
    }
    const std::int64_t span = deletionDays * kDayMilliseconds;
    // Compared by adding to the minimum, because moment - span could overflow first; 180 days give
    // a span of 15,552,000,000.
    return moment < kEarliest + span ? kEarliest : moment - span;
}

}  // namespace model
