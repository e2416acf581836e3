// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include "safe/ciphers/StrongCrypto.h"
#include "safe/files/FileEnvironment.h"

namespace safe {

// Everything the reading and writing of safes takes from their caller instead of from the
// process: the file environment, the key cost of strong saves and the probes a test runs inside
// the workers. The program and the tool build one from their settings; a test sets its own on
// its own document, so that two tests in one process never see each other's.
struct Environment : FileEnvironment {
    // The key-derivation cost of strong safes written; a cost that a reader would refuse makes
    // the save fail.
    KeyCost keyCost = ModerateKeyCost();
    // Runs first on the thread that makes a backup copy beside an opening or a save; tests slow
    // the copier with it. Empty: nothing.
    std::function<void()> beforeBackupCopy;
    // Runs first on the worker that reads a protected legacy safe's body while its password is
    // asked for; tests hold the worker with it. Empty: nothing.
    std::function<void()> beforeBodyReading;
};

}  // namespace safe
