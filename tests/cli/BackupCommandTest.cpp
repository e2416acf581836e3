// SPDX-License-Identifier: GPL-3.0-or-later
#include <gmock/gmock.h>

#include <gtest/gtest.h>
#include <algorithm>

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "CliRunner.h"
#include "SafeFiles.h"

namespace {

using cli_test::MagicOf;
using cli_test::RunResult;
using cli_test::TextOf;
using cli_test::Workspace;
using cli_test::WriteText;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::SizeIs;

// Runs the command line tool against safes in a workspace of its own and checks the copies it
// leaves, through exit codes, printed text and the files themselves. Run starts the tool once, Add
// changes a safe and so creates a copy, and Listed turns the text listing into names that the
// tests compare or hand to restore. The safes, the settings and the backup folder share one
// workspace, so each run builds on what the runs before it left.
class BackupCommandTest : public ::testing::Test {
  protected:
    // Passwords go in secrets, one per line in the order they are asked for; the lines for an
    // entry's fields go in input. Both are empty by default because listing, pruning and restoring
    // copies need neither.
    RunResult Run(std::vector<std::string> arguments, const std::string& secrets = {},
                  const std::string& input = {}) {
        return cli_test::RunWithPasswords(std::move(arguments), space.home(), secrets, input);
    }
    std::string Path(const std::string& name) const { return (space / name).string(); }
    // The names the text listing gives, in its order.
    std::vector<std::string> Listed(const std::string& safe) {
        // Listing leaves no copy behind, so a test may call this at any point without changing the
        // counts it checks.
        const RunResult listed = Run({"backups", safe});
        // ASSERT can't be used in a function that returns a value, so a failed run is reported
        // here and the names are still collected from its output.
        EXPECT_EQ(listed.status, 0) << listed.err;
        std::vector<std::string> names;
        std::size_t start = 0;
        // Each pass takes one line and moves start past its newline, so output that ends in a
        // newline adds no empty name. Empty output gives an empty list.
        while (start < listed.out.size()) {
            const std::size_t end = listed.out.find('\n', start);
            const std::string line = listed.out.substr(start, end - start);
            // The name is the first column: from "01012001-010101.vlt\t..." only
            // "01012001-010101.vlt" is kept.
            names.push_back(line.substr(0, line.find('\t')));
            start = end + 1;
        }
        return names;
    }
    // Adds an entry through the tool, which leaves a copy of the safe as it was before (its save
    // would copy the same bytes again, which are kept once).
    void Add(const std::string& safe, const std::string& title) {
        // The three input lines are the fields of a Login entry: the title, then "u" and "p". The
        // safe's password has to be "pw", as this helper always sends that one.
        const RunResult added = Run({"add", safe, "--type", "Login"}, "pw\n", title + "\nu\np\n");
        ASSERT_EQ(added.status, 0) << added.err;
    }

