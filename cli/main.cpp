// SPDX-License-Identifier: GPL-3.0-or-later
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "cli/Cli.h"
#include "safe/memory/CoreDumps.h"

int main(int argc, char** argv) {
    // A crash must never write the secrets in memory to a core file.
    (void)safe::DisableCoreDumps();
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    cli::Environment environment;
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    environment.programFolder = error ? std::filesystem::path(".") : program.parent_path();
    return cli::RunCli(arguments, environment);
}
