// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "DocumentFixtures.h"
#include "model/SafeDocument.h"
#include "model/SafeForm.h"

namespace {

using model::SafeDocument;
using model::SafeForm;
using model::SafeResult;
using testing_support::DocumentTest;
using testing_support::ReadBytes;
using testing_support::Titles;

// Where in the opening the other writer's rename comes.
enum class RenameAt { kBackupCopy, kPrompt };

// A form and the moment of the rename.
struct Case {
    SafeForm form;
    RenameAt at;
};

class OneOpeningTest : public DocumentTest, public testing::WithParamInterface<Case> {};

// Another writer renames its file over the path while the safe is opened (beside the backup
// copy, or while the password is asked): the entries, the identity and the backup copy are all
// of the file that was opened, so the save finds the change and keeps the other writer's entry.
TEST_P(OneOpeningTest, AFileRenamedOverThePathWhileOpeningIsMergedAtTheSave) {
    const Case row = GetParam();
    const std::filesystem::path theirs = folder_ / "theirs.vlt";
    WriteSafe(row.form, {u"first", u"added by them"});
    std::filesystem::rename(File(), theirs);
    WriteSafe(row.form, {u"first"});
    const std::vector<std::uint8_t> opened = ReadBytes(File());
    const auto rename = [&] {
        std::error_code error;
        if (std::filesystem::exists(theirs, error)) {
            std::filesystem::rename(theirs, File(), error);
        }
    };
    safe::Environment renaming = folder_.environment();
    if (row.at == RenameAt::kBackupCopy) {
        renaming.beforeBackupCopy = rename;
    }
    SafeDocument document(renaming);
    model::OpenOptions options;
    options.askSecret = [&](const model::SecretRequest&, safe::SecretText& secret) {
        if (row.at == RenameAt::kPrompt) {
            rename();
        }
        secret.assign(u"pw");
        return true;
    };
    ASSERT_EQ(Prepare(document).Open(File(), options), SafeResult::kOpened);
    ASSERT_FALSE(std::filesystem::exists(theirs));
    EXPECT_EQ(Titles(document.store()), (std::vector<std::u16string>{u"first"}));
    struct stat now {};
    ASSERT_EQ(::stat(File().c_str(), &now), 0);
    ASSERT_TRUE(document.identity().has_value());
    EXPECT_NE(document.identity()->inode, static_cast<std::uint64_t>(now.st_ino));
    ASSERT_FALSE(document.backupCopy().empty());
    EXPECT_EQ(ReadBytes(document.backupCopy()), opened);
    Add(document, u"added by us");
    model::SaveOptions save;
    save.onChange = model::ChangePolicy::kMerge;
    ASSERT_EQ(document.Save(save), SafeResult::kSaved);
    EXPECT_TRUE(document.lastMerge().merged);
    SafeDocument reread(folder_.environment());
    ASSERT_EQ(OpenWith(reread), SafeResult::kOpened);
    std::vector<std::u16string> titles = Titles(reread.store());
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::u16string>{u"added by them", u"added by us", u"first"}));
}

// The forms without a password are never asked for one.
INSTANTIATE_TEST_SUITE_P(Forms, OneOpeningTest,
                         testing::Values(Case{SafeForm::kStrong, RenameAt::kBackupCopy},
                                         Case{SafeForm::kJwcc, RenameAt::kBackupCopy},
                                         Case{SafeForm::kJwnc, RenameAt::kBackupCopy},
                                         Case{SafeForm::kJwnn, RenameAt::kBackupCopy},
                                         Case{SafeForm::kStrong, RenameAt::kPrompt},
                                         Case{SafeForm::kJwcc, RenameAt::kPrompt}),
                         [](const testing::TestParamInfo<Case>& info) {
                             const std::string form =
                                 info.param.form == SafeForm::kStrong
                                     ? "Strong"
                                     : std::string(model::FormMagic(info.param.form));
                             return form + (info.param.at == RenameAt::kPrompt ? "AtThePrompt"
                                                                               : "BesideTheCopy");
                         });

}  // namespace
