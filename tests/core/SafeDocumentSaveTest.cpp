// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "DocumentFixtures.h"
#include "OtherUser.h"
#include "model/SafeDocument.h"
#include "safe/files/BackupCopies.h"

namespace {

using model::ChangePolicy;
using model::SafeDocument;
using model::SafeForm;
using model::SafeResult;
using testing_support::DocumentTest;
using testing_support::ModeOf;
using testing_support::ReadBytes;
using testing_support::Titles;
using Strings = std::vector<std::u16string>;

class SafeDocumentSaveTest : public DocumentTest {
  protected:
    // The titles in the file as it is now.
    Strings TitlesOnDisk() {
        // A document of its own reads the file afresh, so the result does not depend on what the
        // tested documents hold in memory. The failure is an EXPECT because ASSERT cannot be used
        // in a function that returns a value.
        SafeDocument document(folder_.environment());
        EXPECT_EQ(OpenWith(document), SafeResult::kOpened);
        return Titles(document.store());
    }
    // Changes the policy alone; the other options keep their defaults, the wait for the lock
    // included.
    static model::SaveOptions On(ChangePolicy policy) {
        model::SaveOptions options;
        options.onChange = policy;
        return options;
    }
    static void Retitle(SafeDocument& document, std::size_t index, std::u16string_view title) {
        // Value 0 is the one that Titles shows.
        document.store().EntryAt(index).values.Set(0, title);
    }
    static void RemoveBackupCopy(const SafeDocument& document) {
        // Checked first so that an empty path is not passed to remove, which would do nothing and
        // leave the test without its premise.
        ASSERT_FALSE(document.backupCopy().empty());
        std::filesystem::remove(document.backupCopy());
    }
};

// The copies of the test's safe in a backup folder.
std::size_t CopiesIn(const std::filesystem::path& backups, const std::filesystem::path& safe) {
    // Copies are looked up by the canonical path of the safe, so the path is brought into that
    // form before the comparison. Problems in the index are collected and not judged here.
    std::vector<safe::IndexProblem> problems;
    return safe::CopiesOfSafe(safe::ListBackupCopies(backups, problems),
                              safe::CanonicalSafePath(safe))
        .size();
}

// Two documents in one process, each in an environment of its own: neither sees the other's.
TEST_F(SafeDocumentSaveTest, EachDocumentReadsAndWritesInItsOwnEnvironment) {
    WriteSafe(SafeForm::kStrong, {u"a"});
    testing_support::TempFolder elsewhere;
    safe::Environment other = elsewhere.environment();
    // The number of passes differs between the two environments, so the file itself shows whose
    // settings the last save used.
    other.keyCost = {2, safe::MinimalKeyCost().memoryBytes};
    other.backupRetention = 1;
    SafeDocument mine(folder_.environment());
    SafeDocument theirs(other);
    ASSERT_EQ(OpenWith(mine), SafeResult::kOpened);
    ASSERT_EQ(OpenWith(theirs), SafeResult::kOpened);
    EXPECT_EQ(mine.backupCopy().parent_path(), folder_.Backups());
    EXPECT_EQ(theirs.backupCopy().parent_path(), elsewhere.Backups());
    // Both documents opened the same file, so the later save finds the earlier one's change;
    // overwriting keeps merging out of this test.
    ASSERT_EQ(theirs.Save(On(ChangePolicy::kOverwrite)), SafeResult::kSaved);
    // Byte 12 is the low byte of the number of passes in the strong form's header.
    EXPECT_EQ(ReadBytes(File())[12], 2U);
    ASSERT_EQ(mine.Save(On(ChangePolicy::kOverwrite)), SafeResult::kSaved);
    EXPECT_EQ(ReadBytes(File())[12], safe::MinimalKeyCost().passes);
    // Each opening and save left its copy in its own folder; only the other keeps one copy.
    EXPECT_EQ(CopiesIn(folder_.Backups(), File()), 2U);
    // The other environment keeps one copy, so the copy from its save has displaced the one from
    // its opening.
    EXPECT_EQ(CopiesIn(elsewhere.Backups(), File()), 1U);
}

// Every form, since each is read back for the merge in its own way.
class EveryForm : public SafeDocumentSaveTest, public testing::WithParamInterface<SafeForm> {};

TEST_P(EveryForm, TwoWritersAddingAtOnceLoseNothing) {
    WriteSafe(GetParam(), {u"a"});
    SafeDocument first(folder_.environment());
    SafeDocument second(folder_.environment());
    ASSERT_EQ(OpenWith(first), SafeResult::kOpened);
    ASSERT_EQ(OpenWith(second), SafeResult::kOpened);
    // In the kJwnc form the added entries get a code like the form itself; the check of the form
    // below expects it to hold after the merge.
    Add(first, u"x", GetParam() == SafeForm::kJwnc ? u"code" : u"");
    Add(second, u"y", GetParam() == SafeForm::kJwnc ? u"code" : u"");
    ASSERT_EQ(first.Save(On(ChangePolicy::kMergeUnlessConflict)), SafeResult::kSaved);
    // Nothing has touched the file since the first document opened it, so its save has nothing to
    // merge.
    EXPECT_FALSE(first.lastMerge().merged);
    ASSERT_EQ(second.Save(On(ChangePolicy::kMergeUnlessConflict)), SafeResult::kSaved);
    // Base is "a", the file has "a", "x" and the second document "a", "y": two additions, which do
    // not compete.
    EXPECT_TRUE(second.lastMerge().merged);
    EXPECT_EQ(second.lastMerge().conflictPairs, 0U);
    // Ours stay in place, theirs follow.
    EXPECT_EQ(TitlesOnDisk(), (Strings{u"a", u"y", u"x"}));
    EXPECT_EQ(model::FormOfFile(File()), GetParam());
    // The save took in what it merged, and the next one finds no change.
    EXPECT_EQ(Titles(second.store()), (Strings{u"a", u"y", u"x"}));
    // With kRefuse this save would fail if the document still compared the file with the state
    // from its opening.
    ASSERT_EQ(second.Save(On(ChangePolicy::kRefuse)), SafeResult::kSaved);
}

// Each save while the safe stays open merges with what it last wrote: another writer's removal
// holds and its newer version of an entry replaces ours once, in every form.
TEST_P(EveryForm, EverySaveWhileOpenMergesWithWhatItLastWrote) {
    WriteSafe(GetParam(), {u"a", u"b", u"c"});
    SafeDocument ours(folder_.environment());
    ASSERT_EQ(OpenWith(ours), SafeResult::kOpened);
    Retitle(ours, 0, u"a1");
    // This save makes "a1", "b", "c" the base for the next merge.
    ASSERT_EQ(ours.Save(On(ChangePolicy::kMergeUnlessConflict)), SafeResult::kSaved);
    // Plays another program: a new document for each change, opened, changed and saved while ours
    // stays open.
    const auto toolSaves = [this](const auto& change) {
        SafeDocument tool(folder_.environment());
        ASSERT_EQ(OpenWith(tool), SafeResult::kOpened);
        change(tool);
        ASSERT_EQ(tool.Save({}), SafeResult::kSaved);
    };
    toolSaves([](SafeDocument& tool) { tool.store().RemoveAt(1); });
    Retitle(ours, 2, u"c1");
    ASSERT_EQ(ours.Save(On(ChangePolicy::kMergeUnlessConflict)), SafeResult::kSaved);
    // Against the base "a1", "b", "c" the tool removed "b" and we changed "c", so both changes
    // hold and "a1", "c1" is left.
    EXPECT_TRUE(ours.lastMerge().merged);
    EXPECT_EQ(ours.lastMerge().conflictPairs, 0U);
    EXPECT_EQ(TitlesOnDisk(), (Strings{u"a1", u"c1"}));
    toolSaves([](SafeDocument& tool) { Retitle(tool, 0, u"a2"); });
    // After the merge our list has two entries, so "c1" is now at index 1.
    Retitle(ours, 1, u"c2");
    ASSERT_EQ(ours.Save(On(ChangePolicy::kMergeUnlessConflict)), SafeResult::kSaved);
    // Were the base still the one from the opening, with "a", then "a1" here and "a2" in the file
    // would count as two changes of one entry and give a conflict.
    EXPECT_EQ(ours.lastMerge().conflictPairs, 0U);
    EXPECT_EQ(TitlesOnDisk(), (Strings{u"a2", u"c2"}));
    EXPECT_EQ(Titles(ours.store()), (Strings{u"a2", u"c2"}));
}

INSTANTIATE_TEST_SUITE_P(Forms, EveryForm,
                         testing::Values(SafeForm::kStrong, SafeForm::kJwcc, SafeForm::kJwnc,
                                         SafeForm::kJwnn),
                         [](const testing::TestParamInfo<SafeForm>& info) {
                             // The form's name becomes part of the test's name, so a failure shows
                             // which form it belongs to.
                             return std::string(model::FormName(info.param));
                         });

// Takes one document through both answers to a change: refused first, with the file and the list
// in memory as they were, then written over it on request.
TEST_F(SafeDocumentSaveTest, AChangeOnDiskIsNeverOverwrittenUnasked) {
    WriteSafe(SafeForm::kStrong, {u"a"});
    SafeDocument first(folder_.environment());
    SafeDocument second(folder_.environment());
    ASSERT_EQ(OpenWith(first), SafeResult::kOpened);
    ASSERT_EQ(OpenWith(second), SafeResult::kOpened);
    Add(first, u"x");
    ASSERT_EQ(first.Save({}), SafeResult::kSaved);
    const std::vector<std::uint8_t> theirs = ReadBytes(File());
    Add(second, u"y");
    EXPECT_EQ(second.Save(On(ChangePolicy::kRefuse)), SafeResult::kChangedOnDisk);
    EXPECT_EQ(ReadBytes(File()), theirs);
    // The refusal leaves our own addition in place, so the caller can save again with another
    // policy.
    EXPECT_EQ(Titles(second.store()), (Strings{u"a", u"y"}));
    ASSERT_EQ(second.Save(On(ChangePolicy::kOverwrite)), SafeResult::kSaved);
    // Overwriting writes our list as it stands, so the "x" of the first document is gone.
    EXPECT_EQ(TitlesOnDisk(), (Strings{u"a", u"y"}));
}

TEST_F(SafeDocumentSaveTest, BothChangingOneEntryIsAConflict) {
    WriteSafe(SafeForm::kStrong, {u"a", u"b"});
    SafeDocument first(folder_.environment());
    SafeDocument second(folder_.environment());
    ASSERT_EQ(OpenWith(first), SafeResult::kOpened);
    ASSERT_EQ(OpenWith(second), SafeResult::kOpened);
    Retitle(first, 1, u"b-theirs");
    ASSERT_EQ(first.Save({}), SafeResult::kSaved);
    const std::vector<std::uint8_t> theirs = ReadBytes(File());
    Retitle(second, 1, u"b-ours");
    // Each backup copy gets a name of its own, so the copy made at opening stays.
    folder_.SetTime({2003, 12, 21, 13, 31, 0});
    // This policy merges only without a conflict; here both sides changed "b", and the save must
    // leave the file untouched.
    EXPECT_EQ(second.Save(On(ChangePolicy::kMergeUnlessConflict)), SafeResult::kChangedOnDisk);
    EXPECT_EQ(ReadBytes(File()), theirs);
    folder_.SetTime({2003, 12, 21, 13, 32, 0});
    ASSERT_EQ(second.Save(On(ChangePolicy::kMerge)), SafeResult::kSaved);
    EXPECT_EQ(second.lastMerge().conflictPairs, 1U);
    // With kMerge neither version is lost: ours keeps its place and theirs comes right after it.
    EXPECT_EQ(TitlesOnDisk(), (Strings{u"a", u"b-ours", u"b-theirs"}));
}

// The base is the document's own, so neither retention nor a lost copy decides the merge.
TEST_F(SafeDocumentSaveTest, TheBaseOfTheMergeNeedsNoBackupCopy) {
    // Three states of the backup folder must lead to the same merge: all copies there, the second
    // document's copy gone, and the whole folder gone with just one copy kept.
    enum class Copies { kKept, kCopyRemoved, kKeepOneAndFolderEmptied };
    for (const Copies copies :
         {Copies::kKept, Copies::kCopyRemoved, Copies::kKeepOneAndFolderEmptied}) {
        folder_.environment().backupRetention = copies == Copies::kKeepOneAndFolderEmptied ? 1 : 0;
        WriteSafe(SafeForm::kStrong, {u"a", u"b"});
        SafeDocument first(folder_.environment());
        SafeDocument second(folder_.environment());
        ASSERT_EQ(OpenWith(first), SafeResult::kOpened);
        ASSERT_EQ(OpenWith(second), SafeResult::kOpened);
        // The second document still lists "b". Only the base shows that it was there at the
        // opening and has been removed, and is not an addition of ours.
        first.store().RemoveAt(1);
        ASSERT_EQ(first.Save({}), SafeResult::kSaved);
        Add(second, u"c");
        if (copies == Copies::kCopyRemoved) {
            RemoveBackupCopy(second);
        } else if (copies == Copies::kKeepOneAndFolderEmptied) {
            std::filesystem::remove_all(folder_.Backups());
        }
        ASSERT_EQ(second.Save(On(ChangePolicy::kMergeUnlessConflict)), SafeResult::kSaved);
        EXPECT_TRUE(second.lastMerge().merged);
        // The removal by the other writer holds.
        EXPECT_EQ(TitlesOnDisk(), (Strings{u"a", u"c"})) << static_cast<int>(copies);
    }
}

// Like the test above, but the copy is present with the wrong content, which an implementation
// reading it back would not notice by its absence.
TEST_F(SafeDocumentSaveTest, ABackupCopyChangedOnDiskDoesNotChangeTheBase) {
    WriteSafe(SafeForm::kStrong, {u"a", u"b"});
    SafeDocument first(folder_.environment());
    SafeDocument second(folder_.environment());
    ASSERT_EQ(OpenWith(first), SafeResult::kOpened);
    ASSERT_EQ(OpenWith(second), SafeResult::kOpened);
    first.store().RemoveAt(1);
    ASSERT_EQ(first.Save({}), SafeResult::kSaved);
    // The copy now holds the other writer's file: taken as the base, it would make "b" an
    // addition of ours and bring it back.
    std::filesystem::copy_file(File(), second.backupCopy(),
                               std::filesystem::copy_options::overwrite_existing);
    Add(second, u"c");
    ASSERT_EQ(second.Save(On(ChangePolicy::kMergeUnlessConflict)), SafeResult::kSaved);
    // Our "c" is the only addition, and "b" stays removed.
    EXPECT_EQ(TitlesOnDisk(), (Strings{u"a", u"c"}));
}

// The merge takes the entries that neither side changed from the base, so it keeps their details.
TEST_F(SafeDocumentSaveTest, EntriesNeitherSideChangedKeepTheirIdentities) {
    WriteSafe(SafeForm::kStrong, {u"a", u"b"});
    SafeDocument first(folder_.environment());
    SafeDocument second(folder_.environment());
    ASSERT_EQ(OpenWith(first), SafeResult::kOpened);
    ASSERT_EQ(OpenWith(second), SafeResult::kOpened);
    // The identities are taken before either document saves, so they are those of the base.
    const model::Identity a = second.store().EntryAt(0).id;
    const model::Identity b = second.store().EntryAt(1).id;
    Add(first, u"x");
    ASSERT_EQ(first.Save({}), SafeResult::kSaved);
    Add(second, u"c");
    ASSERT_EQ(second.Save(On(ChangePolicy::kMergeUnlessConflict)), SafeResult::kSaved);
    ASSERT_TRUE(second.lastMerge().merged);
    // Reopened from disk, so that the identities compared are the ones written and not those still
    // in memory.
    SafeDocument reopened(folder_.environment());
    ASSERT_EQ(OpenWith(reopened), SafeResult::kOpened);
    // The titles are asserted first, since the checks below rely on "a" and "b" being at 0 and 1.
    ASSERT_EQ(Titles(reopened.store()), (Strings{u"a", u"b", u"c", u"x"}));
    EXPECT_EQ(reopened.store().EntryAt(0).id, a);
    EXPECT_EQ(reopened.store().EntryAt(1).id, b);
}

TEST_F(SafeDocumentSaveTest, AFileProtectedByAnotherPasswordIsNotMerged) {
    WriteSafe(SafeForm::kStrong, {u"a"});
    SafeDocument first(folder_.environment());
    SafeDocument second(folder_.environment());
    ASSERT_EQ(OpenWith(first), SafeResult::kOpened);
    ASSERT_EQ(OpenWith(second), SafeResult::kOpened);
    first.SetPassword(safe::SecretText(u"other"));
    ASSERT_EQ(first.Save({}), SafeResult::kSaved);
    Add(second, u"y");
    // Even kMerge cannot help: merging means reading the other writer's file, and the second
    // document has just the old password.
    EXPECT_EQ(second.Save(On(ChangePolicy::kMerge)), SafeResult::kChangedOnDisk);
}

TEST_F(SafeDocumentSaveTest, AFileRemovedSinceOpeningIsWrittenAgain) {
    WriteSafe(SafeForm::kStrong, {u"a"});
    SafeDocument document(folder_.environment());
    ASSERT_EQ(OpenWith(document), SafeResult::kOpened);
    std::filesystem::remove(File());
    // Even the strictest policy takes a missing file as no change, as there is nothing in it that
    // a save could destroy.
    ASSERT_EQ(document.Save(On(ChangePolicy::kRefuse)), SafeResult::kSaved);
    EXPECT_EQ(TitlesOnDisk(), Strings{u"a"});
}

TEST_F(SafeDocumentSaveTest, ASavedSafeIsForTheOwnerOnly) {
    for (const SafeForm form : {SafeForm::kStrong, SafeForm::kJwcc, SafeForm::kJwnn}) {
        WriteSafe(form, {u"a"});
        // Opened up to all readers first, so that the 0600 found below comes from the save and was
        // not simply left from before.
        ASSERT_EQ(::chmod(File().c_str(), 0644), 0);
        SafeDocument document(folder_.environment());
        ASSERT_EQ(OpenWith(document), SafeResult::kOpened);
        ASSERT_EQ(document.Save({}), SafeResult::kSaved);
        EXPECT_EQ(ModeOf(File()), 0600U) << model::FormName(form);
    }
}

// A large legacy safe: one writer removes an entry near the middle while another edits the
// first and the last; the merge keeps all three changes, without a false conflict.
TEST_F(SafeDocumentSaveTest, FarApartChangesInALargeLegacySafeMergeWithoutConflict) {
    constexpr std::size_t kCount = 10'000;
    std::vector<std::u16string> titles;
    for (std::size_t i = 0; i < kCount; ++i) {
        // The digits are ASCII, so they can be widened one by one into UTF-16.
        const std::string number = std::to_string(i);
        titles.emplace_back(u"entry " + std::u16string(number.begin(), number.end()));
    }
    // The views point into titles, which therefore has to outlive them and must not grow any more.
    WriteSafe(SafeForm::kJwcc, std::vector<std::u16string_view>(titles.begin(), titles.end()));
    SafeDocument ours(folder_.environment());
    SafeDocument theirs(folder_.environment());
    ASSERT_EQ(OpenWith(ours), SafeResult::kOpened);
    ASSERT_EQ(OpenWith(theirs), SafeResult::kOpened);
    // The removal moves the 4999 entries behind it up by one. A comparison by position would take
    // all of these as changed and report the edit of the last one as a conflict.
    ours.store().RemoveAt(kCount / 2);
    Retitle(theirs, 0, u"first, edited");
    Retitle(theirs, kCount - 1, u"last, edited");
    // Theirs goes first and finds no change; ours then has to merge a removal with two edits.
    ASSERT_EQ(theirs.Save(On(ChangePolicy::kMergeUnlessConflict)), SafeResult::kSaved);
    ASSERT_EQ(ours.Save(On(ChangePolicy::kMergeUnlessConflict)), SafeResult::kSaved);
    EXPECT_TRUE(ours.lastMerge().merged);
    EXPECT_EQ(ours.lastMerge().conflictPairs, 0U);
    const Strings onDisk = TitlesOnDisk();
    ASSERT_EQ(onDisk.size(), kCount - 1);
    EXPECT_EQ(onDisk.front(), u"first, edited");
    EXPECT_EQ(onDisk.back(), u"last, edited");
    // Entry 5000 is gone, so its place is taken by "entry 5001".
    EXPECT_EQ(onDisk[kCount / 2], titles[kCount / 2 + 1]);
    EXPECT_EQ(std::count(onDisk.begin(), onDisk.end(), titles[kCount / 2]), 0);
}

// The lock file is still there although WriteSafe has long finished: a save releases its lock but
// does not remove the file.
TEST_F(SafeDocumentSaveTest, TheLockFileStaysBesideTheSafeForTheOwnerOnly) {
    WriteSafe(SafeForm::kStrong, {u"a"});
    const std::filesystem::path lock = folder_ / "safe.vlt.lock";
    ASSERT_TRUE(std::filesystem::is_regular_file(lock));
    EXPECT_EQ(ModeOf(lock), 0600U);
}

TEST_F(SafeDocumentSaveTest, ALinkPlantedAsTheLockFileStopsTheSave) {
    WriteSafe(SafeForm::kStrong, {u"a"});
    const std::vector<std::uint8_t> before = ReadBytes(File());
    const std::filesystem::path lock = folder_ / "safe.vlt.lock";
    // The lock file of WriteSafe has to go first, as a link cannot be made under a name that is
    // taken.
    std::filesystem::remove(lock);
    std::filesystem::create_symlink(folder_ / "elsewhere", lock);
    SafeDocument document(folder_.environment());
    ASSERT_EQ(OpenWith(document), SafeResult::kOpened);
    Add(document, u"b");
    EXPECT_EQ(document.LockPath(), lock);
    EXPECT_EQ(document.Save({}), SafeResult::kLockForeign);
    EXPECT_EQ(ReadBytes(File()), before);
    // The link points to a file that does not exist. Following it while creating the lock file
    // would make that file, so its absence shows that the link was not followed.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "elsewhere"));
}

// A lock file that is not a regular file of the user's own with mode 0600 stops the save at
// once: whoever placed it could hold its lock for ever.
struct ForeignLock {
    const char* name;
    // A plain function pointer; the lambdas below capture nothing and so convert to it.
    void (*plant)(const std::filesystem::path& lock);
    bool needsRoot;  // only root can give a file to another user
};

class ForeignLockFile : public SafeDocumentSaveTest,
                        public testing::WithParamInterface<ForeignLock> {};

TEST_P(ForeignLockFile, StopsTheSaveWithTheFileUnchanged) {
    // Giving a file to another user needs root, so these rows are skipped otherwise and the rest
    // still run.
    if (GetParam().needsRoot && ::geteuid() != 0) {
        GTEST_SKIP() << "only root can plant a file of another user";
    }
    WriteSafe(SafeForm::kJwcc, {u"a"});
    const std::vector<std::uint8_t> before = ReadBytes(File());
    const std::filesystem::path lock = folder_ / "safe.vlt.lock";
    std::filesystem::remove(lock);
    GetParam().plant(lock);
    SafeDocument document(folder_.environment());
    ASSERT_EQ(OpenWith(document), SafeResult::kOpened);
    Add(document, u"b");
    model::SaveOptions options;
    // The wait is set well above the 2 seconds allowed below, so a save that waits for such a file
    // instead of refusing it fails the test.
    options.lockWait.giveUpAfter = std::chrono::seconds(5);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(document.Save(options), SafeResult::kLockForeign);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(ReadBytes(File()), before);
}

// O_EXCL makes sure that the file is new and that an existing lock file is not reused. An ASSERT
// here ends just this function, not the test.
void PlantFile(const std::filesystem::path& lock, mode_t mode) {
    const int file = ::open(lock.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(file, 0);
    // The mode given to open is cut by the umask: under 022, 0666 would become 0644. fchmod sets
    // it exactly.
    ASSERT_EQ(::fchmod(file, mode), 0);
    ::close(file);
}

// Each row breaks one or more of the conditions: too many rights, too few, not a regular file, or
// another owner.
INSTANTIATE_TEST_SUITE_P(
    Plants, ForeignLockFile,
    testing::Values(
        ForeignLock{"OwnFileOpenToAll", [](const auto& lock) { PlantFile(lock, 0666); }, false},
        ForeignLock{"OwnFileReadableByGroup", [](const auto& lock) { PlantFile(lock, 0640); },
                    false},
        ForeignLock{"OwnFileReadOnly", [](const auto& lock) { PlantFile(lock, 0400); }, false},
        ForeignLock{"Fifo", [](const auto& lock) { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); },
                    false},
        ForeignLock{"Folder",
                    [](const auto& lock) { ASSERT_TRUE(std::filesystem::create_directory(lock)); },
                    false},
        ForeignLock{"AnotherUsersFile",
                    [](const auto& lock) {
                        // The mode is right here and the owner alone is wrong, so this row fails
                        // if the save looks at the mode only.
                        PlantFile(lock, 0600);
                        ASSERT_EQ(::chown(lock.c_str(), 65534, 65534), 0);
                    },
                    true},
        ForeignLock{"AnotherUsersFileOpenToAll",
                    [](const auto& lock) {
                        PlantFile(lock, 0666);
                        ASSERT_EQ(::chown(lock.c_str(), 65534, 65534), 0);
                        ASSERT_EQ(::chmod(lock.c_str(), 0666), 0);
                    },
                    true}),
    [](const testing::TestParamInfo<ForeignLock>& info) { return info.param.name; });

TEST_F(SafeDocumentSaveTest, ALockFileMadeUnderANarrowUmaskStillGetsTheOwnersMode) {
    WriteSafe(SafeForm::kJwcc, {u"a"});
    const std::filesystem::path lock = folder_ / "safe.vlt.lock";
    std::filesystem::remove(lock);
    SafeDocument document(folder_.environment());
    ASSERT_EQ(OpenWith(document), SafeResult::kOpened);
    // Under this umask a file made with 0600 gets 0400, which is the "OwnFileReadOnly" case above.
    // The save has to set the mode itself, or the next save would refuse its own lock file.
    const mode_t before = ::umask(0277);
    const SafeResult result = document.Save({});
    ::umask(before);
    // The umask belongs to the whole process, so it is put back before the first check and a
    // failure cannot leave it behind.
    EXPECT_EQ(result, SafeResult::kSaved);
    EXPECT_EQ(ModeOf(lock), 0600U);
    // The next save finds it its own.
    EXPECT_EQ(document.Save({}), SafeResult::kSaved);
}

// Another writer's lock, held through a descriptor of its own.
class HeldLock final {
  public:
    // There is no O_CREAT, so the lock file must exist already, as it does after WriteSafe. A
    // flock belongs to the opened file, not to the process, so this one stands against a save in
    // the same process.
    HeldLock(const std::filesystem::path& lock, int how)
        : descriptor_(::open(lock.c_str(), O_RDWR | O_CLOEXEC)) {
        // Without LOCK_NB the call waits for a lock held elsewhere, so take it before the save
        // starts.
        held_ = descriptor_ >= 0 && ::flock(descriptor_, how) == 0;
    }
    // A copy would close the same descriptor a second time, perhaps after the number had been
    // given to another file.
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    ~HeldLock() { Release(); }
    [[nodiscard]] bool Held() const { return held_; }
    // Closing the descriptor gives up the lock. Setting it to -1 makes a second call, such as the
    // destructor's after an explicit release, do nothing.
    void Release() {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
            descriptor_ = -1;
        }
    }