    // The framework builds a new fixture for each test, so the backup folder starts without
    // copies.
    Workspace space;
};

TEST_F(BackupCommandTest, ListsTheCopiesOfOneSafeNewestFirstThenThoseOfUnknownSafes) {
    ASSERT_EQ(Run({"new", Path("a.vlt"), "--strong"}, "pw\n").status, 0);
    ASSERT_EQ(Run({"new", Path("b.vlt"), "--strong"}, "pw\n").status, 0);
    Add(Path("a.vlt"), "one");
    Add(Path("b.vlt"), "two");
    const std::vector<std::string> copiesOfA = Listed(Path("a.vlt"));
    // One copy and not two: creating a safe leaves none, since there were no earlier bytes to
    // keep.
    EXPECT_THAT(copiesOfA, SizeIs(1));
    EXPECT_THAT(Listed(Path("b.vlt")), SizeIs(1));
    // A copy made by an older version has no index line.
    WriteText(space.Backups() / "01012001-010101.vlt", "JWNN");
    const RunResult listed = Run({"backups", Path("a.vlt")});
    EXPECT_THAT(listed.out, HasSubstr("01012001-010101.vlt\t"));
    // The form is read from the file itself: its whole content is the four characters JWNN.
    // Without an index line nothing ties it to a safe, so it is marked as unknown.
    EXPECT_THAT(listed.out, HasSubstr("\tJWNN\tunknown safe\n"));
    // A copy that belongs to the safe ends its line after the form, without the remark about an
    // unknown safe.
    EXPECT_THAT(listed.out, HasSubstr("\tVLTS\n"));
    const RunResult json = Run({"backups", Path("a.vlt"), "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_THAT(json.out, HasSubstr("\"name\": \"" + copiesOfA.front() + "\", \"time\": \""));
    EXPECT_THAT(json.out, HasSubstr("\"form\": \"JWNN\", \"knownSafe\": false"));
    // Listing needs no password and makes no copy.
    EXPECT_THAT(Listed(Path("a.vlt")), SizeIs(2));
}

TEST_F(BackupCommandTest, EachChangingRunLeavesOneCopyOfTheBytesItFound) {
    ASSERT_EQ(Run({"new", Path("a.vlt"), "--strong"}, "pw\n").status, 0);
    for (const char* title : {"one", "two", "three"}) {
        Add(Path("a.vlt"), title);
    }
    const std::vector<std::string> copies = Listed(Path("a.vlt"));
    // Later lines index into the list up to 2, so the test must stop here if the count is wrong.
    ASSERT_THAT(copies, SizeIs(3));
    // That the first differs from the second and the second from the third doesn't show that the
    // first and third differ, so each pair is compared.
    EXPECT_NE(cli_test::BytesOf(space.Backups() / copies[0]),
              cli_test::BytesOf(space.Backups() / copies[1]));
    EXPECT_NE(cli_test::BytesOf(space.Backups() / copies[1]),
              cli_test::BytesOf(space.Backups() / copies[2]));
    EXPECT_NE(cli_test::BytesOf(space.Backups() / copies[0]),
              cli_test::BytesOf(space.Backups() / copies[2]));
    // Each line of the index carries the digest of its copy.
    const std::string index = TextOf(space.Backups() / "index");
    // One line for each add; creating the safe wrote none.
    EXPECT_EQ(std::count(index.begin(), index.end(), '\n'), 3);
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the index begins with that word.
    EXPECT_EQ(index.rfind("copy2\t", 0), 0U);
}

TEST_F(BackupCommandTest, ADamagedIndexLineIsReportedAndTheRestListed) {
    ASSERT_EQ(Run({"new", Path("a.vlt"), "--strong"}, "pw\n").status, 0);
    Add(Path("a.vlt"), "one");
    WriteText(space.Backups() / "index", TextOf(space.Backups() / "index") + "copy\tnonsense\n");
    // This add runs with the damaged line already in the index, so it also shows that new copies
    // are still recorded behind it.
    Add(Path("a.vlt"), "two");
    const RunResult listed = Run({"backups", Path("a.vlt")});
    // A damaged line costs a message on the error output, not the exit code, so the listing stays
    // usable.
    EXPECT_EQ(listed.status, 0);
    EXPECT_THAT(listed.err, HasSubstr("index: line 2 skipped"));
    EXPECT_THAT(Listed(Path("a.vlt")), SizeIs(2));
}

TEST_F(BackupCommandTest, RestoreWritesACopyOfThatSafeToANewPrivateFileOnly) {
    ASSERT_EQ(Run({"new", Path("a.vlt"), "--strong"}, "pw\n").status, 0);
    ASSERT_EQ(Run({"new", Path("b.vlt"), "--strong"}, "pw\n").status, 0);
    Add(Path("a.vlt"), "one");
    Add(Path("a.vlt"), "two");
    Add(Path("b.vlt"), "other");
    // The oldest copy of a was made before "one" was added.
    const std::string oldest = Listed(Path("a.vlt")).back();
    // No password is given: restore writes the copy out in the form it has, and only reading it
    // below takes the safe's password.
    const RunResult restored = Run({"restore", Path("a.vlt"), oldest, "-o", Path("r.vlt")});
    ASSERT_EQ(restored.status, 0) << restored.err;
    // The word struct is needed because the function stat has the same name and hides the type.
    struct stat status {};
    ASSERT_EQ(::stat(Path("r.vlt").c_str(), &status), 0);
    // The mask drops the bits for the file type. What is left, 0600, lets only the owner read and
    // write.
    EXPECT_EQ(status.st_mode & 0777, 0600U);
    const RunResult shown = Run({"ls", Path("r.vlt")}, "pw\n");
    EXPECT_EQ(shown.status, 0) << shown.err;
    // Nothing is listed because this copy holds the safe from before its first entry.
    EXPECT_EQ(shown.out, "");
    // The same command succeeded a moment ago. Only the target file is new, and it has its own
    // exit code, 4, unlike the 1 for a wrong copy or missing option.
    EXPECT_EQ(Run({"restore", Path("a.vlt"), oldest, "-o", Path("r.vlt")}).status, 4)
        << "never replaces a file";
    const std::string ofB = Listed(Path("b.vlt")).front();
    EXPECT_EQ(Run({"restore", Path("a.vlt"), ofB, "-o", Path("x.vlt")}).status, 1)
        << "a copy of another safe";
    // A name that leads out of the backup folder is refused, although a file may well exist there.
    EXPECT_EQ(Run({"restore", Path("a.vlt"), "../a.vlt", "-o", Path("x.vlt")}).status, 1);
    // The index does lie in the backup folder but is not a copy, so being a file there is not
    // enough.
    EXPECT_EQ(Run({"restore", Path("a.vlt"), "index", "-o", Path("x.vlt")}).status, 1);
    EXPECT_EQ(Run({"restore", Path("a.vlt"), oldest}).status, 1) << "-o is needed";
    // Three refused runs named this file as their target; none of them may leave even an empty
    // one.
    EXPECT_FALSE(std::filesystem::exists(Path("x.vlt")));
}

TEST_F(BackupCommandTest, PruneAndPruneWeakTouchOnlyThatSafesCopies) {
    ASSERT_EQ(Run({"new", Path("a.vlt"), "--legacy"}, "pw\n").status, 0);
    ASSERT_EQ(Run({"new", Path("b.vlt"), "--legacy"}, "pw\n").status, 0);
    Add(Path("a.vlt"), "one");
    Add(Path("b.vlt"), "two");
    ASSERT_EQ(MagicOf(Path("a.vlt")), "JWCC");
    // Pruning weak copies is refused while the safe itself is still in the legacy form, and the
    // count of 4 further down shows that nothing was removed.
    EXPECT_EQ(Run({"backups", Path("a.vlt"), "--prune-weak"}).status, 1)
        << "a legacy safe keeps its legacy copies";
    // Converting changes the safe, so it also leaves a copy, and that copy still has the legacy
    // form.
    ASSERT_EQ(Run({"convert", Path("a.vlt"), "--strong"}, "pw\n").status, 0);
    Add(Path("a.vlt"), "three");
    Add(Path("a.vlt"), "four");
    // A legacy copy from the add, one from the move (its save copies the same bytes), two strong.
    ASSERT_THAT(Listed(Path("a.vlt")), SizeIs(4));
    const RunResult weak = Run({"backups", Path("a.vlt"), "--prune-weak"});
    EXPECT_EQ(weak.status, 0) << weak.err;
    // The report goes to the error output. The two removed are the copies from the first add and
    // from the conversion.
    EXPECT_THAT(weak.err, HasSubstr("2 backup copies removed"));
    const std::vector<std::string> strong = Listed(Path("a.vlt"));
    EXPECT_THAT(strong, SizeIs(2));
    EXPECT_EQ(Run({"backups", Path("a.vlt"), "--prune", "1"}).status, 0);
    // Of the two strong copies the newest must stay, so the name is compared and not just the
    // count.
    EXPECT_THAT(Listed(Path("a.vlt")), ElementsAre(strong.front()));
    // The other safe's copy is a legacy one and would fall to both kinds of pruning if they
    // reached beyond the safe they were given.
    EXPECT_THAT(Listed(Path("b.vlt")), SizeIs(1));
    // Keeping 0 copies is refused, so this option can't be used to remove the last one.
    EXPECT_EQ(Run({"backups", Path("a.vlt"), "--prune", "0"}).status, 1);
    EXPECT_EQ(Run({"backups", Path("a.vlt"), "--prune", "1", "--json"}).status, 1);
}

TEST_F(BackupCommandTest, TheRetentionSettingKeepsTheNewestCopiesOfEachSafe) {
    std::filesystem::create_directories(space / "config/TOLVANIX");
    // The setting must be in place before the first add, as the limit is applied while the copies
    // are made.
    WriteText(space / "config/TOLVANIX/Varnholt.conf", "[Config]\nbackupKeep=3\n");
    ASSERT_EQ(Run({"new", Path("a.vlt"), "--strong"}, "pw\n").status, 0);
    ASSERT_EQ(Run({"new", Path("b.vlt"), "--strong"}, "pw\n").status, 0);
    // This copy is made before those of the other safe. A limit counted over both safes would have
    // 5 copies, keep 3 and drop this one first.
    Add(Path("b.vlt"), "b");
    for (const char* title : {"1", "2", "3", "4"}) {
        Add(Path("a.vlt"), title);
    }
    // Four adds make four copies, and the limit of 3 removes the oldest.
    EXPECT_THAT(Listed(Path("a.vlt")), SizeIs(3));
    EXPECT_THAT(Listed(Path("b.vlt")), SizeIs(1));
    const RunResult listed = Run({"ls", Path("a.vlt")}, "pw\n");
    // The limit touches only the copies: the safe itself still holds its four entries.
    EXPECT_EQ(listed.out, "1\tLogin\t-\t1\n2\tLogin\t-\t2\n3\tLogin\t-\t3\n4\tLogin\t-\t4\n");
}

// The stored number of copies to keep, as the tool reads it: the program's reading, so a value
// that is not a number above 0 keeps every copy.
struct RetentionCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique in the table.
    const char* name;
    // Kept as text and written to the settings file unchanged, so that a value that is no number
    // can be tried too.
    const char* stored;
    std::size_t copies;  // of a safe with four entries added, each adding one copy
};

