// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace cli_test {

// What one run of the built varnholt-cli gave.
struct RunResult {
    int status = -1;  // the exit status; -1 when it did not exit normally
    std::string out;
    std::string err;
};

// How to run it: standard input, the lines of --password-fd 3, and the user it runs as.
struct RunInput {
    std::string standardInput;
    std::optional<std::string> secrets;  // given: descriptor 3 holds these bytes
    bool asOtherUser = false;            // as root: run as "nobody", so permissions hold
    std::filesystem::path program;       // another copy of the tool; empty: the built one
};

// The built tool.
[[nodiscard]] std::filesystem::path BuiltTool();

// The user id the tool runs as for asOtherUser when the tests run as root.
inline constexpr unsigned kOtherUser = 65534;

// Runs the built tool without a controlling terminal, with HOME and XDG_CONFIG_HOME inside home,
// so that no prompt can wait for a person and no setting of the user's is read.
[[nodiscard]] RunResult RunTool(const std::vector<std::string>& arguments,
                                const std::filesystem::path& home, const RunInput& input = {});

// Runs the tool as RunTool does, with the password lines (when there are any) on descriptor 3
// through --password-fd 3, and the standard input.
[[nodiscard]] RunResult RunWithPasswords(std::vector<std::string> arguments,
                                         const std::filesystem::path& home,
                                         const std::string& secrets = {},
                                         const std::string& input = {});

// A run of the built tool that is started at once and given its standard input only at Finish,
// so that a test can let another run act in between.
class StartedTool final {
  public:
    // Starts the tool as RunTool does; input.standardInput is not used.
    StartedTool(const std::vector<std::string>& arguments, const std::filesystem::path& home,
                const RunInput& input = {});
    StartedTool(const StartedTool&) = delete;
    StartedTool& operator=(const StartedTool&) = delete;
    ~StartedTool();

    // Gives the tool standardInput, then waits for its end.
    [[nodiscard]] RunResult Finish(const std::string& standardInput);

  private:
    int child_ = -1;
    int in_ = -1;
    int out_ = -1;
    int err_ = -1;
};

}  // namespace cli_test
