// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#ifndef VARNHOLT_CLI_PATH
#error "VARNHOLT_CLI_PATH must name the built varnholt-cli"
#endif

namespace cli_test {
namespace {

// Runs the command-line tool as a child process, feeds it bytes, and gathers what it prints and
// how it exits. The StartedTool constructor makes four pipes and forks; StartChild wires them to
// descriptors 0 to 3 and replaces the child with the tool. Finish then pumps input and both
// outputs until these end, and reaps the child. A descriptor of -1 means closed, which CloseIfOpen
// keeps true and the loop in Finish relies on. RunTool does both steps in one call.
struct Pipe {
    int read = -1;
    int write = -1;
    Pipe() {
        int ends[2];
        // Close-on-exec drops these ends at execve, while the copies dup2 makes on 0 to 3 lose the
        // flag and stay open for the tool.
        if (::pipe2(ends, O_CLOEXEC) == 0) {
            read = ends[0];
            write = ends[1];
        }
    }
};

void CloseIfOpen(int& descriptor) {
    if (descriptor >= 0) {
        ::close(descriptor);
        descriptor = -1;
    }
}

[[noreturn]] void StartChild(const std::vector<std::string>& arguments,
                             const std::filesystem::path& home, const RunInput& input, Pipe& in,
                             Pipe& out, Pipe& err, Pipe& secrets) {
    ::setsid();  // no controlling terminal: /dev/tty cannot be opened
    ::dup2(in.read, 0);
    ::dup2(out.write, 1);
    ::dup2(err.write, 2);
    // This comes last because 3 may be the number of in.read, the first free one when the tests
    // hold only 0 to 2; by now that end has its copy on 0 and can be overwritten.
    if (input.secrets) {
        ::dup2(secrets.read, 3);
    }
    if (input.asOtherUser && ::geteuid() == 0) {
        // The group goes first: once setuid has given up root, setgid would be refused.
        if (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0) {
            ::_exit(126);
        }
    }
    const std::string homeVariable = "HOME=" + home.string();
    const std::string configVariable = "XDG_CONFIG_HOME=" + (home / "config").string();
    const std::string runtimeVariable = "XDG_RUNTIME_DIR=" + (home / "runtime").string();
    // This list is the tool's whole environment, since execve passes on nothing else. It holds
    // bare pointers, so the strings behind it must live until that call.
    std::vector<const char*> environment = {homeVariable.c_str(), configVariable.c_str(),
                                            runtimeVariable.c_str(), "LANG=C.UTF-8"};
    // A sanitizer build's tool reads the same suppressions and options as the tests.
    std::vector<std::string> sanitizerVariables;
    for (const char* name : {"TSAN_OPTIONS", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name)) {
            sanitizerVariables.push_back(std::string(name) + "=" + value);
        }
    }
    // Pointers are taken only now that the vector is full, because a push_back that grows it moves
    // the strings and would leave earlier pointers dangling.
    for (const std::string& variable : sanitizerVariables) {
        environment.push_back(variable.c_str());
    }
    environment.push_back(nullptr);
    const std::string program =
        input.program.empty() ? BuiltTool().string() : input.program.string();
    std::vector<const char*> argv = {program.c_str()};
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    argv.push_back(nullptr);
    ::execve(argv[0], const_cast<char* const*>(argv.data()),
             const_cast<char* const*>(environment.data()));
    ::_exit(127);
}

// A copy of the built tool with its packs beside it, inside home, for the other user, who may
// not be able to enter the build folder (a build under root's home).
std::filesystem::path ToolForOtherUser(const std::filesystem::path& home) {
    namespace fs = std::filesystem;
    const fs::path folder = home / "tool";
    const fs::path tool = folder / "varnholt-cli";
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    fs::permissions(folder,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec,
                    ignored);
    fs::copy_file(BuiltTool(), tool, fs::copy_options::overwrite_existing, ignored);
    for (const fs::directory_entry& item :
         fs::directory_iterator(BuiltTool().parent_path(), ignored)) {
        if (item.path().extension() == ".rcc") {
            fs::copy_file(item.path(), folder / item.path().filename(),
                          fs::copy_options::overwrite_existing, ignored);
        }
    }
    return tool;
}

}  // namespace

std::filesystem::path BuiltTool() {
    return VARNHOLT_CLI_PATH;
}

