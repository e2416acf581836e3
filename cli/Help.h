// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "cli/Commands.h"

namespace cli {

// The overall help: usage, commands, exit statuses.
[[nodiscard]] std::string GeneralHelp();
// The help of one command.
[[nodiscard]] std::string CommandHelp(const CommandSpec& command);
// The exit statuses as the help and the man page list them.
[[nodiscard]] std::string ExitStatusHelp();
// The text printed by --version.
[[nodiscard]] std::string VersionText();

}  // namespace cli
