#pragma once

#include "safe/memory/Secret.h"

namespace app {

// The state of the current safe besides its entries and its file name: what the file commands
// and the entry commands share.
struct CurrentSafe {
    // The password of the safe file that is open; empty when it has none or none is open.
    safe::SecretText password;
    // 1: the entries have changes that are not written yet.
    int modified = 0;
    // 1: the last save command did not write because the user cancelled.
    int saveCancelled = 0;
    // 1: the last save command tried to write and failed; the changes are still unsaved.
    int saveFailed = 0;
    // 1: the safe is saved in the strong form (and so always with a password).
    int strong = 0;
};

}  // namespace app
