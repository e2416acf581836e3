// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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
        SafeDocument document(folder_.environment());
        EXPECT_EQ(OpenWith(document), SafeResult::kOpened);
        return Titles(document.store());
    }
    static model::SaveOptions On(ChangePolicy policy) {
        model::SaveOptions options;
        options.onChange = policy;
        return options;
    }
    static void Retitle(SafeDocument& document, std::size_t index, std::u16string_view title) {
        document.store().EntryAt(index).values.Set(0, title);
    }
    static void RemoveBackupCopy(const SafeDocument& document) {
        ASSERT_FALSE(document.backupCopy().empty());
        std::filesystem::remove(document.backupCopy());
    }
};

// The copies of the test's safe in a backup folder.
std::size_t CopiesIn(const std::filesystem::path& backups, const std::filesystem::path& safe) {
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
    other.keyCost = {2, safe::MinimalKeyCost().memoryBytes};
    other.backupRetention = 1;
    SafeDocument mine(folder_.environment());
    SafeDocument theirs(other);
    ASSERT_EQ(OpenWith(mine), SafeResult::kOpened);
    ASSERT_EQ(OpenWith(theirs), SafeResult::kOpened);
    EXPECT_EQ(mine.backupCopy().parent_path(), folder_.Backups());
    EXPECT_EQ(theirs.backupCopy().parent_path(), elsewhere.Backups());
    ASSERT_EQ(theirs.Save(On(ChangePolicy::kOverwrite)), SafeResult::kSaved);
    EXPECT_EQ(ReadBytes(File())[12], 2U);
    ASSERT_EQ(mine.Save(On(ChangePolicy::kOverwrite)), SafeResult::kSaved);
    EXPECT_EQ(ReadBytes(File())[12], safe::MinimalKeyCost().passes);
    // Each opening and save left its copy in its own folder; only the other keeps one copy.
    EXPECT_EQ(CopiesIn(folder_.Backups(), File()), 2U);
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
    Add(first, u"x", GetParam() == SafeForm::kJwnc ? u"code" : u"");
    Add(second, u"y", GetParam() == SafeForm::kJwnc ? u"code" : u"");
    ASSERT_EQ(first.Save(On(ChangePolicy::kMergeUnlessConflict)), SafeResult::kSaved);
    EXPECT_FALSE(first.lastMerge().merged);
    ASSERT_EQ(second.Save(On(ChangePolicy::kMergeUnlessConflict)), SafeResult::kSaved);
    EXPECT_TRUE(second.lastMerge().merged);
    EXPECT_EQ(second.lastMerge().conflictPairs, 0U);
    // Ours stay in place, theirs follow.
    EXPECT_EQ(TitlesOnDisk(), (Strings{u"a", u"y", u"x"}));
    EXPECT_EQ(model::FormOfFile(File()), GetParam());
    // The save took in what it merged, and the next one finds no change.
    EXPECT_EQ(Titles(second.store()), (Strings{u"a", u"y", u"x"}));
    ASSERT_EQ(second.Save(On(ChangePolicy::kRefuse)), SafeResult::kSaved);
}

INSTANTIATE_TEST_SUITE_P(Forms, EveryForm,
                         testing::Values(SafeForm::kStrong, SafeForm::kJwcc, SafeForm::kJwnc,
                                         SafeForm::kJwnn),
                         [](const testing::TestParamInfo<SafeForm>& info) {
                             return std::string(model::FormName(info.param));
                         });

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
    EXPECT_EQ(Titles(second.store()), (Strings{u"a", u"y"}));
    ASSERT_EQ(second.Save(On(ChangePolicy::kOverwrite)), SafeResult::kSaved);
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
    EXPECT_EQ(second.Save(On(ChangePolicy::kMergeUnlessConflict)), SafeResult::kChangedOnDisk);
    EXPECT_EQ(ReadBytes(File()), theirs);
    folder_.SetTime({2003, 12, 21, 13, 32, 0});
    ASSERT_EQ(second.Save(On(ChangePolicy::kMerge)), SafeResult::kSaved);
    EXPECT_EQ(second.lastMerge().conflictPairs, 1U);
    EXPECT_EQ(TitlesOnDisk(), (Strings{u"a", u"b-ours", u"b-theirs"}));
}

TEST_F(SafeDocumentSaveTest, TheBackupCopyMadeAtOpeningIsTheBaseOfTheMerge) {
    for (const bool keepCopy : {true, false}) {
        WriteSafe(SafeForm::kStrong, {u"a", u"b"});
        SafeDocument first(folder_.environment());
        SafeDocument second(folder_.environment());
        ASSERT_EQ(OpenWith(first), SafeResult::kOpened);
        ASSERT_EQ(OpenWith(second), SafeResult::kOpened);
        first.store().RemoveAt(1);
        ASSERT_EQ(first.Save({}), SafeResult::kSaved);
        Add(second, u"c");
        if (!keepCopy) {
            RemoveBackupCopy(second);
        }
        ASSERT_EQ(second.Save(On(ChangePolicy::kMergeUnlessConflict)), SafeResult::kSaved);
        // With the base, the removal by the other writer holds; without it, both lists are kept.
        EXPECT_EQ(TitlesOnDisk(), keepCopy ? (Strings{u"a", u"c"}) : (Strings{u"a", u"b", u"c"}))
            << keepCopy;
    }
}