  private:
    int descriptor_;
    bool held_ = false;
};

TEST_F(SafeDocumentSaveTest, ASaveGivesUpOnceTheLockWasHeldForTheWholeWait) {
    WriteSafe(SafeForm::kStrong, {u"a"});
    const std::vector<std::uint8_t> before = ReadBytes(File());
    SafeDocument document(folder_.environment());
    ASSERT_EQ(OpenWith(document), SafeResult::kOpened);
    Add(document, u"b");
    const HeldLock other(folder_ / "safe.vlt.lock", LOCK_EX);
    ASSERT_TRUE(other.Held());
    model::SaveOptions options;
    // The notice is due after a quarter of the wait. It must come once, although the save goes on
    // waiting for some 300 ms after it.
    options.lockWait.giveUpAfter = std::chrono::milliseconds(400);
    options.lockWait.noticeAfter = std::chrono::milliseconds(100);
    int notices = 0;
    options.lockWait.onWaiting = [&notices] { ++notices; };
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(document.Save(options), SafeResult::kLockBusy);
    const auto waited = std::chrono::steady_clock::now() - start;
    // The lower limit shows that the save used its whole wait. The upper one is wide, so that a
    // slow machine does not fail the test.
    EXPECT_GE(waited, std::chrono::milliseconds(400));
    EXPECT_LT(waited, std::chrono::seconds(5));
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(ReadBytes(File()), before);
}

