// SPDX-License-Identifier: GPL-3.0-or-later
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ostream>
#include <string>
#include <vector>

#include "FileSizeLimit.h"
#include "TempFolder.h"
#include "safe/files/BackupEnvironment.h"
#include "safe/files/SafeStream.h"

namespace {

using safe::SafeStream;
using testing::ElementsAre;
using testing::IsEmpty;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;
using Bytes = std::vector<std::uint8_t>;

// Checks how safe::SafeStream reads, writes and backs up a file inside a temporary folder, and how
// names of backup copies are made and recognised. The folder's environment supplies the clock and
// the documents folder, so a copy's name is known in advance. Opening an existing file copies it
// first; written bytes reach the target only at Commit, so the writing tests go through OpenWrite,
// Write and then Commit or Close. Results are judged from the disk as well as from return values:
// contents, modes and folder listings, where a leftover temporary file would show up.
struct NameCase {
    // Filled in the order year, month, day, hour, minute, second: {2003, 12, 21, 13, 30, 5}
    // becomes 21122003 for the date and 013005 for the time.
    safe::LocalTime time;
    const char* expected;
};

// GoogleTest finds this by the argument's type when it prints a parameter. Without it the struct
// would be shown as raw bytes, including a pointer that can change from run to run.
void PrintTo(const NameCase& row, std::ostream* out) {
    *out << row.expected;
}

class BackupNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(BackupNameTest, UsesDayMonthYearAndTheTwelveHourClock) {
    EXPECT_EQ(safe::BackupFileName(GetParam().time), GetParam().expected);
}

// Hours 0 and 12 are both written as 12, so 0:15 and 12:15 of one day give the same name,
// 21122003-121500.vlt. The name alone can't keep such copies apart; the tests of numbered suffixes
// below cover that clash.
INSTANTIATE_TEST_SUITE_P(Times, BackupNameTest,
                         testing::Values(NameCase{{2003, 12, 21, 13, 30, 5}, "21122003-013005.vlt"},
                                         NameCase{{2003, 12, 21, 0, 15, 0}, "21122003-121500.vlt"},
                                         NameCase{{2003, 12, 21, 12, 15, 0}, "21122003-121500.vlt"},
                                         NameCase{{2024, 1, 2, 23, 59, 59}, "02012024-115959.vlt"},
                                         NameCase{{1999, 9, 9, 1, 2, 3}, "09091999-010203.vlt"}));

class SafeStreamTest : public testing::Test {
  protected:
    // GoogleTest builds a new fixture object for each test, so files, copies and a changed clock
    // never carry over from one test to the next.
    TempFolder folder_;
};

TEST_F(SafeStreamTest, OpeningAMissingFileForReadingFailsAndMakesNoCopy) {
    SafeStream stream(folder_.environment());
    EXPECT_EQ(stream.OpenRead(folder_ / "missing.vlt"), -1);
    EXPECT_EQ(stream.mode(), SafeStream::kReading);
    EXPECT_TRUE(stream.path().empty());
    // Holds whether the backup folder is missing altogether or merely lacks this name.
    EXPECT_FALSE(std::filesystem::exists(folder_.Backups() / "21122003-013005.vlt"));
}

TEST_F(SafeStreamTest, ReadingCopiesTheFileFirstWithPrivateModes) {
    const Bytes content = {'J', 'W', 'N', 'N', 'a', 0};
    WriteBytes(folder_ / "s.vlt", content);
    SafeStream stream(folder_.environment());
    ASSERT_EQ(stream.OpenRead(folder_ / "s.vlt"), 0);
    EXPECT_EQ(stream.path(), folder_ / "s.vlt");
    EXPECT_EQ(stream.Length(), 6);
    // Larger than the six bytes of content, so the first Read returns a short count of 6 and the
    // second returns 0 for the end of the file. A failure is -1, which keeps it apart from the
    // end.
    Bytes buffer(10);
    EXPECT_EQ(stream.Read(buffer.data(), buffer.size()), 6);
    EXPECT_EQ(stream.Read(buffer.data(), buffer.size()), 0);
    EXPECT_EQ(stream.Write(buffer.data(), 1), -1);

    EXPECT_THAT(TempFolder::FileNames(folder_.Backups()),
                ElementsAre("21122003-013005.vlt", "index"));
    EXPECT_EQ(ReadBytes(folder_.Backups() / "21122003-013005.vlt"), content);
    EXPECT_EQ(testing_support::ModeOf(folder_.Backups()), 0700U);
    EXPECT_EQ(testing_support::ModeOf(folder_.Backups() / "21122003-013005.vlt"), 0600U);
}

TEST_F(SafeStreamTest, CopiesWithinTheSameSecondEachGetANameOfTheirOwn) {
    std::vector<std::string> made;
    for (std::uint8_t round = 1; round <= 3; ++round) {
        // Parentheses make this a count and a value: round 3 writes {3, 3, 3}. Braces would give
        // two elements in every round. The differing contents show below that each copy kept the
        // bytes of its own round.
        WriteBytes(folder_ / "s.vlt", Bytes(round, round));
        SafeStream stream(folder_.environment());
        ASSERT_EQ(stream.OpenRead(folder_ / "s.vlt"), 0);
        made.push_back(stream.backupName());
    }
    EXPECT_THAT(
        made, ElementsAre("21122003-013005.vlt", "21122003-013005-2.vlt", "21122003-013005-3.vlt"));
    // Listed in byte order, where '-' comes before '.', so the suffixed names stand ahead of the
    // plain one although they were made later.
    EXPECT_THAT(TempFolder::FileNames(folder_.Backups()),
                ElementsAre("21122003-013005-2.vlt", "21122003-013005-3.vlt", "21122003-013005.vlt",
                            "index"));
    EXPECT_EQ(ReadBytes(folder_.Backups() / "21122003-013005.vlt"), (Bytes{1}));
    EXPECT_EQ(ReadBytes(folder_.Backups() / "21122003-013005-2.vlt"), (Bytes{2, 2}));
    EXPECT_EQ(ReadBytes(folder_.Backups() / "21122003-013005-3.vlt"), (Bytes{3, 3, 3}));
    EXPECT_EQ(testing_support::ModeOf(folder_.Backups() / "21122003-013005-3.vlt"), 0600U);
}

TEST_F(SafeStreamTest, MorningAndAfternoonOfOneMinuteKeepBothCopies) {
    WriteBytes(folder_ / "s.vlt", {1});
    // Quarter past midnight here and quarter past noon below both read 121500 on the twelve-hour
    // clock, so the second copy has to move on to the suffix -2.
    folder_.SetTime({2003, 12, 21, 0, 15, 0});
    std::string first;
    EXPECT_EQ(SafeStream::MakeBackupCopy(folder_ / "s.vlt", folder_.environment(), &first), 1);
    WriteBytes(folder_ / "s.vlt", {2});
    folder_.SetTime({2003, 12, 21, 12, 15, 0});
    std::string second;
    EXPECT_EQ(SafeStream::MakeBackupCopy(folder_ / "s.vlt", folder_.environment(), &second), 1);
    EXPECT_EQ(first, "21122003-121500.vlt");
    EXPECT_EQ(second, "21122003-121500-2.vlt");
    EXPECT_EQ(ReadBytes(folder_.Backups() / first), (Bytes{1}));
    EXPECT_EQ(ReadBytes(folder_.Backups() / second), (Bytes{2}));
}

TEST_F(SafeStreamTest, ACopyNeverReplacesAFileThatTakesItsNameEvenALink) {
    WriteBytes(folder_ / "s.vlt", {7});
    WriteBytes(folder_ / "elsewhere", {5});
    std::filesystem::create_directory(folder_.Backups());
    // The link takes the very name the copy would get first. Opening that name for writing in the
    // ordinary way would follow the link and overwrite "elsewhere"; the copy must treat the name
    // as taken and go on to -2.
    std::filesystem::create_symlink(folder_ / "elsewhere",
                                    folder_.Backups() / "21122003-013005.vlt");
    std::string made;
    EXPECT_EQ(SafeStream::MakeBackupCopy(folder_ / "s.vlt", folder_.environment(), &made), 1);
    EXPECT_EQ(made, "21122003-013005-2.vlt");
    EXPECT_EQ(ReadBytes(folder_ / "elsewhere"), (Bytes{5}));
    EXPECT_TRUE(std::filesystem::is_symlink(folder_.Backups() / "21122003-013005.vlt"));
    EXPECT_EQ(ReadBytes(folder_.Backups() / made), (Bytes{7}));
}

TEST_F(SafeStreamTest, ACopyRemovesStaleTemporariesOfPlainAndSuffixedCopyNames) {
    WriteBytes(folder_ / "s.vlt", {7});
    std::filesystem::create_directory(folder_.Backups());
    // A leftover has a dot, a full copy name, ".tmp-" and six letters or digits. Suffixes 2 and 17
    // are ones that a copy can have.
    const std::vector<std::string> stale = {".01012004-010203.vlt.tmp-Q1w2E3",
                                            ".01012004-010203-2.vlt.tmp-Q1w2E3",
                                            ".01012004-010203-17.vlt.tmp-000000"};
    // Each name misses the pattern in one place: suffix 1, a suffix with a leading zero, a suffix
    // that is no number, five characters at the end instead of six, and no leading dot. Cleaning
    // up must not touch any of them.
    const std::vector<std::string> kept = {
        ".01012004-010203-1.vlt.tmp-Q1w2E3", ".01012004-010203-02.vlt.tmp-Q1w2E3",
        ".01012004-010203-x.vlt.tmp-Q1w2E3", ".01012004-010203.vlt.tmp-Q1w2E",
        "01012004-010203-2.vlt.tmp-Q1w2E3"};
    for (const std::string& name : stale) {
        WriteBytes(folder_.Backups() / name, {1});
    }
    for (const std::string& name : kept) {
        WriteBytes(folder_.Backups() / name, {1});
    }
    EXPECT_EQ(SafeStream::MakeBackupCopy(folder_ / "s.vlt", folder_.environment()), 1);
    for (const std::string& name : stale) {
        EXPECT_FALSE(std::filesystem::exists(folder_.Backups() / name)) << name;
    }
    for (const std::string& name : kept) {
        EXPECT_TRUE(std::filesystem::exists(folder_.Backups() / name)) << name;
    }
}

struct CopyNameCase {
    const char* name;
    bool isCopy;
};

void PrintTo(const CopyNameCase& row, std::ostream* out) {
    *out << row.name;
}

class BackupFileNameTest : public testing::TestWithParam<CopyNameCase> {};

TEST_P(BackupFileNameTest, KnowsTheNamesOfCopiesWithAndWithoutASuffix) {
    EXPECT_EQ(safe::IsBackupFileName(GetParam().name), GetParam().isCopy);
}

// Numbering starts at 2, because the first copy has no suffix; so -2 and -10 count, while -1, -0
// and -02 do not. The whole string must match: a folder in front or an ending behind disqualifies
// it, as does a ten-digit suffix.
INSTANTIATE_TEST_SUITE_P(
    Names, BackupFileNameTest,
    testing::Values(
        CopyNameCase{"21122003-013005.vlt", true}, CopyNameCase{"21122003-013005-2.vlt", true},
        CopyNameCase{"21122003-013005-10.vlt", true}, CopyNameCase{"21122003-013005-1.vlt", false},
        CopyNameCase{"21122003-013005-0.vlt", false}, CopyNameCase{"21122003-013005-02.vlt", false},
        CopyNameCase{"21122003-013005-.vlt", false}, CopyNameCase{"21122003-013005-2a.vlt", false},
        CopyNameCase{"21122003-01300.vlt", false}, CopyNameCase{"21122003_013005.vlt", false},
        CopyNameCase{"21122003-013005.vlt.bak", false},
        CopyNameCase{"../21122003-013005.vlt", false},
        CopyNameCase{"21122003-013005-1234567890.vlt", false}, CopyNameCase{"", false}));

TEST_F(SafeStreamTest, WritingReplacesTheFileOnlyAtCommitAndCopiesTheOldContent) {
    WriteBytes(folder_ / "s.vlt", {9, 9, 9});
    SafeStream stream(folder_.environment());
    ASSERT_EQ(stream.OpenWrite(folder_ / "s.vlt"), 0);
    EXPECT_EQ(stream.mode(), SafeStream::kWriting);
    const Bytes fresh = {1, 2, 3, 4};
    ASSERT_EQ(stream.Write(fresh.data(), fresh.size()), 0);
    EXPECT_EQ(stream.Length(), 4);
    Bytes buffer(4);
    EXPECT_EQ(stream.Read(buffer.data(), buffer.size()), -1);
    // The stream has accepted four new bytes by now, yet a reader of the target still sees the old
    // three. Only the Commit that follows swaps them.
    EXPECT_EQ(ReadBytes(folder_ / "s.vlt"), (Bytes{9, 9, 9}));
    ASSERT_EQ(stream.Commit(), 0);
    EXPECT_TRUE(stream.path().empty());
    EXPECT_EQ(ReadBytes(folder_ / "s.vlt"), fresh);
    EXPECT_EQ(ReadBytes(folder_.Backups() / "21122003-013005.vlt"), (Bytes{9, 9, 9}));
    // "vlt_backup" is the backup folder itself, which lies inside the test folder; a temporary
    // file left behind would be a third name.
    EXPECT_THAT(TempFolder::FileNames(folder_.path()), ElementsAre("s.vlt", "vlt_backup"));
}

TEST_F(SafeStreamTest, CloseWithoutCommitLeavesTheOldFileAndNoTemporaryFile) {
    WriteBytes(folder_ / "s.vlt", {9, 9});
    SafeStream stream(folder_.environment());
    ASSERT_EQ(stream.OpenWrite(folder_ / "s.vlt"), 0);
    ASSERT_EQ(stream.Write("abc", 3), 0);
    stream.Close();
    EXPECT_EQ(stream.Write("abc", 3), -1);
    EXPECT_EQ(ReadBytes(folder_ / "s.vlt"), (Bytes{9, 9}));
    EXPECT_THAT(TempFolder::FileNames(folder_.path()), ElementsAre("s.vlt", "vlt_backup"));
}

TEST_F(SafeStreamTest, ANewFileAndAReplacedOneGetOwnerOnlyMode) {
    SafeStream stream(folder_.environment());
    ASSERT_EQ(stream.OpenWrite(folder_ / "new.vlt"), 0);
    // Committing without a Write creates an empty file. As there was no earlier content to copy,
    // the backup folder isn't created either.
    ASSERT_EQ(stream.Commit(), 0);
    EXPECT_EQ(testing_support::ModeOf(folder_ / "new.vlt"), 0600U);
    EXPECT_FALSE(std::filesystem::exists(folder_.Backups()));

    WriteBytes(folder_ / "shared.vlt", {1});
    // Set explicitly because the mode of a newly created file depends on the umask. The replaced
    // file ends at 0600, so the mode is not taken over from the old one.
    ASSERT_EQ(::chmod((folder_ / "shared.vlt").c_str(), 0640), 0);
    ASSERT_EQ(stream.OpenWrite(folder_ / "shared.vlt"), 0);
    ASSERT_EQ(stream.Commit(), 0);
    EXPECT_EQ(testing_support::ModeOf(folder_ / "shared.vlt"), 0600U);
}

TEST_F(SafeStreamTest, WritingThroughALinkReplacesTheLinkedFile) {
    WriteBytes(folder_ / "real.vlt", {1});
    // A relative link target is resolved from the folder that holds the link. The stream must do
    // that before replacing: a rename onto link.vlt itself would turn the link into a plain file
    // and leave real.vlt unchanged.
    std::filesystem::create_symlink("real.vlt", folder_ / "link.vlt");
    SafeStream stream(folder_.environment());
    ASSERT_EQ(stream.OpenWrite(folder_ / "link.vlt"), 0);
    ASSERT_EQ(stream.Write("xy", 2), 0);
    ASSERT_EQ(stream.Commit(), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(folder_ / "link.vlt"));
    EXPECT_EQ(ReadBytes(folder_ / "real.vlt"), (Bytes{'x', 'y'}));
}

TEST_F(SafeStreamTest, AFolderThatDoesNotExistCannotBeWritten) {
    SafeStream stream(folder_.environment());
    EXPECT_EQ(stream.OpenWrite(folder_ / "nowhere" / "s.vlt"), -1);
    EXPECT_EQ(stream.mode(), SafeStream::kReading);
    EXPECT_EQ(stream.Commit(), -1);
}

TEST_F(SafeStreamTest, AWriteThatFailsPartWayLeavesThePreviousFileAndItsCopy) {
    const Bytes previous(100, 7);
    WriteBytes(folder_ / "s.vlt", previous);
    SafeStream stream(folder_.environment());
    ASSERT_EQ(stream.OpenWrite(folder_ / "s.vlt"), 0);
    const Bytes large(4096, 1);
    {
        // The limit lives only inside these braces and makes the 4096-byte write stop early. The
        // ten-byte write after them would fit, so its -1 shows that the stream remembers the
        // failure; Commit refuses for the same reason and the target stays whole.
        const testing_support::FileSizeLimit limit(1000);
        EXPECT_EQ(stream.Write(large.data(), large.size()), -1);
    }
    EXPECT_EQ(stream.Write(large.data(), 10), -1);
    EXPECT_EQ(stream.Commit(), -1);
    EXPECT_EQ(ReadBytes(folder_ / "s.vlt"), previous);
    EXPECT_EQ(ReadBytes(folder_.Backups() / "21122003-013005.vlt"), previous);
    EXPECT_THAT(TempFolder::FileNames(folder_.path()), ElementsAre("s.vlt", "vlt_backup"));
}

TEST(BackupCopyTest, NoCopyWithoutADocumentsFolderOrFile) {
    const TempFolder folder;
    WriteBytes(folder / "s.vlt", {1});
    EXPECT_EQ(SafeStream::MakeBackupCopy({}, folder.environment()), 0);
    EXPECT_EQ(SafeStream::MakeBackupCopy(folder / "missing.vlt", folder.environment()), 0);
    EXPECT_EQ(SafeStream::MakeBackupCopy(folder.path(), folder.environment()), 0);
    safe::Environment elsewhere = folder.environment();
    // A documents folder that is named but does not exist counts the same as none: the result is
    // 0, not an error, and the folder is not a reason to fail.
    elsewhere.documentsFolder = folder / "no-documents";
    EXPECT_EQ(SafeStream::MakeBackupCopy(folder / "s.vlt", elsewhere), 0);
    const safe::Environment none;
    EXPECT_EQ(SafeStream::MakeBackupCopy(folder / "s.vlt", none), 0);
    EXPECT_THAT(TempFolder::FileNames(folder.Backups()), IsEmpty());
    // The opening itself goes ahead without a copy.
    SafeStream stream(none);
    EXPECT_EQ(stream.OpenRead(folder / "s.vlt"), 0);
}

}  // namespace
