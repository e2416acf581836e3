// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "DocumentFixtures.h"
#include "model/SafeDocument.h"
#include "safe/forms/SafeFileReader.h"

namespace {

using model::SafeDocument;
using model::SafeForm;
using model::SafeResult;
using testing_support::DocumentTest;
using testing_support::ReadBytes;
using testing_support::ScriptedPasswords;
using testing_support::Titles;
using testing_support::WriteBytes;

class LoginFirstTest : public DocumentTest {
  protected:
    void WriteProtected() {
        WriteSafe(SafeForm::kJwcc, {u"first entry with a long title",
                                    u"second entry with a long title", u"third entry"});
    }
    // Flips a bit of the file at offset (counted from the end when negative).
    void FlipAt(long offset) {
        std::vector<std::uint8_t> bytes = ReadBytes(File());
        ASSERT_GT(bytes.size(), 140U);
        const auto at = offset < 0 ? bytes.size() - static_cast<std::size_t>(-offset)
                                   : static_cast<std::size_t>(offset);
        bytes[at] ^= 0x01;
        WriteBytes(File(), bytes);
    }
    SafeResult OpenAnswering(SafeDocument& document, ScriptedPasswords& passwords) {
        model::OpenOptions options;
        options.askSecret = passwords.Asker();
        return Prepare(document).Open(File(), options);
    }
};

// The worker is held until the password prompt has run; a prompt that came only after the body
// was read would leave the worker waiting for it, and the hook notes that.
TEST_F(LoginFirstTest, ThePasswordIsAskedWhileTheBodyIsRead) {
    WriteProtected();
    std::mutex lock;
    std::condition_variable changed;
    bool asked = false;
    bool bodyReleased = false;
    bool askedAfterBody = false;
    bool workerGaveUp = false;
    safe::Environment held = folder_.environment();
    held.beforeBodyReading = [&] {
        std::unique_lock guard(lock);
        workerGaveUp = !changed.wait_for(guard, std::chrono::seconds(20), [&] { return asked; });
        bodyReleased = true;
    };
    SafeDocument document(held);
    model::OpenOptions options;
    options.askSecret = [&](const model::SecretRequest& request, safe::SecretText& secret) {
        EXPECT_EQ(request.form, SafeForm::kJwcc);
        const std::lock_guard guard(lock);
        askedAfterBody = askedAfterBody || bodyReleased;
        asked = true;
        changed.notify_all();
        secret.assign(u"pw");
        return true;
    };
    EXPECT_EQ(Prepare(document).Open(File(), options), SafeResult::kOpened);
    EXPECT_TRUE(asked);
    EXPECT_FALSE(workerGaveUp);
    EXPECT_FALSE(askedAfterBody);
    EXPECT_EQ(Titles(document.store()),
              (std::vector<std::u16string>{u"first entry with a long title",
                                           u"second entry with a long title", u"third entry"}));
    EXPECT_TRUE(document.identity().has_value());
}

// Whatever the answer, a damaged body is damage: no second prompt, nothing opened.
TEST_F(LoginFirstTest, ADamagedBodyWinsOverEveryAnswer) {
    struct Case {
        const char* name;
        std::vector<std::u16string> answers;
    };
    for (const Case& row :
         {Case{"right", {u"pw"}}, Case{"wrong", {u"pq", u"pw"}}, Case{"cancelled", {}}}) {
        SCOPED_TRACE(row.name);
        WriteProtected();
        FlipAt(-20);
        SafeDocument document(folder_.environment());
        ScriptedPasswords passwords(row.answers);
        EXPECT_EQ(OpenAnswering(document, passwords), SafeResult::kDamaged);
        EXPECT_EQ(passwords.requests.size(), 1U);
        EXPECT_EQ(document.store().EntryCount(), 0U);
        EXPECT_TRUE(document.password().empty());
        EXPECT_TRUE(document.path().empty());
    }
}

// A changed checksum field garbles the stored password and the body alike; even the garbled
// password typed exactly does not open the file.
TEST_F(LoginFirstTest, AHeaderChecksumThatFailsNeverComparesThePassword) {
    WriteProtected();
    FlipAt(4);
    safe::SecretText garbled;
    {
        safe::SafeFileReader reader(folder_.environment());
        ASSERT_EQ(reader.Open(File(), garbled, safe::SafeStream::Backup::kMadeBeside), 0);
    }
    ASSERT_FALSE(garbled.empty());
    ASSERT_NE(garbled.view(), u"pw");
    SafeDocument document(folder_.environment());
    ScriptedPasswords passwords({std::u16string(garbled.view()), u"pw"});
    EXPECT_EQ(OpenAnswering(document, passwords), SafeResult::kDamaged);
    EXPECT_EQ(passwords.requests.size(), 1U);
    EXPECT_FALSE(passwords.requests[0].afterWrong);
    EXPECT_EQ(document.store().EntryCount(), 0U);
    EXPECT_TRUE(document.password().empty());
}

// Another writer renames its file over the path while the body is read: the identity kept is
// that of the bytes read, so the save finds the change and keeps the other writer's entry.
TEST_F(LoginFirstTest, AFileRenamedOverThePathWhileTheBodyIsReadIsMergedAtTheSave) {
    const std::filesystem::path theirs = folder_ / "theirs.vlt";
    WriteSafe(SafeForm::kJwcc, {u"first", u"added by them"});
    std::filesystem::rename(File(), theirs);
    WriteSafe(SafeForm::kJwcc, {u"first"});
    safe::Environment renaming = folder_.environment();
    renaming.beforeBodyReading = [&] { std::filesystem::rename(theirs, File()); };
    SafeDocument document(renaming);
    ASSERT_EQ(OpenWith(document), SafeResult::kOpened);
    ASSERT_FALSE(std::filesystem::exists(theirs));
    EXPECT_EQ(Titles(document.store()), (std::vector<std::u16string>{u"first"}));
    struct stat now {};
    ASSERT_EQ(::stat(File().c_str(), &now), 0);
    ASSERT_TRUE(document.identity().has_value());
    EXPECT_NE(document.identity()->inode, static_cast<std::uint64_t>(now.st_ino));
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

}  // namespace
