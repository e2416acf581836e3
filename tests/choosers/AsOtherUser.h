// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace testing_support {

// Runs the current test again in a child process as "nobody", so that permission bits bind it
// when the suite runs as root: from a copy of this test program, with the packs beside it, in a
// fresh folder that user can reach (the build folder may be closed to it). True when that run
// passed the test; a skipped or failed run, or one that could not start, gives false.
[[nodiscard]] bool RunCurrentTestAsOtherUser();

}  // namespace testing_support
