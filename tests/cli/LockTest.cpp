// SPDX-License-Identifier: GPL-3.0-or-later
// The safe's lock held by another process, and lock files that are not the user's own.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "CliRunner.h"
#include "SafeFiles.h"

namespace cli_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Runs the tool's commands against a safe while a forked child holds an flock on the file next to
// it, and checks exit status, messages, elapsed time and what the safe holds afterwards. The child
// and the test talk over two pipes: one reports that the lock is taken, the other tells the child
// to end. A test therefore writes the safe, starts the holder, confirms Held() and only then runs
// the tool. The parameterised tests plant the lock file themselves, with a chosen owner and mode,
// before the holder opens it.
const std::vector<SampleEntry> kOne = {{0, u"", {u"Mail", u"joe", u"pw1"}}};
const SampleEntry kAdded{0, u"", {u"Added", u"a", u"a"}};

RunInput WithInput(std::string text) {
    RunInput run;
    run.standardInput = std::move(text);
    return run;
}

// Another process that holds an exclusive lock on a file until it is let go.
class LockHolder final {
  public:
    // Returns only after the child has reported on its lock, so a tool started afterwards is sure
    // to meet it. On failure the object still exists, with Held() false, which is why the tests
    // assert it first.
    explicit LockHolder(const std::filesystem::path& lock) {
        int ready[2] = {-1, -1};
        int release[2] = {-1, -1};
        // O_CLOEXEC keeps the pipe ends out of programs started later. One that inherited the
        // write end of release would hold back the end-of-file the child waits for.
        if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(release, O_CLOEXEC) != 0) {
            return;
        }
        child_ = ::fork();
        // The child closes its own copy of release[1]; with that open, its read below could never
        // see end-of-file.
        if (child_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            const int file = ::open(lock.c_str(), O_RDWR | O_CREAT | O_NONBLOCK, 0600);
            // Without LOCK_NB, flock waits for its turn. The answer is 'n' if the open or the lock
            // fails.
            const char held = file >= 0 && ::flock(file, LOCK_EX) == 0 ? 'y' : 'n';
            (void)!::write(ready[1], &held, 1);
            // Nobody writes to this pipe, so the read blocks until the parent closes its end.
            // Exiting then drops the lock, and _exit skips the exit handlers copied from the test
            // process.
            char ignored = 0;
            (void)!::read(release[0], &ignored, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char held = 'n';
        // The parent has closed its copy of ready[1], so a child that dies early gives a read of 0
        // and not a hang. After a failed fork nothing is read.
        held_ = child_ > 0 && ::read(ready[0], &held, 1) == 1 && held == 'y';
        ::close(ready[0]);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    ~LockHolder() { Release(); }

    [[nodiscard]] bool Held() const { return held_; }
    // Lets the lock go and waits for the process's end.
    void Release() {
        // The pipe must be closed before waitpid, as the child ends only on its end-of-file.
        // Resetting both members to -1 lets a test call this and the destructor call it again.
        if (release_ >= 0) {
            ::close(release_);
            release_ = -1;
        }
        // The guard also covers a failed fork: waitpid(-1) would wait for any child of the test
        // process.
        if (child_ > 0) {
            int status = 0;
            ::waitpid(child_, &status, 0);
            child_ = -1;
        }
    }

  private:
    pid_t child_ = -1;
    int release_ = -1;
    bool held_ = false;
};

class LockTest : public ::testing::Test {
  protected:
    [[nodiscard]] std::filesystem::path Safe() const { return space / "safe.vlt"; }
    [[nodiscard]] std::filesystem::path Lock() const { return space / "safe.vlt.lock"; }
    // The three input lines are the values of kAdded in order; further options go after the type.
    [[nodiscard]] RunResult Add(const std::vector<std::string>& more = {}) const {
        std::vector<std::string> arguments = {"add", Safe().string(), "--type", "Login"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return RunTool(arguments, space.home(), WithInput("Added\na\na\n"));
    }

    Workspace space;
};

TEST_F(LockTest, AWriteWaitingForAnotherProcessSaysSoAndGivesUpWithStatus4) {
    WriteSafe(Safe(), kOne, u"");
    LockHolder other(Lock());
    ASSERT_TRUE(other.Held());
    const auto start = std::chrono::steady_clock::now();
    const RunResult run = Add({"--wait", "2"});
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(run.status, 4) << run.err;
    EXPECT_THAT(run.err, HasSubstr("Waiting for the lock on " + Lock().string()));
    EXPECT_THAT(run.err, HasSubstr(Lock().string() + ": another writer held the lock for 2 s"));
    // The lower bound shows that the tool used its full 2 s; the upper one leaves room for a slow
    // machine.
    EXPECT_GE(waited, std::chrono::seconds(2));
    EXPECT_LT(waited, std::chrono::seconds(20));
    other.Release();
    EXPECT_THAT(LoadSafe(Safe()).entries, ElementsAre(kOne[0]));
}

TEST_F(LockTest, AWriteGoesOnOnceTheOtherProcessLetsGo) {
    WriteSafe(Safe(), kOne, u"");
    LockHolder other(Lock());
    ASSERT_TRUE(other.Held());
    // The main thread is blocked in Add() meanwhile, so another thread has to let go. No --wait is
    // given, so the tool's default wait must outlast the rest of the 1.5 s.
    std::thread letGo([&other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        other.Release();
    });
    const RunResult run = Add();
    // Joined before other goes out of scope, since its destructor touches the same unsynchronised
    // members.
    letGo.join();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("Waiting for the lock on " + Lock().string()));
    EXPECT_THAT(LoadSafe(Safe()).entries, ElementsAre(kOne[0], kAdded));
}

TEST_F(LockTest, AFreeLockGivesNoWaitingNotice) {
    WriteSafe(Safe(), kOne, u"");
    const RunResult run = Add({"--wait", "0"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.err, Not(HasSubstr("Waiting")));
}

TEST_F(LockTest, AWaitTakesOnlyANumberOfSeconds) {
    WriteSafe(Safe(), kOne, u"");
    for (const char* value : {"soon", "-1", ""}) {
        const RunResult run = Add({"--wait", value});
        EXPECT_EQ(run.status, 1) << value;
        EXPECT_THAT(run.err, HasSubstr("--wait needs a number of seconds")) << value;
    }
    const RunResult reading = RunTool({"ls", Safe().string(), "--wait", "1"}, space.home());
    EXPECT_EQ(reading.status, 1);
    EXPECT_THAT(reading.err, HasSubstr("unknown option --wait for ls"));
}

// A lock file planted in a shared folder, held by its planter, stops the write at once with a
// message naming it, instead of waiting for ever.
struct PlantedLock {
    // Also becomes the end of the test's name, where GoogleTest takes only letters, digits and
    // underscores.
    const char* name;
    mode_t mode;
    bool otherOwner;  // given to another user (needs root)
};

class PlantedLockFile : public LockTest, public ::testing::WithParamInterface<PlantedLock> {};

TEST_P(PlantedLockFile, StopsTheWriteAtOnceNamingIt) {
    if (GetParam().otherOwner && ::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a file to another user";
    }
    const std::filesystem::path shared = space / "shared";
    ASSERT_TRUE(std::filesystem::create_directory(shared));
    // Set by chmod because the umask trims the mode of a new folder; the same holds for the fchmod
    // below.
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const std::filesystem::path safe = shared / "t.vlt";
    const std::filesystem::path lock = shared / "t.vlt.lock";
    const int planted = ::open(lock.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(planted, 0);
    ASSERT_EQ(::fchmod(planted, GetParam().mode), 0);
    if (GetParam().otherOwner) {
        ASSERT_EQ(::fchown(planted, kOtherUser, kOtherUser), 0);
    }
    ::close(planted);
    LockHolder planter(lock);
    ASSERT_TRUE(planter.Held());
    const std::string refused =
        lock.string() + ": the lock file is not a regular file of your own with mode 0600";
    // A new safe there, then a change of one made before the lock file was planted.
    auto start = std::chrono::steady_clock::now();
    const RunResult made =
        RunWithPasswords({"new", safe.string(), "--strong"}, space.home(), "secret\n");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(made.status, 4) << made.err;
    EXPECT_THAT(made.err, HasSubstr(refused));
    EXPECT_FALSE(std::filesystem::exists(safe));
    // Has to follow the check above, which expects that the refused "new" left no file.
    WriteSafe(safe, kOne, u"");
    start = std::chrono::steady_clock::now();
    const RunResult added = RunTool({"add", safe.string(), "--type", "Login"}, space.home(),
                                    WithInput("Added\na\na\n"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(added.status, 4) << added.err;
    EXPECT_THAT(added.err, HasSubstr(refused));
    EXPECT_THAT(LoadSafe(safe).entries, ElementsAre(kOne[0]));
}

// The first case has both a foreign owner and an open mode, the second only the owner wrong, the
// third only the mode.
INSTANTIATE_TEST_SUITE_P(Plants, PlantedLockFile,
                         ::testing::Values(PlantedLock{"AnotherUsersOpenToAll", 0666, true},
                                           PlantedLock{"AnotherUsersOwnerOnly", 0600, true},
                                           PlantedLock{"OwnOpenToAll", 0666, false}),
                         [](const ::testing::TestParamInfo<PlantedLock>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace cli_test
