// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

namespace bench {

// Bytes currently held on the heap through operator new, counted by this binary's own allocator.
[[nodiscard]] std::size_t LiveHeapBytes();
// The most bytes held at once since the last ResetPeak.
[[nodiscard]] std::size_t PeakHeapBytes();
// Starts a new peak at the current level.
void ResetPeak();

}  // namespace bench
