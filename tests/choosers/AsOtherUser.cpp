// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/choosers/AsOtherUser.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {
namespace {

namespace fs = std::filesystem;

// The traditional id of "nobody".
constexpr uid_t kNobody = 65534;

// Mode 0755: others may list and enter the folder but not write to it.
constexpr fs::perms kOpenFolder = fs::perms::owner_all | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read |
                                  fs::perms::others_exec;

// A folder of the copy that only the other user may enter.
bool OwnFolder(const fs::path& folder) {
    std::error_code error;
    fs::create_directory(folder, error);
    fs::permissions(folder, fs::perms::owner_all, error);
    // Giving a folder away needs root, so an ordinary user gets false here.
    return !error && ::chown(folder.c_str(), kNobody, kNobody) == 0;
}

// The copy of this program with the packs beside it; false when it cannot be made.
bool CopyProgram(const fs::path& folder, const fs::path& program) {
    std::error_code error;
    // mkdtemp makes the folder with mode 0700, which would keep the other user from reaching the
    // program.
    fs::permissions(folder, kOpenFolder, error);
    fs::copy_file("/proc/self/exe", program, error);
    const fs::path built = QCoreApplication::applicationDirPath().toStdString();
    for (const fs::directory_entry& item : fs::directory_iterator(built, error)) {
        if (item.path().extension() == ".rcc") {
            fs::copy_file(item.path(), folder / item.path().filename(), error);
        }
    }
    // The child needs a home and a runtime folder of its own, since those of the calling user may
    // be closed to it.
    return !error && OwnFolder(folder / "home") && OwnFolder(folder / "runtime");
}

// Leaves through execve or _exit, so the forked copy of the test program never returns into the
// test or runs its exit handlers.
[[noreturn]] void StartAsOtherUser(const fs::path& folder, const std::string& program,
                                   const std::string& filter, int output) {
    ::dup2(output, 1);
    ::dup2(output, 2);
    // The groups first: once the user id is gone, they can no longer be changed.
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
        ::_exit(126);
    }
    // These strings must live until execve, as the vectors hold bare pointers into them.
    const std::string home = "HOME=" + (folder / "home").string();
    const std::string runtime = "XDG_RUNTIME_DIR=" + (folder / "runtime").string();
    // This replaces the whole environment, so nothing set for the calling user reaches the child.
    const std::vector<const char*> environment = {
        home.c_str(), runtime.c_str(), "QT_QPA_PLATFORM=offscreen", "LANG=C.UTF-8", nullptr};
    const std::vector<const char*> argv = {program.c_str(), filter.c_str(), nullptr};
    ::execve(argv[0], const_cast<char* const*>(argv.data()),
             const_cast<char* const*>(environment.data()));
    ::_exit(127);
}

}  // namespace

// Must be called from inside a running test, whose name becomes the filter. It blocks until the
// child has ended.
bool RunCurrentTestAsOtherUser() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter =
        std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    // mkdtemp writes the final name over the six X characters, so the string must be modifiable.
    std::string pattern = (fs::temp_directory_path() / "varnholt-other-user-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        return false;
    }
    const fs::path folder = pattern;
    const std::string program = (folder / "program").string();
    bool passed = false;
    int ends[2];
    // Both pipe ends close on exec; the child keeps just the copies that dup2 placed on its
    // standard output and error.
    if (CopyProgram(folder, program) && ::pipe2(ends, O_CLOEXEC) == 0) {
        const pid_t child = ::fork();
        if (child == 0) {
            StartAsOtherUser(folder, program, filter, ends[1]);
        }
        ::close(ends[1]);
        std::string output;
        char buffer[4096];
        ssize_t got = 0;
        // The pipe is read to its end before waiting, since a child with more output than the pipe
        // holds would otherwise block forever. The end comes only because the parent has closed
        // its own writing end.
        while ((got = ::read(ends[0], buffer, sizeof buffer)) > 0) {
            output.append(buffer, static_cast<std::size_t>(got));
        }
        ::close(ends[0]);
        int status = 0;
        // An exit status of 0 is not enough: gtest also exits with 0 when the test was skipped or
        // the filter matched nothing, so the summary must name one passed test.
        passed = child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
                 WEXITSTATUS(status) == 0 &&
                 output.find("[  PASSED  ] 1 test.") != std::string::npos;
        if (!passed) {
            ADD_FAILURE() << "the run as another user gave:\n" << output;
        }
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return passed;
}

}  // namespace testing_support