StartedTool::StartedTool(const std::vector<std::string>& arguments,
                         const std::filesystem::path& home, const RunInput& input) {
    std::error_code ignored;
    std::filesystem::create_directories(home / "runtime", ignored);
    std::filesystem::permissions(home / "runtime", std::filesystem::perms::owner_all, ignored);
    RunInput run = input;
    if (run.asOtherUser && run.program.empty() && ::geteuid() == 0) {
        run.program = ToolForOtherUser(home);
    }
    Pipe in, out, err, secrets;
    ::signal(SIGPIPE, SIG_IGN);
    child_ = ::fork();
    if (child_ == 0) {
        StartChild(arguments, home, run, in, out, err, secrets);
    }
    // While the parent holds a write end of its own, reading out or err never reaches its end, and
    // Finish would wait until its time limit.
    CloseIfOpen(in.read);
    CloseIfOpen(out.write);
    CloseIfOpen(err.write);
    CloseIfOpen(secrets.read);
    if (input.secrets) {
        // Small enough for the pipe's buffer, so it can be written at once.
        (void)!::write(secrets.write, input.secrets->data(), input.secrets->size());
    }
    CloseIfOpen(secrets.write);
    in_ = in.write;
    out_ = out.read;
    err_ = err.read;
}

StartedTool::~StartedTool() {
    if (child_ > 0) {
        static_cast<void>(Finish({}));
    }
}

RunResult StartedTool::Finish(const std::string& standardInput) {
    RunResult result;
    std::size_t sent = 0;
    if (standardInput.empty()) {
        CloseIfOpen(in_);
    }
    while (out_ >= 0 || err_ >= 0) {
        // poll skips an entry whose descriptor is negative, so closed streams can stay in the
        // array and the indexes stay fixed.
        pollfd watched[3] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}, {in_, POLLOUT, 0}};
        if (::poll(watched, 3, 20000) <= 0) {
            break;  // a tool that hangs fails the test instead of the run
        }
        if (in_ >= 0 && (watched[2].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
            const ssize_t written =
                ::write(in_, standardInput.data() + sent, standardInput.size() - sent);
            sent += written > 0 ? static_cast<std::size_t>(written) : 0;
            // A tool may exit without reading its input; SIGPIPE is ignored, so write returns -1
            // and the input is dropped while the outputs are still read.
            if (written < 0 || sent == standardInput.size()) {
                CloseIfOpen(in_);
            }
        }
        for (int i = 0; i < 2; ++i) {
            // A closed pipe with nothing left reports POLLHUP without POLLIN; the read then
            // returns 0, which closes the stream and lets the loop end.
            if ((watched[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
                continue;
            }
            char buffer[65536];
            const ssize_t got = ::read(watched[i].fd, buffer, sizeof buffer);
            int& descriptor = i == 0 ? out_ : err_;
            if (got <= 0) {
                CloseIfOpen(descriptor);
            } else {
                (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(got));
            }
        }
    }
    const bool hung = out_ >= 0 || err_ >= 0;
    CloseIfOpen(in_);
    CloseIfOpen(out_);
    CloseIfOpen(err_);
    if (hung) {
        ::kill(child_, SIGKILL);
    }
    int status = 0;
    // A run that was killed or ended by a signal keeps the -1 of RunResult, so it matches no
    // expected status.
    if (::waitpid(child_, &status, 0) == child_ && WIFEXITED(status) && !hung) {
        result.status = WEXITSTATUS(status);
    }
    child_ = -1;
    return result;
}

RunResult RunTool(const std::vector<std::string>& arguments, const std::filesystem::path& home,
                  const RunInput& input) {
    StartedTool tool(arguments, home, input);
    return tool.Finish(input.standardInput);
}

RunResult RunWithPasswords(std::vector<std::string> arguments, const std::filesystem::path& home,
                           const std::string& secrets, const std::string& input) {
    RunInput run;
    run.standardInput = input;
    // Empty secrets mean no option at all, so the tool looks for a terminal and finds none; to
    // hand over an empty password, a caller passes a single line feed.
    if (!secrets.empty()) {
        arguments.push_back("--password-fd");
        arguments.push_back("3");
        run.secrets = secrets;
    }
    return RunTool(arguments, home, run);
}

}  // namespace cli_test
