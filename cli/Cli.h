// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "cli/Session.h"

namespace cli {

// Runs varnholt-cli with the arguments after the program name; returns the exit status.
[[nodiscard]] int RunCli(const std::vector<std::string>& arguments, const Environment& environment);

}  // namespace cli
