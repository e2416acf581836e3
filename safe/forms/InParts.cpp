// SPDX-License-Identifier: GPL-3.0-or-later
#include "safe/forms/InParts.h"

#include <sched.h>

#include <algorithm>

namespace safe {

// Sizes parallel work by the cores in this process's affinity mask, or by the hardware count when
// the mask cannot be read.
unsigned UsableCores() noexcept {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
    }
    return std::max(1U, std::thread::hardware_concurrency());
}

std::size_t PartsFor(std::size_t amount, std::size_t perPart, std::size_t mostParts) noexcept {
    // With 100 units, 30 per part and four cores, 3 parts result. perPart must not be zero; the
    // inner max keeps clamp's upper bound from falling below 1.
    return std::clamp<std::size_t>(
        amount / perPart, 1,
        std::max<std::size_t>(1, std::min<std::size_t>(mostParts, UsableCores())));
}

}  // namespace safe
