// SPDX-License-Identifier: GPL-3.0-or-later
// Two runs of the tool on one safe at once, and a safe put back in a weaker form.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "CliRunner.h"
#include "SafeFiles.h"

namespace cli_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Both entries are Logins, whose values run title, user, password. The edits below name field 2,
// counted from 1, so "joe" and "jo" are the values that change.
const std::vector<SampleEntry> kTwo = {
    {0, u"", {u"Mail", u"joe", u"pw1"}},
    {0, u"", {u"Forum", u"jo", u"pw2"}},
};

RunInput WithInput(std::string text) {
    RunInput run;
    run.standardInput = std::move(text);
    return run;
}

// These lines are read through descriptor 3 when the arguments hold --password-fd 3. The tests
// give new the password on two lines and the commands that open a safe one line.
RunInput WithSecrets(std::string lines) {
    RunInput run;
    run.secrets = std::move(lines);
    return run;
}

class ConcurrencyTest : public ::testing::Test {
  protected:
    [[nodiscard]] std::string Safe() const { return (space / "safe.vlt").string(); }
    // Starts a changing command, which opens the safe and then waits for its standard input;
    // returns once the opening has left its backup copy.
    [[nodiscard]] std::unique_ptr<StartedTool> StartWaiting(const std::vector<std::string>& args) {
        auto tool = std::make_unique<StartedTool>(args, space.home());
        // Polls for at most 1000 times 10 ms, about ten seconds, and stops at the first file it
        // sees. The backup folder must therefore be empty at the call: a copy left by an earlier
        // run would end the wait before this tool has opened anything.
        for (int i = 0; i < 1000 && FilesIn(space.Backups()).empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // An ASSERT macro returns without a value and so cannot stand in a function that returns
        // one. The failure is recorded and the caller still gets the tool.
        EXPECT_FALSE(FilesIn(space.Backups()).empty()) << "the first run did not open the safe";
        return tool;
    }

    Workspace space;
};

TEST_F(ConcurrencyTest, AnAddWhileAnotherWaitsLosesNeither) {
    WriteSafe(Safe(), kTwo, u"");
    const std::unique_ptr<StartedTool> first = StartWaiting({"add", Safe(), "--type", "Login"});
    // The second run starts and ends while the first holds what it read before, so the file on
    // disk gains an entry the first has not seen.
    const RunResult second =
        RunTool({"add", Safe(), "--type", "Login"}, space.home(), WithInput("Second\nb\nb\n"));
    ASSERT_EQ(second.status, 0) << second.err;
    const RunResult firstDone = first->Finish("First\na\na\n");
    ASSERT_EQ(firstDone.status, 0) << firstDone.err;
    // The order is pinned too: "First" stands before "Second" although it was written later.
    EXPECT_THAT(LoadSafe(Safe()).entries,
                ElementsAre(kTwo[0], kTwo[1], SampleEntry{0, u"", {u"First", u"a", u"a"}},
                            SampleEntry{0, u"", {u"Second", u"b", u"b"}}));
}

TEST_F(ConcurrencyTest, EditsOfTwoEntriesAreBothKept) {
    WriteSafe(Safe(), kTwo, u"");
    const std::unique_ptr<StartedTool> first =
        StartWaiting({"edit", Safe(), "Mail", "--field", "2"});
    ASSERT_EQ(
        RunTool({"edit", Safe(), "Forum", "--field", "2"}, space.home(), WithInput("forum-user\n"))
            .status,
        0);
    // The first run read "jo" for Forum before the other run changed it. Writing its own list back
    // whole would undo "forum-user", so the check below passes only if it takes the other change
    // over.
    const RunResult firstDone = first->Finish("mail-user\n");
    ASSERT_EQ(firstDone.status, 0) << firstDone.err;
    EXPECT_THAT(LoadSafe(Safe()).entries,
                ElementsAre(SampleEntry{0, u"", {u"Mail", u"mail-user", u"pw1"}},
                            SampleEntry{0, u"", {u"Forum", u"forum-user", u"pw2"}}));
}

TEST_F(ConcurrencyTest, EditsOfOneEntryAreRefusedWithStatusFourAndWriteNothing) {
    WriteSafe(Safe(), kTwo, u"");
    const std::unique_ptr<StartedTool> first =
        StartWaiting({"edit", Safe(), "Mail", "--field", "2"});
    ASSERT_EQ(RunTool({"edit", Safe(), "Mail", "--field", "2"}, space.home(), WithInput("theirs\n"))
                  .status,
              0);
    // Taken after the second run has written and before the first gets its input, so the
    // comparison at the end shows that the refused run left every byte alone.
    const std::vector<std::uint8_t> theirs = BytesOf(Safe());
    const RunResult firstDone = first->Finish("ours\n");
    EXPECT_EQ(firstDone.status, 4);
    EXPECT_THAT(firstDone.err, HasSubstr("changed since it was read"));
    EXPECT_EQ(BytesOf(Safe()), theirs);
}

TEST_F(ConcurrencyTest, AWeakerFileInPlaceOfAStrongSafeEndsWithStatusFive) {
    // The safe has to be made by the tool itself: this run leaves the record of a strong form that
    // the later refusal refers to as "was strong".
    ASSERT_EQ(RunTool({"new", Safe(), "--password-fd", "3"}, space.home(), WithSecrets("pw\npw\n"))
                  .status,
              0);
    // Someone puts a legacy safe with their own entry in its place.
    WriteSafe(Safe(), kTwo, u"planted");
    // The password is the right one for the planted file, so the refusal comes from the file's
    // form and not from a failed opening.
    const RunResult refused =
        RunTool({"ls", Safe(), "--password-fd", "3"}, space.home(), WithSecrets("planted\n"));
    EXPECT_EQ(refused.status, 5);
    EXPECT_EQ(refused.err, "varnholt-cli: " + Safe() +
                               ": the file is in a weaker form than before (JWCC, was strong); "
                               "nothing done (--accept-weaker-form opens it)\n");
    EXPECT_THAT(refused.out, IsEmpty());
    const RunResult accepted = RunTool({"ls", Safe(), "--password-fd", "3", "--accept-weaker-form"},
                                       space.home(), WithSecrets("planted\n"));
    EXPECT_EQ(accepted.status, 0) << accepted.err;
    EXPECT_THAT(accepted.out, HasSubstr("Forum"));
    // The same command as the refused one, run after the accepted one: the consent counts for a
    // single run.
    EXPECT_EQ(RunTool({"ls", Safe(), "--password-fd", "3"}, space.home(), WithSecrets("planted\n"))
                  .status,
              5)
        << "opening it once does not lower the record";
    struct stat info {};
    // The mask 0777 drops the file type bits that st_mode also carries, leaving the permissions to
    // compare.
    ASSERT_EQ(::stat((space / "config/TOLVANIX/Varnholt.conf").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600U) << "the settings name the safes";
}

TEST_F(ConcurrencyTest, APlainFileSwappedInWhileAnAddWaitsIsNotMergedWithoutConsent) {
    for (const bool accept : {false, true}) {
        // On the first pass there is nothing to remove, which std::filesystem::remove reports by
        // returning false, not by throwing. On the second it clears away the safe of the first
        // pass.
        std::filesystem::remove(Safe());
        ASSERT_EQ(
            RunTool({"new", Safe(), "--password-fd", "3"}, space.home(), WithSecrets("pw\npw\n"))
                .status,
            0);
        std::vector<std::string> add = {"add", Safe(), "--type", "Login", "--password-fd", "3"};
        if (accept) {
            add.emplace_back("--accept-weaker-form");
        }
        // Both passes share one workspace, so the folder may already hold copies here. The wait
        // below looks for a change in their number, where StartWaiting looks for the first file.
        const std::size_t copies = FilesIn(space.Backups()).size();
        StartedTool waiting(add, space.home(), WithSecrets("pw\n"));
        // The opening has left its backup copy: the tool now waits for its input.
        for (int i = 0; i < 1000 && FilesIn(space.Backups()).size() == copies; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // The number changes as soon as the copy's name appears, which does not show that the
        // opening is over. The pause leaves time for that before the file is swapped.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // A plain safe with someone else's entries is renamed over the strong one.
        WriteSafe(Safe(), kTwo, u"");
        const std::vector<std::uint8_t> planted = BytesOf(Safe());
        const RunResult done = waiting.Finish("First\na\na\n");
        if (!accept) {
            EXPECT_EQ(done.status, 5);
            EXPECT_EQ(done.err,
                      "varnholt-cli: " + Safe() +
                          ": was replaced since it was read by a file in a weaker form (JWNN, the "
                          "safe is strong); nothing merged or written, the file is unchanged "
                          "(--accept-weaker-form merges it)\n");
            EXPECT_EQ(BytesOf(Safe()), planted);
        } else {
            EXPECT_EQ(done.status, 0) << done.err;
            // After consent the result still has the strong form and opens with the first safe's
            // password: the entries of the plain file move into the strong safe, not the other way
            // round.
            EXPECT_EQ(MagicOf(Safe()), "VLTS");
            EXPECT_THAT(LoadSafe(Safe(), u"pw").entries,
                        ::testing::UnorderedElementsAre(
                            kTwo[0], kTwo[1], SampleEntry{0, u"", {u"First", u"a", u"a"}}));
        }
    }
}

TEST_F(ConcurrencyTest, AConvertToTheLegacyFormIsNoDowngradeAttack) {
    ASSERT_EQ(RunTool({"new", Safe(), "--password-fd", "3"}, space.home(), WithSecrets("pw\npw\n"))
                  .status,
              0);
    ASSERT_EQ(RunTool({"convert", Safe(), "--legacy", "--password-fd", "3"}, space.home(),
                      WithSecrets("pw\n"))
                  .status,
              0);
    // Makes sure that the file really is in the legacy form; without this, a listing that succeeds
    // would show nothing about downgrades. The listing then needs no --accept-weaker-form, because
    // the tool made the change itself.
    EXPECT_EQ(MagicOf(Safe()), "JWCC");
    const RunResult listed =
        RunTool({"ls", Safe(), "--password-fd", "3"}, space.home(), WithSecrets("pw\n"));
    EXPECT_EQ(listed.status, 0) << listed.err;
}

}  // namespace
}  // namespace cli_test