TEST_F(SafeDocumentSaveTest, ABackupCopyThatNoLongerMatchesIsNoBase) {
    WriteSafe(SafeForm::kStrong, {u"a", u"b"});
    SafeDocument first(folder_.environment());
    SafeDocument second(folder_.environment());
    ASSERT_EQ(OpenWith(first), SafeResult::kOpened);
    ASSERT_EQ(OpenWith(second), SafeResult::kOpened);
    first.store().RemoveAt(1);
    ASSERT_EQ(first.Save({}), SafeResult::kSaved);
    // The copy now holds the other writer's file: taken as the base, it would drop "b" from
    // ours as if ours had removed it... it must not be used.
    std::filesystem::copy_file(File(), second.backupCopy(),
                               std::filesystem::copy_options::overwrite_existing);
    Add(second, u"c");
    ASSERT_EQ(second.Save(On(ChangePolicy::kMergeUnlessConflict)), SafeResult::kSaved);
    EXPECT_EQ(TitlesOnDisk(), (Strings{u"a", u"b", u"c"}));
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
    EXPECT_EQ(second.Save(On(ChangePolicy::kMerge)), SafeResult::kChangedOnDisk);
}

TEST_F(SafeDocumentSaveTest, AFileRemovedSinceOpeningIsWrittenAgain) {
    WriteSafe(SafeForm::kStrong, {u"a"});
    SafeDocument document(folder_.environment());
    ASSERT_EQ(OpenWith(document), SafeResult::kOpened);
    std::filesystem::remove(File());
    ASSERT_EQ(document.Save(On(ChangePolicy::kRefuse)), SafeResult::kSaved);
    EXPECT_EQ(TitlesOnDisk(), Strings{u"a"});
}

TEST_F(SafeDocumentSaveTest, ASavedSafeIsForTheOwnerOnly) {
    for (const SafeForm form : {SafeForm::kStrong, SafeForm::kJwcc, SafeForm::kJwnn}) {
        WriteSafe(form, {u"a"});
        ASSERT_EQ(::chmod(File().c_str(), 0644), 0);
        SafeDocument document(folder_.environment());
        ASSERT_EQ(OpenWith(document), SafeResult::kOpened);
        ASSERT_EQ(document.Save({}), SafeResult::kSaved);
        EXPECT_EQ(ModeOf(File()), 0600U) << model::FormName(form);
    }
}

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
    std::filesystem::remove(lock);
    std::filesystem::create_symlink(folder_ / "elsewhere", lock);
    SafeDocument document(folder_.environment());
    ASSERT_EQ(OpenWith(document), SafeResult::kOpened);
    Add(document, u"b");
    EXPECT_EQ(document.Save({}), SafeResult::kCannotWrite);
    EXPECT_EQ(ReadBytes(File()), before);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "elsewhere"));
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
    SafeResult result = SafeResult::kCannotWrite;
    std::thread saver([&] {
        result = document.Save({});
        finished = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(finished.load());
    EXPECT_EQ(ReadBytes(File()), before);
    ::close(lock);
    saver.join();
    EXPECT_EQ(result, SafeResult::kSaved);
    EXPECT_EQ(TitlesOnDisk(), (Strings{u"a", u"b"}));
}

TEST_F(SafeDocumentSaveTest, AReadOnlyFolderStillOpensButTakesNoSave) {
    WriteSafe(SafeForm::kStrong, {u"a"});
    std::filesystem::remove(folder_ / "safe.vlt.lock");
    const std::filesystem::path shelf = folder_ / "shelf";
    std::filesystem::create_directory(shelf);
    std::filesystem::rename(File(), shelf / "safe.vlt");
    ASSERT_EQ(::chmod(shelf.c_str(), 0555), 0);
    {
        testing_support::OtherUser user(folder_.path());
        ASSERT_TRUE(user.Active());
        SafeDocument document(folder_.environment());
        Prepare(document);
        testing_support::ScriptedPasswords passwords({u"pw"});
        model::OpenOptions options;
        options.askSecret = passwords.Asker();
        ASSERT_EQ(document.Open(shelf / "safe.vlt", options), SafeResult::kOpened);
        EXPECT_EQ(Titles(document.store()), Strings{u"a"});
        EXPECT_EQ(document.Save({}), SafeResult::kCannotWrite);
    }
    static_cast<void>(::chmod(shelf.c_str(), 0755));
}

TEST_F(SafeDocumentSaveTest, ANewSafeWithoutAPathCannotBeWritten) {
    SafeDocument document(folder_.environment());
    Prepare(document);
    EXPECT_EQ(document.Save({}), SafeResult::kCannotWrite);
}

}  // namespace
