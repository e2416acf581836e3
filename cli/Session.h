// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "cli/Arguments.h"
#include "cli/Input.h"
#include "cli/Output.h"
#include "cli/Packs.h"
#include "model/StoreRules.h"
#include "safe/forms/Environment.h"
#include "safe/memory/Secret.h"

namespace cli {

// The descriptors and folder one run of the tool works with; main hands in the process's own.
struct Environment {
    std::filesystem::path programFolder;  // where the executable lives
    int input = 0;
    int output = 1;
    int error = 2;
};

// What every command works with: its arguments, the descriptors, the secrets' source, the entry
// types of the program's language, the environment its safes are read and written in and the
// rules their edits follow.
struct Session {
    // A session for the invocation in the environment.
    Session(const Invocation& invocation, const Environment& environment)
        : invocation(invocation),
          environment(environment),
          diagnostics(environment.error),
          secrets(invocation.passwordFd),
          input(environment.input) {}

    // Asks for a secret about file; a new one is asked twice on a terminal. kDone or the exit
    // status, with the message already reported.
    [[nodiscard]] int AskSecret(const std::filesystem::path& file, std::string_view prompt,
                                safe::SecretText& secret, bool isNew);

    const Invocation& invocation;
    const Environment& environment;
    Diagnostics diagnostics;
    SecretSource secrets;
    LineReader input;
    TypeCatalogue catalogue;
    safe::Environment safeEnvironment;
    model::StoreRules storeRules;  // the history and records of removed entries the settings keep
};

}  // namespace cli
