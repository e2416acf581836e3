// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace safe {

// Turns core dumps off for this process (not dumpable, core size limit 0), so that a crash never
// writes the secrets in memory to disk; the program calls it first thing at start-up. True when
// both took effect.
bool DisableCoreDumps() noexcept;

}  // namespace safe
