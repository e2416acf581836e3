// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace app {

// The state of the current safe besides its document (entries, file, password and form): what
// the file commands and the entry commands share.
struct CurrentSafe {
    // 1: the entries have changes that are not written yet.
    int modified = 0;
    // 1: the last save command did not write because the user cancelled.
    int saveCancelled = 0;
    // 1: the last save command tried to write and failed; the changes are still unsaved.
    int saveFailed = 0;
    // 1: the safe is held to the strong form (read or saved so, or turned on by the user), so it
    // cannot be without a password.
    int strong = 0;
    // 1: the user turned strong protection off for this safe, so no save offers it again.
    int weakChosen = 0;
    // 1: a save in a legacy form already told what that form does not keep.
    int lossesTold = 0;
};

}  // namespace app
