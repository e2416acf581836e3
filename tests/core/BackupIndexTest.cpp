// SPDX-License-Identifier: GPL-3.0-or-later
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "safe/files/BackupCopies.h"
#include "safe/files/BackupIndex.h"
#include "safe/files/SafeStream.h"

namespace {

using safe::BackupCopy;
using safe::BackupRecord;
using safe::SafeStream;
using testing::AllOf;
using testing::ElementsAre;
using testing::Field;
using testing::IsEmpty;
using testing_support::TempFolder;

// Exercises the backup index from its text format up to the files on disk. ParseBackupIndex and
// IndexLine are first checked on plain strings; the fixture tests then set a clock, write a safe
// in a temporary folder, have SafeStream copy it, and compare the index lines with what the
// listing, pruning and removal functions report. A copy belongs to a safe through the canonical
// path in its index line, and listings run from newest to oldest. The clock has to be set before a
// copy is made, since the copy's name and indexed time come from it.
void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Gives an empty string when the file cannot be opened, so a comparison with expected contents
// then fails instead of throwing.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The older line: tag, copy name, form, time and safe path, parted by tabs. The name says 01:30:05
// where the time field says 13:30:05, because names use a twelve-hour clock and only the time
// field tells the two halves of the day apart.
const std::string kGood = "copy\t21122003-013005.vlt\tVLTS\t2003-12-21 13:30:05\t/home/a/s.vlt\n";
// Has the one shape the parser takes: 64 hex digits in lower case. The table below derives its bad
// digests from this length and case.
const std::string kDigest = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
// The newer line has its own tag and puts the digest before the path, so the path is the last
// field in both kinds of line.
const std::string kWithDigest =
    "copy2\t21122003-013006.vlt\tVLTS\t2003-12-21 13:30:06\t" + kDigest + "\t/home/a/s.vlt\n";

// One index text and what must come out of it. Records and skipped lines are listed apart, so a
// single row can show that a bad line does not take its good neighbours with it. Line numbers
// count from 1.
struct IndexCase {
    const char* label;
    std::string text;
    std::vector<std::string> names;     // the records read, in order
    std::vector<std::size_t> badLines;  // the lines skipped
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// IndexCase. A failing row is then reported by its label and not as raw bytes.
void PrintTo(const IndexCase& row, std::ostream* out) {
    *out << row.label;
}

class IndexParseTest : public testing::TestWithParam<IndexCase> {};

// Collects the names and line numbers first and compares whole lists, which checks the order and
// catches surplus entries as well as absent ones. Every skipped line must also come with a reason.
TEST_P(IndexParseTest, ReadsGoodLinesAndSkipsOthersNamingThem) {
    const safe::IndexContents contents = safe::ParseBackupIndex(GetParam().text);
    std::vector<std::string> names;
    for (const BackupRecord& record : contents.records) {
        names.push_back(record.name);
    }
    std::vector<std::size_t> lines;
    for (const safe::IndexProblem& problem : contents.problems) {
        lines.push_back(problem.line);
        EXPECT_FALSE(problem.reason.empty());
    }
    EXPECT_EQ(names, GetParam().names);
    EXPECT_EQ(lines, GetParam().badLines);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, IndexParseTest,
    testing::Values(
        IndexCase{"empty", "", {}, {}}, IndexCase{"one", kGood, {"21122003-013005.vlt"}, {}},
        IndexCase{"blank lines", "\n" + kGood + "\n", {"21122003-013005.vlt"}, {}},
        IndexCase{
            "cut short", kGood + "copy\t21122003-013006.vlt\tVLTS", {"21122003-013005.vlt"}, {2}},
        IndexCase{"foreign tag", "other\tthing\n" + kGood, {"21122003-013005.vlt"}, {1}},
        IndexCase{"future version", "copy3\t21122003-013005.vlt\tVLTS\tx\ty\tz\n", {}, {1}},
        IndexCase{"with a digest",
                  kWithDigest + kGood,
                  {"21122003-013006.vlt", "21122003-013005.vlt"},
                  {}},
        IndexCase{"digest line without its digest",
                  "copy2\t21122003-013005.vlt\tVLTS\t2003-12-21 13:30:05\t/a\n",
                  {},
                  {1}},
        IndexCase{"digest in an old line",
                  "copy\t21122003-013005.vlt\tVLTS\t2003-12-21 13:30:05\t" + kDigest + "\t/a\n",
                  {},
                  {1}},
        IndexCase{"digest in capitals",
                  "copy2\t21122003-013005.vlt\tVLTS\t2003-12-21 13:30:05\t" + std::string(64, 'A') +
                      "\t/a\n",
                  {},
                  {1}},
        IndexCase{"digest too short",
                  "copy2\t21122003-013005.vlt\tVLTS\t2003-12-21 13:30:05\t" + kDigest.substr(1) +
                      "\t/a\n",
                  {},
                  {1}},
        IndexCase{"binary", std::string("\x01\x02\xff\n", 4) + kGood, {"21122003-013005.vlt"}, {1}},
        IndexCase{"too few fields", "copy\t21122003-013005.vlt\tVLTS\n", {}, {1}},
        IndexCase{"too many fields",
                  "copy\t21122003-013005.vlt\tVLTS\t2003-12-21 13:30:05\t/a\tb\n",
                  {},
                  {1}},
        IndexCase{"name climbing out",
                  "copy\t../../21122003-013005.vlt\tVLTS\t2003-12-21 13:30:05\t/a\n",
                  {},
                  {1}},
        IndexCase{"name not a copy's", "copy\tnotes.txt\tVLTS\t2003-12-21 13:30:05\t/a\n", {}, {1}},
        IndexCase{
            "bad form", "copy\t21122003-013005.vlt\tvlts\t2003-12-21 13:30:05\t/a\n", {}, {1}},
        IndexCase{"bad time", "copy\t21122003-013005.vlt\tVLTS\t21.12.2003 13:30\t/a\n", {}, {1}},
        IndexCase{
            "relative path", "copy\t21122003-013005.vlt\tVLTS\t2003-12-21 13:30:05\ta\n", {}, {1}},
        IndexCase{
            "bad escape", "copy\t21122003-013005.vlt\tVLTS\t2003-12-21 13:30:05\t/a\\q\n", {}, {1}},
        IndexCase{"line too long",
                  "copy\t21122003-013005.vlt\tVLTS\t2003-12-21 13:30:05\t/" +
                      std::string(10000, 'a') + "\n" + kGood,
                  {"21122003-013005.vlt"},
                  {1}},
        IndexCase{"unknown form kept",
                  "copy\t21122003-013005-2.vlt\t?\t2003-12-21 13:30:05\t/a\n",
                  {"21122003-013005-2.vlt"},
                  {}}));

TEST(IndexLineTest, APathWithTabsLineBreaksAndBackslashesComesBackWhole) {
    const BackupRecord record{
        "21122003-013005.vlt", "/home/a/we\tird\nna\\me\r.vlt", "JWCC", "2003-12-21 13:30:05", {}};
    const std::string line = safe::IndexLine(record);
    // The first line break must also be the last character. If the one inside the path were
    // written raw, it would be found earlier and the record would fall apart into two lines.
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    const safe::IndexContents contents = safe::ParseBackupIndex(line);
    ASSERT_THAT(contents.problems, IsEmpty());
    // Stops the test here when there is no record, since the lines below index the first element.
    ASSERT_EQ(contents.records.size(), 1U);
    EXPECT_EQ(contents.records[0].safePath, record.safePath);
    EXPECT_EQ(contents.records[0].form, "JWCC");
    EXPECT_EQ(contents.records[0].time, record.time);
}

TEST(IndexLineTest, ALineWithADigestIsTaggedAndReadBackWithIt) {
    BackupRecord record{"21122003-013005.vlt", "/home/a/s.vlt", "VLTS", "2003-12-21 13:30:05",
                        kDigest};
    const std::string line = safe::IndexLine(record);
    // The presence of a digest alone picks the tag and the sixth field; the caller does not choose
    // a line version.
    EXPECT_EQ(line, "copy2\t21122003-013005.vlt\tVLTS\t2003-12-21 13:30:05\t" + kDigest +
                        "\t/home/a/s.vlt\n");
    safe::IndexContents contents = safe::ParseBackupIndex(line);
    ASSERT_EQ(contents.records.size(), 1U);
    EXPECT_EQ(contents.records[0].digest, kDigest);
    EXPECT_EQ(contents.records[0].safePath, record.safePath);
    // Without a digest the line is the older one, which older versions read.
    record.digest.clear();
    EXPECT_EQ(safe::IndexLine(record),
              "copy\t21122003-013005.vlt\tVLTS\t2003-12-21 13:30:05\t/home/a/s.vlt\n");
    contents = safe::ParseBackupIndex(kGood);
    ASSERT_EQ(contents.records.size(), 1U);
    // An older line is read without complaint, and its empty digest marks that the bytes of the
    // copy are not known.
    EXPECT_TRUE(contents.records[0].digest.empty());
}

// GoogleTest builds a new fixture for each test, so every test starts with its own folder and no
// index, and copies made in one test cannot show up in another.
class BackupIndexTest : public testing::Test {
  protected:
    // Writes a safe with these bytes and makes a backup copy of it at the time given.
    std::string Copy(const std::string& safeName, const std::string& bytes,
                     const safe::LocalTime& time) {
        // Replaces the earlier contents, so calling Copy again with the same name acts as saving
        // the safe anew.
        WriteText(folder_ / safeName, bytes);
        // Must come before the copy is made: the name and the indexed time are taken from this
        // clock.
        folder_.SetTime(time);
        std::string made;
        // The result is 1 also when an identical copy already exists and its name is handed back,
        // and when the index line could not be written. EXPECT is used because GoogleTest's ASSERT
        // macros need a function that returns void.
        EXPECT_EQ(SafeStream::MakeBackupCopy(folder_ / safeName, folder_.environment(), &made), 1);
        return made;
    }
    // The index stores the canonical path, so tests must look up safes by it; the joined path may
    // be spelled differently.
    std::string PathOf(const std::string& safeName) const {
        return safe::CanonicalSafePath(folder_ / safeName);
    }
    // For tests whose index must be whole: any problem fails the test. Tests that damage the index
    // call ListBackupCopies themselves to look at the problems.
    std::vector<BackupCopy> Listed() {
        std::vector<safe::IndexProblem> problems;
        std::vector<BackupCopy> copies = safe::ListBackupCopies(folder_.Backups(), problems);
        EXPECT_THAT(problems, IsEmpty());
        return copies;
    }

