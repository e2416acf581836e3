// SPDX-License-Identifier: GPL-3.0-or-later
// Passwords typed on a terminal: the tool asks on the controlling terminal, turns the echo off
// while the password is typed and on again afterwards, and names the file with its controls
// escaped.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "CliRunner.h"
#include "SafeFiles.h"

namespace cli_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Reads what the terminal shows until text appears or the terminal closes (20 s at most).
std::string ReadUntil(int master, const std::string& text, std::string& seen) {
    // Text already in seen, also from an earlier call, returns at once without reading. An empty
    // text reads on until the terminal closes or stays quiet. The time limit starts anew with each
    // poll.
    while (text.empty() || seen.find(text) == std::string::npos) {
        pollfd watched = {master, POLLIN, 0};
        if (::poll(&watched, 1, 20000) <= 0) {
            break;
        }
        char buffer[4096];
        const ssize_t got = ::read(master, buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        seen.append(buffer, static_cast<std::size_t>(got));
    }
    return seen;
}

// The tool run on a new pseudo terminal as its controlling terminal, standard output and error
// on a pipe.
struct TerminalRun {
    pid_t child = -1;
    int master = -1;
    // The test keeps this end open, so it can still read the terminal's settings after the tool
    // has ended.
    int slave = -1;
    int output = -1;  // the read end of the pipe
};

// Returns void because ASSERT macros need it; callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
// when it fails.
void StartOnTerminal(const Workspace& space, const std::string& path, TerminalRun& run) {
    ASSERT_EQ(::openpty(&run.master, &run.slave, nullptr, nullptr, nullptr), 0);
    // The child needs the name, not the descriptor: only a fresh open after setsid can make this
    // its controlling terminal.
    char slaveName[256] = {};
    ASSERT_EQ(::ttyname_r(run.slave, slaveName, sizeof slaveName), 0);
    int output[2];
    ASSERT_EQ(::pipe(output), 0);
    run.child = ::fork();
    if (run.child == 0) {
        ::setsid();
        ::close(run.master);
        ::close(run.slave);
        const int terminal = ::open(slaveName, O_RDWR);  // becomes the controlling terminal
        // With input from /dev/null and both outputs on the pipe, a prompt seen on the master can
        // only have been written to the terminal itself.
        const int nothing = ::open("/dev/null", O_RDWR);
        ::dup2(nothing, 0);
        ::dup2(output[1], 1);
        ::dup2(output[1], 2);
        (void)terminal;
        // The tool gets these two variables and nothing else from the test's environment. The
        // strings must live until execve, since the arrays point into them.
        const std::string home = "HOME=" + space.home().string();
        const std::string config = "XDG_CONFIG_HOME=" + (space / "config").string();
        const std::string tool = BuiltTool().string();
        // If execve fails, the child ends with 127, which the tests' status checks catch.
        const char* argv[] = {tool.c_str(), "ls", path.c_str(), nullptr};
        const char* environment[] = {home.c_str(), config.c_str(), nullptr};
        ::execve(argv[0], const_cast<char* const*>(argv), const_cast<char* const*>(environment));
        ::_exit(127);
    }
    ::close(output[1]);
    run.output = output[0];
}

TEST(TerminalTest, PasswordIsReadWithoutEchoAndTheEchoComesBack) {
    Workspace space;
    const std::string path = (space / "safe.vlt").string();
    WriteSafe(path, {{0, u"", {u"Mail", u"joe", u"pw"}}}, u"Typed-Secret-42");
    TerminalRun run;
    ASSERT_NO_FATAL_FAILURE(StartOnTerminal(space, path, run));
    std::string shown;
    // Typing has to wait for the prompt: input sent while the echo is still on would be shown.
    ReadUntil(run.master, "Password for " + path + ": ", shown);
    ASSERT_THAT(shown, HasSubstr("Password for " + path + ": "));
    struct termios whileAsking {};
    // The settings belong to the terminal and not to a descriptor, so the test sees the tool's
    // change through its own end.
    ASSERT_EQ(::tcgetattr(run.slave, &whileAsking), 0);
    EXPECT_EQ(whileAsking.c_lflag & ECHO, 0U);
    const std::string typed = "Typed-Secret-42\n";
    ASSERT_EQ(::write(run.master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    int status = 0;
    // Waiting before reading the pipe works because the short listing fits in its buffer and the
    // tool never blocks on it.
    ASSERT_EQ(::waitpid(run.child, &status, 0), run.child);
    ReadUntil(run.master, "\n", shown);
    // Looks for only a part of the password, so that a partial echo is caught too.
    EXPECT_THAT(shown, Not(HasSubstr("Typed-Secret")));
    struct termios afterwards {};
    ASSERT_EQ(::tcgetattr(run.slave, &afterwards), 0);
    EXPECT_NE(afterwards.c_lflag & ECHO, 0U);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::string listed(256, '\0');
    // The tool has ended, so one read gets all of this short output. Standard error shares the
    // pipe, and the exact comparison below also rules out any message.
    const ssize_t got = ::read(run.output, listed.data(), listed.size());
    listed.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    EXPECT_EQ(listed, "1\tLogin\t-\tMail\n");
    ::close(run.output);
    ::close(run.master);
    ::close(run.slave);
}

TEST(TerminalTest, ThePromptShowsControlsInTheSafesNameAsEscapes) {
    Workspace space;
    // Mixes an escape sequence, a bell, an override that takes three bytes in UTF-8, and a lone
    // 0x9b that is not valid UTF-8.
    const std::string path = (space / "a\x1b]0;x\a\u202e\x9b.vlt").string();
    WriteSafe(path, {{0, u"", {u"Mail", u"joe", u"pw"}}}, u"pw");
    TerminalRun run;
    ASSERT_NO_FATAL_FAILURE(StartOnTerminal(space, path, run));
    const std::string escaped = (space / "a\\x1b]0;x\\x07\\u202e\\x9b.vlt").string();
    std::string shown;
    ReadUntil(run.master, "Password for " + escaped + ": ", shown);
    EXPECT_THAT(shown, HasSubstr("Password for " + escaped + ": "));
    EXPECT_EQ(shown.find_first_of("\x1b\a\x9b"), std::string::npos) << shown;
    // Searched as a whole, since find_first_of would match its single bytes.
    EXPECT_THAT(shown, Not(HasSubstr("\u202e")));
    const std::string typed = "pw\n";
    ASSERT_EQ(::write(run.master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    int status = 0;
    ASSERT_EQ(::waitpid(run.child, &status, 0), run.child);
    // Success shows that the escapes are for display only: the file was opened by its raw name.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ::close(run.output);
    ::close(run.master);
    ::close(run.slave);
}

}  // namespace
}  // namespace cli_test
