// SPDX-License-Identifier: GPL-3.0-or-later
#include "safe/memory/CoreDumps.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace safe {

bool DisableCoreDumps() noexcept {
    const rlimit none{0, 0};
    const bool limited = ::setrlimit(RLIMIT_CORE, &none) == 0;
    // Not dumpable also keeps other processes of the same user from reading this one's memory.
    const bool undumpable = ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
    return limited && undumpable;
}

}  // namespace safe