    TempFolder folder_;
};

TEST_F(BackupIndexTest, EachCopyGetsALineWithItsSafeFormAndTimeInAPrivateIndex) {
    const std::string first = Copy("a.vlt", "VLTSxxxx", {2003, 12, 21, 13, 30, 5});
    // Twelve hours before the first copy although made after it. Both times give the stem
    // 21122003-013005, so this copy has to take the suffix "-2".
    const std::string second = Copy("a.vlt", "JWCCxxxx", {2003, 12, 21, 1, 30, 5});
    EXPECT_EQ(testing_support::ModeOf(safe::BackupIndexPath(folder_.Backups())), 0600U);
    const safe::IndexContents index = safe::ReadBackupIndex(folder_.Backups());
    ASSERT_THAT(index.problems, IsEmpty());
    ASSERT_EQ(index.records.size(), 2U);
    // Index lines stand in the order the copies were made, while the listing further down is
    // sorted by time. Here the two orders differ for the second copy: it was made last and is also
    // the oldest.
    EXPECT_EQ(index.records[0].name, first);
    EXPECT_EQ(index.records[0].form, "VLTS");
    EXPECT_EQ(index.records[0].time, "2003-12-21 13:30:05");
    EXPECT_EQ(index.records[1].name, "21122003-013005-2.vlt");
    EXPECT_EQ(index.records[1].form, "JWCC");
    EXPECT_EQ(index.records[1].time, "2003-12-21 01:30:05");
    EXPECT_EQ(index.records[1].safePath, PathOf("a.vlt"));
    EXPECT_EQ(second, index.records[1].name);
    // The listing tells morning from afternoon, which the names cannot.
    EXPECT_THAT(Listed(),
                ElementsAre(Field(&BackupCopy::name, first), Field(&BackupCopy::name, second)));
}

TEST_F(BackupIndexTest, AnIndexFoundReadableByTheGroupIsNarrowedToTheOwnerAndKeepsItsLines) {
    const std::string first = Copy("a.vlt", "VLTSxxxx", {2003, 12, 21, 13, 30, 5});
    const std::filesystem::path index = safe::BackupIndexPath(folder_.Backups());
    // As an older umask or a hand-made index leaves it.
    ASSERT_EQ(::chmod(index.c_str(), 0640), 0);
    // Makes sure the wider mode really took hold; otherwise the check for 0600 after the next copy
    // would prove nothing.
    ASSERT_EQ(testing_support::ModeOf(index), 0640U);
    const std::string second = Copy("a.vlt", "VLTSyyyy", {2003, 12, 21, 13, 30, 6});
    EXPECT_EQ(testing_support::ModeOf(index), 0600U);
    // Finding the first copy under its safe shows that narrowing the mode did not start a fresh
    // index.
    EXPECT_THAT(safe::CopiesOfSafe(Listed(), PathOf("a.vlt")),
                ElementsAre(Field(&BackupCopy::name, second), Field(&BackupCopy::name, first)));
}

TEST_F(BackupIndexTest, AMissingIndexListsEveryCopyAsAnUnknownSafe) {
    const std::string made = Copy("a.vlt", "JWNNxx", {2003, 12, 21, 13, 30, 5});
    // From here on the folder is the only source, so the listing has to find the copies by their
    // files and not by index lines.
    std::filesystem::remove(safe::BackupIndexPath(folder_.Backups()));
    const std::vector<BackupCopy> copies = Listed();
    ASSERT_EQ(copies.size(), 1U);
    EXPECT_EQ(copies[0].name, made);
    EXPECT_TRUE(copies[0].safePath.empty());
    // With the index gone, the form can only come from the first four bytes of the copy itself.
    EXPECT_EQ(copies[0].form, "JWNN");
    EXPECT_THAT(safe::CopiesOfSafe(copies, PathOf("a.vlt")), IsEmpty());
    // Nor is it a copy of an unnamed safe, whose path is empty too.
    EXPECT_THAT(safe::CopiesOfSafe(copies, ""), IsEmpty());
}

TEST_F(BackupIndexTest, ADamagedIndexLineIsSkippedAndTheOthersStillHold) {
    const std::string first = Copy("a.vlt", "VLTSxxxx", {2003, 12, 21, 13, 30, 5});
    const std::filesystem::path index = safe::BackupIndexPath(folder_.Backups());
    WriteText(index, ReadText(index) + "copy\tgarbage\n");
    const std::string second = Copy("a.vlt", "VLTSyyyy", {2003, 12, 21, 13, 30, 6});
    std::vector<safe::IndexProblem> problems;
    const std::vector<BackupCopy> copies = safe::ListBackupCopies(folder_.Backups(), problems);
    ASSERT_EQ(problems.size(), 1U);
    EXPECT_EQ(problems[0].line, 2U);
    EXPECT_THAT(safe::CopiesOfSafe(copies, PathOf("a.vlt")),
                ElementsAre(Field(&BackupCopy::name, second), Field(&BackupCopy::name, first)));
}

TEST_F(BackupIndexTest, AnIndexLinePlantedAsALinkIsNeverWrittenThrough) {
    // No copy is made in this test, so nothing else would create the folder that holds the link.
    std::filesystem::create_directory(folder_.Backups());
    WriteText(folder_ / "victim", "keep");
    std::filesystem::create_symlink(folder_ / "victim", safe::BackupIndexPath(folder_.Backups()));
    // The append has to fail, not replace the link or follow it. The victim's unchanged text is
    // the proof that nothing went through.
    EXPECT_FALSE(safe::AppendBackupRecord(
        folder_.Backups(), {"21122003-013005.vlt", "/a", "VLTS", "2003-12-21 13:30:05", {}}));
    EXPECT_EQ(ReadText(folder_ / "victim"), "keep");
}

TEST_F(BackupIndexTest, AFifoPlantedAsTheIndexFailsAtOnceAndTheCopyStays) {
    std::filesystem::create_directory(folder_.Backups());
    // An ordinary open of a FIFO waits for the other end. Nobody opens it here, so code that did
    // not guard against this would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(safe::BackupIndexPath(folder_.Backups()).c_str(), 0600), 0);
    // Copy expects success, so this also checks that an index that cannot be written does not make
    // the backup itself fail.
    const std::string made = Copy("a.vlt", "VLTSxx", {2003, 12, 21, 13, 30, 5});
    EXPECT_TRUE(std::filesystem::exists(folder_.Backups() / made));
    std::vector<safe::IndexProblem> problems;
    const std::vector<BackupCopy> copies = safe::ListBackupCopies(folder_.Backups(), problems);
    EXPECT_EQ(problems.size(), 1U) << "the index cannot be read";
    ASSERT_EQ(copies.size(), 1U);
    EXPECT_TRUE(copies[0].safePath.empty());
    // With the index unreadable, removal reports that no copy was removed, even for a name that is
    // in the folder.
    EXPECT_EQ(safe::RemoveBackupCopies(folder_.Backups(), {made}), 0U);
}

// Two real processes are used because a lock or a buffer within one process would not show whether
// appends from separate programs keep clear of each other.
TEST_F(BackupIndexTest, TwoProcessesAppendingAtOnceLoseNoLine) {
    std::filesystem::create_directory(folder_.Backups());
    constexpr int kLines = 300;
    std::vector<pid_t> children;
    for (int writer = 0; writer < 2; ++writer) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child must not return into GoogleTest. It reports through its exit status, and _exit
        // ends it without running the fixture's destructor, which belongs to the parent.
        if (child == 0) {
            bool all = true;
            for (int i = 0; i < kLines; ++i) {
                // A long path makes each line larger than a pipe's atomic write would cover.
                const std::string path = "/w" + std::to_string(writer) + "/" +
                                         std::string(3000, 'p') + std::to_string(i);
                // The append stands before "&& all" on purpose: after one failure the remaining
                // lines are still written, and the failure is remembered.
                all = safe::AppendBackupRecord(
                          folder_.Backups(),
                          {"21122003-013005.vlt", path, "VLTS", "2003-12-21 13:30:05", {}}) &&
                      all;
            }
            ::_exit(all ? 0 : 1);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        // Both writers must have ended before the index is read, or the count could be taken too
        // early.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The exit status means something only after a normal exit, so WIFEXITED is tested first;
        // a child killed by a signal counts as a failure.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const safe::IndexContents index = safe::ReadBackupIndex(folder_.Backups());
    EXPECT_THAT(index.problems, IsEmpty());
    // All 600 lines carry the same copy name, so the count also shows that reading does not merge
    // records of one name. Mixed or torn lines would appear as problems above.
    EXPECT_EQ(index.records.size(), 2U * kLines);
}

TEST_F(BackupIndexTest, RetentionKeepsTheNewestCopiesOfThatSafeOnly) {
    // An old copy of an unknown safe, made before copies were indexed.
    WriteText(folder_ / "old.vlt", "JWCCold");
    std::filesystem::create_directory(folder_.Backups());
    // Put there by hand, so it has no index line. It is the oldest copy in the folder and would be
    // the first to go if retention counted all copies together.
    WriteText(folder_.Backups() / "01012001-010101.vlt", "JWCCold");
    const std::string other1 = Copy("b.vlt", "VLTSb1", {2003, 12, 21, 9, 0, 0});
    const std::string other2 = Copy("b.vlt", "VLTSb2", {2003, 12, 21, 9, 0, 1});
    Copy("a.vlt", "VLTSa1", {2003, 12, 21, 10, 0, 0});
    Copy("a.vlt", "VLTSa2", {2003, 12, 21, 10, 0, 1});
    // Takes effect with the copies that follow. Four copies of a.vlt are made in all, and with two
    // kept only a3 and a4 remain.
    folder_.environment().backupRetention = 2;
    const std::string a3 = Copy("a.vlt", "VLTSa3", {2003, 12, 21, 10, 0, 2});
    const std::string a4 = Copy("a.vlt", "VLTSa4", {2003, 12, 21, 10, 0, 3});
    folder_.environment().backupRetention = 0;
    const std::vector<BackupCopy> copies = Listed();
    EXPECT_THAT(safe::CopiesOfSafe(copies, PathOf("a.vlt")),
                ElementsAre(Field(&BackupCopy::name, a4), Field(&BackupCopy::name, a3)));
    // Both copies of b.vlt are older than those of a.vlt, yet they stay, because the limit is
    // counted for each safe by itself.
    EXPECT_THAT(safe::CopiesOfSafe(copies, PathOf("b.vlt")),
                ElementsAre(Field(&BackupCopy::name, other2), Field(&BackupCopy::name, other1)));
    EXPECT_TRUE(std::filesystem::exists(folder_.Backups() / "01012001-010101.vlt"));
    // The index keeps no line of a removed copy, so a later copy of that name is not taken
    // for it.
    EXPECT_EQ(safe::ReadBackupIndex(folder_.Backups()).records.size(), 4U);
}

TEST_F(BackupIndexTest, PruningOnceAndPruningWeakCopiesTouchOneSafe) {
    const std::string weak1 = Copy("a.vlt", "JWCCa1", {2003, 12, 21, 10, 0, 0});
    const std::string plain = Copy("a.vlt", "JWNNa2", {2003, 12, 21, 10, 0, 1});
    const std::string strong1 = Copy("a.vlt", "VLTSa3", {2003, 12, 21, 10, 0, 2});
    const std::string strong2 = Copy("a.vlt", "VLTSa4", {2003, 12, 21, 10, 0, 3});
    const std::string otherWeak = Copy("b.vlt", "JWCCb1", {2003, 12, 21, 10, 0, 4});
    // A limit of 0 means no limit: nothing is removed, where a plain count would remove
    // everything.
    EXPECT_EQ(safe::PruneCopies(folder_.Backups(), PathOf("a.vlt"), 0), 0U);
    // JWCC and JWNN count as weak and VLTS does not. The order is again newest first, so the later
    // JWNN copy leads.
    EXPECT_THAT(safe::WeakCopiesOf(folder_.Backups(), PathOf("a.vlt")),
                ElementsAre(Field(&BackupCopy::name, plain), Field(&BackupCopy::name, weak1)));
    EXPECT_EQ(safe::PruneWeakCopies(folder_.Backups(), PathOf("a.vlt")), 2U);
    EXPECT_THAT(safe::CopiesOfSafe(Listed(), PathOf("a.vlt")),
                ElementsAre(Field(&BackupCopy::name, strong2), Field(&BackupCopy::name, strong1)));
    // Two copies are left by now, so keeping one removes exactly the older, strong1.
    EXPECT_EQ(safe::PruneCopies(folder_.Backups(), PathOf("a.vlt"), 1), 1U);
    EXPECT_THAT(safe::CopiesOfSafe(Listed(), PathOf("a.vlt")),
                ElementsAre(Field(&BackupCopy::name, strong2)));
    // The other safe's weak copy has outlived both kinds of pruning.
    EXPECT_THAT(safe::CopiesOfSafe(Listed(), PathOf("b.vlt")),
                ElementsAre(Field(&BackupCopy::name, otherWeak)));
}

TEST_F(BackupIndexTest, AMovedConflictCopyBecomesAnIndexedCopyOfTheSafeAndOnlyThenGoes) {
    WriteText(folder_ / "a.vlt", "VLTSsafe");
    const std::filesystem::path conflict = folder_ / "a.sync-conflict-20231221-133005-ABCDE27.vlt";
    WriteText(conflict, "JWCCconflict");
    std::string made;
    // The safe is named apart from the file being moved, so the copy is indexed under a.vlt and
    // not under the conflict file's own name.
    ASSERT_TRUE(
        SafeStream::MoveToBackupFolder(conflict, folder_ / "a.vlt", folder_.environment(), &made));
    EXPECT_FALSE(std::filesystem::exists(conflict));
    EXPECT_EQ(ReadText(folder_.Backups() / made), "JWCCconflict");
    // The form JWCC comes from the moved bytes; the safe itself begins with VLTS.
    EXPECT_THAT(
        safe::CopiesOfSafe(Listed(), PathOf("a.vlt")),
        ElementsAre(AllOf(Field(&BackupCopy::name, made), Field(&BackupCopy::form, "JWCC"))));
    // A link is not moved, and without a backup folder nothing goes.
    std::filesystem::create_symlink(folder_ / "a.vlt", conflict);
    EXPECT_FALSE(
        SafeStream::MoveToBackupFolder(conflict, folder_ / "a.vlt", folder_.environment()));
    // Removes the link and not its target. Without this step the next write would follow the link
    // and overwrite a.vlt.
    std::filesystem::remove(conflict);
    WriteText(conflict, "JWCCagain");
    EXPECT_FALSE(SafeStream::MoveToBackupFolder(conflict, folder_ / "a.vlt", {}));
    EXPECT_EQ(ReadText(conflict), "JWCCagain");
}

TEST_F(BackupIndexTest, RemovingNeverTouchesWhatIsNoCopy) {
    std::filesystem::create_directory(folder_.Backups());
    WriteText(folder_ / "victim", "keep");
    WriteText(folder_.Backups() / "notes.txt", "keep");
    std::filesystem::create_symlink(folder_ / "victim", folder_.Backups() / "01012001-010101.vlt");
    // Each name is refused on a different ground: the first is not a copy's name, the second leads
    // out of the folder, and the third has a proper name but is a link.
    EXPECT_EQ(safe::RemoveBackupCopies(folder_.Backups(),
                                       {"notes.txt", "../victim", "01012001-010101.vlt"}),
              0U);
    EXPECT_EQ(ReadText(folder_ / "victim"), "keep");
    EXPECT_TRUE(std::filesystem::exists(folder_.Backups() / "notes.txt"));
    // Asks about the link itself; exists would follow it and so answer for the victim.
    EXPECT_TRUE(std::filesystem::is_symlink(folder_.Backups() / "01012001-010101.vlt"));
}

TEST_F(BackupIndexTest, EachCopyIsIndexedWithTheDigestOfItsBytes) {
    const std::string made = Copy("a.vlt", "VLTSxxxx", {2003, 12, 21, 13, 30, 5});
    const std::vector<BackupCopy> copies = Listed();
    ASSERT_EQ(copies.size(), 1U);
    EXPECT_EQ(copies[0].digest, safe::DigestOfFile(folder_.Backups() / made));
    EXPECT_EQ(copies[0].digest.size(), 64U);
    EXPECT_NE(safe::DigestOfFile(folder_ / "a.vlt"), safe::DigestOfFile(folder_ / "missing"));
    // An empty digest stands for a file that could not be read, so callers must not treat two
    // empty digests as equal contents.
    EXPECT_TRUE(safe::DigestOfFile(folder_ / "missing").empty());
}

TEST_F(BackupIndexTest, TheSameBytesOfASafeAreCopiedOnce) {
    const std::string first = Copy("a.vlt", "VLTSxxxx", {2003, 12, 21, 13, 30, 5});
    const std::string again = Copy("a.vlt", "VLTSxxxx", {2003, 12, 21, 13, 31, 0});
    // The clock has moved on, but the match goes by safe and bytes, so the name of the existing
    // copy comes back and no second index line is written.
    EXPECT_EQ(again, first);
    EXPECT_EQ(safe::ReadBackupIndex(folder_.Backups()).records.size(), 1U);
    // Other bytes are another copy, and the first bytes again are still the first copy.
    const std::string changed = Copy("a.vlt", "VLTSyyyy", {2003, 12, 21, 13, 32, 0});
    EXPECT_NE(changed, first);
    // The match is not limited to the latest copy: the bytes changed in between, and the older
    // copy is still found.
    EXPECT_EQ(Copy("a.vlt", "VLTSxxxx", {2003, 12, 21, 13, 33, 0}), first);
    EXPECT_EQ(Listed().size(), 2U);
}

TEST_F(BackupIndexTest, TheSameBytesOfAnotherSafeGetACopyOfTheirOwn) {
    const std::string first = Copy("a.vlt", "VLTSxxxx", {2003, 12, 21, 13, 30, 5});
    const std::string other = Copy("b.vlt", "VLTSxxxx", {2003, 12, 21, 13, 30, 6});
    // Equal bytes are not enough. Sharing one copy would leave b.vlt without a copy listed under
    // its own path.
    EXPECT_NE(other, first);
    EXPECT_THAT(safe::CopiesOfSafe(Listed(), PathOf("b.vlt")),
                ElementsAre(Field(&BackupCopy::name, other)));
}

TEST_F(BackupIndexTest, ACopyChangedSinceItWasMadeIsNoMatch) {
    const std::string first = Copy("a.vlt", "VLTSxxxx", {2003, 12, 21, 13, 30, 5});
    // The index still holds the digest of the old bytes, so a match on the index line alone would
    // name a copy that no longer has them.
    WriteText(folder_.Backups() / first, "VLTSzzzz");
    const std::string again = Copy("a.vlt", "VLTSxxxx", {2003, 12, 21, 13, 31, 0});
    EXPECT_NE(again, first);
    EXPECT_EQ(ReadText(folder_.Backups() / again), "VLTSxxxx");
}

TEST_F(BackupIndexTest, ACopyIndexedByAnOlderLineWithoutADigestIsNoMatch) {
    const std::string first = Copy("a.vlt", "VLTSxxxx", {2003, 12, 21, 13, 30, 5});
    const std::filesystem::path index = safe::BackupIndexPath(folder_.Backups());
    // Replaces the whole index with an older line for the same copy, as if it had been indexed
    // before digests were kept.
    WriteText(index, "copy\t" + first + "\tVLTS\t2003-12-21 13:30:05\t" + PathOf("a.vlt") + "\n");
    const std::string again = Copy("a.vlt", "VLTSxxxx", {2003, 12, 21, 13, 31, 0});
    EXPECT_NE(again, first);
    const std::vector<BackupCopy> mine = safe::CopiesOfSafe(Listed(), PathOf("a.vlt"));
    ASSERT_EQ(mine.size(), 2U);
    // Newest first, so index 1 is the copy from 13:30:05 with the older line and index 0 the one
    // just made.
    EXPECT_TRUE(mine[1].digest.empty());
    EXPECT_FALSE(mine[0].digest.empty());
}

TEST_F(BackupIndexTest, AConflictCopyWithBytesAlreadyCopiedIsMovedWithoutASecondCopy) {
    const std::string first = Copy("a.vlt", "VLTSxxxx", {2003, 12, 21, 13, 30, 5});
    const std::filesystem::path conflict = folder_ / "a.sync-conflict-20031221-133100.vlt";
    WriteText(conflict, "VLTSxxxx");
    std::string moved;
    EXPECT_TRUE(
        SafeStream::MoveToBackupFolder(conflict, folder_ / "a.vlt", folder_.environment(), &moved));
    // The caller gets the name of the copy that already holds these bytes. The conflict file still
    // goes, since nothing is lost with it.
    EXPECT_EQ(moved, first);
    EXPECT_FALSE(std::filesystem::exists(conflict));
    EXPECT_EQ(Listed().size(), 1U);
}

}  // namespace