// Takes the workspace and helpers from the fixture above and adds one row of the table to each
// run.
class RetentionSetting : public BackupCommandTest,
                         public ::testing::WithParamInterface<RetentionCase> {};

TEST_P(RetentionSetting, KeepsTheNewestCopiesOnlyForANumberAboveZero) {
    std::filesystem::create_directories(space / "config/TOLVANIX");
    WriteText(space / "config/TOLVANIX/Varnholt.conf",
              std::string("[Config]\nbackupKeep=") + GetParam().stored + "\n");
    ASSERT_EQ(Run({"new", Path("a.vlt"), "--strong"}, "pw\n").status, 0);
    // The save's copy of the bytes that the opening copied is that same copy.
    for (const char* title : {"1", "2", "3", "4"}) {
        Add(Path("a.vlt"), title);
    }
    // Four adds make four copies. A stored 3 leaves 3, while 0, -3 and abc set no limit and leave
    // 4.
    EXPECT_THAT(Listed(Path("a.vlt")), SizeIs(GetParam().copies));
}

INSTANTIATE_TEST_SUITE_P(Table, RetentionSetting,
                         ::testing::Values(RetentionCase{"three", "3", 3},
                                           RetentionCase{"zero", "0", 4},
                                           RetentionCase{"negative", "-3", 4},
                                           RetentionCase{"not_a_number", "abc", 4}),
                         [](const ::testing::TestParamInfo<RetentionCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(BackupCommandTest, MergeAppendsWhatOnlyAConflictCopyHoldsThenMovesTheCopyToTheBackups) {
    ASSERT_EQ(Run({"new", Path("a.vlt"), "--strong"}, "pw\n").status, 0);
    Add(Path("a.vlt"), "one");
    Add(Path("a.vlt"), "two");
    // The name marks this file as a conflict copy of a.vlt. That decides whether a merge moves it
    // to the backups; a safe with an ordinary name stays where it is.
    const std::string other = Path("a.sync-conflict-20231221-133005-ABCDE27.vlt");
    // Copied after two adds, so both files share "one" and "two". The next two adds make them
    // differ: "three" is only in the copy, "four" only in the safe.
    std::filesystem::copy_file(Path("a.vlt"), other);
    Add(other, "three");
    Add(Path("a.vlt"), "four");
    // Read after the last change to the conflict copy and before the merge, as the file is gone
    // from its place afterwards.
    const auto before = cli_test::BytesOf(other);
    // The same password opens both: one line.
    const RunResult merged = Run({"merge", Path("a.vlt"), other, "--json"}, "pw\n");
    ASSERT_EQ(merged.status, 0) << merged.err;
    EXPECT_THAT(merged.out, HasSubstr("\"otherForm\": \"strong\""));
    // The safe holds three entries of its own and the new one goes behind them, so "three" gets
    // position 4, after "four".
    EXPECT_THAT(merged.out, HasSubstr("\"position\": 4, \"title\": \"three\""));
    EXPECT_THAT(merged.out, HasSubstr("\"entries\": 4, \"movedToBackup\": \""));
    EXPECT_EQ(Run({"ls", Path("a.vlt")}, "pw\n").out,
              "1\tLogin\t-\tone\n2\tLogin\t-\ttwo\n3\tLogin\t-\tfour\n4\tLogin\t-\tthree\n");
    EXPECT_FALSE(std::filesystem::exists(other));
    // The newest copy of the safe is the conflict copy, whole.
    const std::string newest = Listed(Path("a.vlt")).front();
    // The name reported must be the one the listing gives, so that it can be passed on to restore.
    EXPECT_THAT(merged.out, HasSubstr("\"movedToBackup\": \"" + newest + "\"}"));
    EXPECT_EQ(cli_test::BytesOf(space.Backups() / newest), before);
}

TEST_F(BackupCommandTest, APlainConflictCopyIsMergedOnlyWithConsent) {
    ASSERT_EQ(Run({"new", Path("a.vlt"), "--strong"}, "pw\n").status, 0);
    Add(Path("a.vlt"), "one");
    const std::string copy = Path("a.sync-conflict-20231221-133005-ABCDE27.vlt");
    cli_test::WriteSafe(copy, {{0, u"", {u"planted", u"u", u"p"}}}, u"");
    // Bytes are compared and not entries, so even saving the safe again without a change would be
    // noticed.
    const auto safeBefore = cli_test::BytesOf(Path("a.vlt"));
    const RunResult refused = Run({"merge", Path("a.vlt"), copy}, "pw\n");
    // Exit code 5 stands for this refusal alone in these tests; a wrong password gives 2 and a
    // missing file 3.
    EXPECT_EQ(refused.status, 5);
    // The whole message is compared, since it must name the file, both forms and the option that
    // allows the merge.
    EXPECT_EQ(refused.err, "varnholt-cli: " + copy +
                               ": is in a weaker form (JWNN) than the safe (strong); nothing taken "
                               "(--accept-weaker-form takes its entries)\n");
    EXPECT_EQ(cli_test::BytesOf(Path("a.vlt")), safeBefore);
    EXPECT_TRUE(std::filesystem::exists(copy)) << "the copy stays where it is";
    // The same command with the option added. The refused run left both files as they were, so
    // nothing has to be set up again.
    const RunResult merged = Run({"merge", Path("a.vlt"), copy, "--accept-weaker-form"}, "pw\n");
    ASSERT_EQ(merged.status, 0) << merged.err;
    EXPECT_EQ(Run({"ls", Path("a.vlt")}, "pw\n").out, "1\tLogin\t-\tone\n2\tLogin\t-\tplanted\n");
    EXPECT_FALSE(std::filesystem::exists(copy));
}

TEST_F(BackupCommandTest, MergeAsksForTheOthersPasswordWhenTheSafesDoesNotOpenIt) {
    ASSERT_EQ(Run({"new", Path("a.vlt"), "--strong"}, "pw\n").status, 0);
    ASSERT_EQ(Run({"new", Path("b.vlt"), "--legacy"}, "other\n").status, 0);
    const RunResult added =
        Run({"add", Path("b.vlt"), "--type", "Login"}, "other\n", "legacy\nu\np\n");
    ASSERT_EQ(added.status, 0) << added.err;
    // The first line opens the safe but not the other file, so a second password is asked for.
    // That one is wrong as well, and the run ends with 2.
    const RunResult wrong = Run({"merge", Path("a.vlt"), Path("b.vlt")}, "pw\nnope\n");
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(Run({"ls", Path("a.vlt")}, "pw\n").out, "") << "nothing written";
    // The legacy safe is weaker than the strong one: taken only with --accept-weaker-form.
    const RunResult refused = Run({"merge", Path("a.vlt"), Path("b.vlt")}, "pw\nother\n");
    EXPECT_EQ(refused.status, 5);
    EXPECT_THAT(refused.err, HasSubstr("is in a weaker form (JWCC) than the safe (strong); nothing "
                                       "taken (--accept-weaker-form takes its entries)"));
    EXPECT_EQ(Run({"ls", Path("a.vlt")}, "pw\n").out, "") << "nothing written";
    const RunResult merged =
        Run({"merge", Path("a.vlt"), Path("b.vlt"), "--accept-weaker-form"}, "pw\nother\n");
    ASSERT_EQ(merged.status, 0) << merged.err;
    // The option allows the merge but doesn't silence it: the weaker form is still named on the
    // error output.
    EXPECT_THAT(merged.err, HasSubstr("weaker form (JWCC)"));
    EXPECT_EQ(Run({"ls", Path("a.vlt")}, "pw\n").out, "1\tLogin\t-\tlegacy\n");
    // Entries from a legacy file must not pull the safe down to that file's form.
    EXPECT_EQ(MagicOf(Path("a.vlt")), "VLTS") << "the safe keeps its strong form";
    EXPECT_TRUE(std::filesystem::exists(Path("b.vlt"))) << "a safe that is no conflict copy stays";
    // The other safe is still there, so the merge can be repeated. Its one entry is already in the
    // safe, which counts as success with 0 taken and no duplicate.
    const RunResult again =
        Run({"merge", Path("a.vlt"), Path("b.vlt"), "--accept-weaker-form"}, "pw\nother\n");
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, "taken 0 entries from " + Path("b.vlt") + "; the safe holds 1\n");
    // A file that doesn't exist has its own exit code, 3.
    EXPECT_EQ(Run({"merge", Path("a.vlt"), Path("missing.vlt")}, "pw\n").status, 3);
}

}  // namespace