TEST_F(SafeDocumentSaveTest, AShortWaitForAFreeLockGivesNoNotice) {
    WriteSafe(SafeForm::kStrong, {u"a"});
    SafeDocument document(folder_.environment());
    ASSERT_EQ(OpenWith(document), SafeResult::kOpened);
    model::SaveOptions options;
    // A notice would be due as soon as any waiting began, so a count of 0 shows that a free lock
    // is taken without waiting.
    options.lockWait.noticeAfter = std::chrono::milliseconds(0);
    int notices = 0;
    options.lockWait.onWaiting = [&notices] { ++notices; };
    EXPECT_EQ(document.Save(options), SafeResult::kSaved);
    EXPECT_EQ(notices, 0);
}

TEST_F(SafeDocumentSaveTest, ACancelledWaitGivesUpAtOnce) {
    WriteSafe(SafeForm::kStrong, {u"a"});
    const std::vector<std::uint8_t> before = ReadBytes(File());
    SafeDocument document(folder_.environment());
    ASSERT_EQ(OpenWith(document), SafeResult::kOpened);
    Add(document, u"b");
    const HeldLock other(folder_ / "safe.vlt.lock", LOCK_EX);
    ASSERT_TRUE(other.Held());
    model::SaveOptions options;
    int asked = 0;
    // Says yes twice and no at the third question. The exact count below shows that the save stops
    // at the first no and does not ask again.
    options.lockWait.keepWaiting = [&asked] { return ++asked < 3; };
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(document.Save(options), SafeResult::kLockBusy);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(ReadBytes(File()), before);
}

