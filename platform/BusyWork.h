// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace platform {

// Runs slow work (a key derivation) on a thread of its own while the window keeps painting
// under a busy cursor; the user's input waits until the work is done. Returns the work's result.
[[nodiscard]] int RunWhileBusy(const std::function<int()>& work);

}  // namespace platform
