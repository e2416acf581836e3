// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace cli {

// The exit statuses of varnholt-cli, documented in its help and the README.
enum ExitStatus : int {
    kDone = 0,
    kBadUsage = 1,     // bad arguments, a title or index the safe does not hold, no terminal
    kWrongSecret = 2,  // wrong password or code
    kUnreadable = 3,   // the file cannot be read or is damaged
    kUnwritable =
        4,  // the file cannot be written, or changed since it was read and cannot be merged
    kWeakerForm = 5,  // the file is in a weaker form than before
};

}  // namespace cli