// A change that lands while a save waits for the lock is seen: the lock is taken before the file
// is compared, and exclusively, so that a reader's shared lock holds it back too.
TEST_F(SafeDocumentSaveTest, AChangeWhileASaveWaitsForTheLockIsFound) {
    // The other writer's file is made in advance: a safe with "a" and "z" is copied aside, and
    // then the safe is written again with "a" alone, which is what the document opens.
    WriteSafe(SafeForm::kStrong, {u"a", u"z"});
    const std::filesystem::path changed = folder_ / "changed.vlt";
    std::filesystem::copy_file(File(), changed);
    WriteSafe(SafeForm::kStrong, {u"a"});
    SafeDocument document(folder_.environment());
    ASSERT_EQ(OpenWith(document), SafeResult::kOpened);
    Add(document, u"b");
    // Shared locks get along with each other, so the save waits here only if it asks for an
    // exclusive one.
    HeldLock other(folder_ / "safe.vlt.lock", LOCK_SH);
    ASSERT_TRUE(other.Held());
    // Atomic because the saver thread sets it while this thread polls it.
    std::atomic<bool> waiting{false};
    model::SaveOptions options = On(ChangePolicy::kRefuse);
    options.lockWait.noticeAfter = std::chrono::milliseconds(0);
    options.lockWait.onWaiting = [&waiting] { waiting = true; };
    // Starts with a value the test does not expect, so a result that was never set cannot pass.
    SafeResult result = SafeResult::kSaved;
    std::thread saver([&] { result = document.Save(options); });
    // Waits at most 300 times 10 ms, about 3 seconds, and goes on as soon as the save reports that
    // it is waiting.
    for (int i = 0; i < 300 && !waiting; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // An EXPECT on purpose: leaving the test here would destroy a thread that is not joined, which
    // ends the whole program.
    EXPECT_TRUE(waiting.load()) << "the save did not wait for the lock";
    // The file is replaced before the lock is released, so the change surely lands while the save
    // waits. A save that compared the file before taking the lock would miss it.
    std::filesystem::rename(changed, File());
    other.Release();
    // The join also makes it correct to read result, which is not atomic.
    saver.join();
    EXPECT_EQ(result, SafeResult::kChangedOnDisk);
    EXPECT_EQ(TitlesOnDisk(), (Strings{u"a", u"z"}));
}

TEST_F(SafeDocumentSaveTest, ASaveWaitsWhileAnotherWriterHoldsTheLock) {
    WriteSafe(SafeForm::kStrong, {u"a"});
    const std::vector<std::uint8_t> before = ReadBytes(File());
    SafeDocument document(folder_.environment());
    ASSERT_EQ(OpenWith(document), SafeResult::kOpened);
    Add(document, u"b");
    const int lock = ::open((folder_ / "safe.vlt.lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    std::atomic<bool> finished{false};
    // Starts as a failure, so that kSaved below has to come from the save.
    SafeResult result = SafeResult::kCannotWrite;
    std::thread saver([&] {
        result = document.Save({});
        finished = true;
    });
    // A slow start of the thread cannot fail the two checks that follow; the pause gives a save
    // that ignores the lock time to show itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(finished.load());
    EXPECT_EQ(ReadBytes(File()), before);
    ::close(lock);
    // The lock is given up before the join. The other way round this thread would wait for a save
    // that waits for this thread's lock.
    saver.join();
    EXPECT_EQ(result, SafeResult::kSaved);
    EXPECT_EQ(TitlesOnDisk(), (Strings{u"a", u"b"}));
}

TEST_F(SafeDocumentSaveTest, AReadOnlyFolderStillOpensButTakesNoSave) {
    WriteSafe(SafeForm::kStrong, {u"a"});
    // The old lock file stays behind when the safe moves to the shelf, so it is removed and the
    // shelf has none.
    std::filesystem::remove(folder_ / "safe.vlt.lock");
    const std::filesystem::path shelf = folder_ / "shelf";
    std::filesystem::create_directory(shelf);
    std::filesystem::rename(File(), shelf / "safe.vlt");
    // Without the right to write in it, the folder takes no new file, neither a lock file nor the
    // new safe.
    ASSERT_EQ(::chmod(shelf.c_str(), 0555), 0);
    {
        // Root is not bound by the folder's mode, so the save would succeed. The change of user
        // covers this block alone, and it has to come after the folder is set up.
        testing_support::OtherUser user(folder_.path());
        ASSERT_TRUE(user.Active());
        SafeDocument document(folder_.environment());
        Prepare(document);
        testing_support::ScriptedPasswords passwords({u"pw"});
        model::OpenOptions options;
        options.askSecret = passwords.Asker();
        // The safe has left its usual place, so the new path and the password are given to Open
        // directly.
        ASSERT_EQ(document.Open(shelf / "safe.vlt", options), SafeResult::kOpened);
        EXPECT_EQ(Titles(document.store()), Strings{u"a"});
        EXPECT_EQ(document.Save({}), SafeResult::kCannotWrite);
    }
    // Gives the right to write back after the user is restored, so that the folder's content can
    // be removed.
    static_cast<void>(::chmod(shelf.c_str(), 0755));
}

TEST_F(SafeDocumentSaveTest, ANewSafeWithoutAPathCannotBeWritten) {
    SafeDocument document(folder_.environment());
    Prepare(document);
    // Nothing was opened and no path was given, so the save has nowhere to write and must say so
    // with a result.
    EXPECT_EQ(document.Save({}), SafeResult::kCannotWrite);
}

}  // namespace
