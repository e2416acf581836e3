// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sodium.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "DocumentFixtures.h"
#include "model/SafeDocument.h"

namespace {

using model::SafeDocument;
using model::SafeForm;
using model::SafeResult;
using testing_support::DocumentTest;
using testing_support::MemoryFormRecord;
using testing_support::ReadBytes;
using testing_support::ScriptedPasswords;
using testing_support::Titles;
using testing_support::WriteBytes;

// How a written safe is spoilt before it is opened.
enum class Spoil { kNone, kMagic, kHeader, kBody };

// One row of the table below: a safe written in `form`, spoilt by `spoil`, opened with `answers`.
// An `answers` list shorter than `prompts` is deliberate: the last prompt then finds no password
// to give. The row with no answers and one prompt therefore expects kCancelled.
struct OpenCase {
    const char* name;
    SafeForm form;
    Spoil spoil;
    std::vector<std::u16string> answers;  // the passwords given, one per prompt
    SafeResult result;
    // Counts each prompt made, including one left unanswered. Zero means the result must be
    // reached without asking for anything.
    std::size_t prompts;
};

// Runs one opening per OpenCase row. The spoiling lives here, apart from the test body, because
// the byte to change depends on both the form and the kind of damage.
class OpenEachForm : public DocumentTest, public testing::WithParamInterface<OpenCase> {
  protected:
    // Changes bytes in place, so the file keeps its length and a failure cannot be blamed on
    // truncation. It returns void because the ASSERT macros need that.
    void SpoilFile(SafeForm form, Spoil spoil) {
        std::vector<std::uint8_t> bytes = ReadBytes(File());
        // Keeps every index below in range. The highest fixed one is 13, and with at least 141
        // bytes the body flip at size - 20 falls at 121 or later, well clear of the bytes changed
        // for the other kinds.
        ASSERT_GT(bytes.size(), 140U);
        switch (spoil) {
            case Spoil::kNone:
                return;
            case Spoil::kMagic:
                // An XOR with a nonzero mask changes the byte whatever it held, so the damage
                // cannot turn out to be a no-op.
                bytes[1] ^= 0x20;
                break;
            case Spoil::kHeader:
                // The strong form's pass count; the legacy forms' number of header words.
                if (form == SafeForm::kStrong) {
                    // Flipping the lowest bit moves the byte by one, up if it was even and down if
                    // it was odd. The header stays plausible enough for a password to be asked:
                    // the StrongHeader row expects one prompt, then kUnreadable.
                    bytes[13] ^= 0x01;
                } else {
                    // Four equal bytes read the same in either byte order: 0x7F7F7F7F, or
                    // 2139062143, which is positive even as a signed 32-bit number. That is far
                    // more header words than the file can hold, so the JwccHeader and JwncHeader
                    // rows expect kDamaged without a prompt.
                    bytes[6] = bytes[7] = bytes[8] = bytes[9] = 0x7F;
                }
                break;
            case Spoil::kBody:
                if (form == SafeForm::kJwnn) {
                    // The first type line names a type that does not exist.
                    bytes[4] = '9';
                } else {
                    // One bit near the end is enough. The rows expect kDamaged here and not
                    // kWrongPassword, so damage to the body must be told apart from a password
                    // that does not fit.
                    bytes[bytes.size() - 20] ^= 0x01;
                }
                break;
        }
        WriteBytes(File(), bytes);
    }
};

// Writes a sound safe, spoils it, opens it and then checks the result, the prompts and the state
// left in the document. The state matters as much as the result: a failed opening must leave
// nothing half loaded.
TEST_P(OpenEachForm, GivesItsResult) {
    const OpenCase& row = GetParam();
    WriteSafe(row.form, {u"first entry with a long title", u"second entry with a long title",
                         u"third entry with a long title"});
    SpoilFile(row.form, row.spoil);
    SafeDocument document(folder_.environment());
    Prepare(document);
    ScriptedPasswords passwords(row.answers);
    model::OpenOptions options;
    options.askSecret = passwords.Asker();
    EXPECT_EQ(document.Open(File(), options), row.result);
    EXPECT_EQ(passwords.requests.size(), row.prompts);
    // Each prompt must name the file and its form, also when it repeats after a wrong password.
    for (const model::SecretRequest& request : passwords.requests) {
        EXPECT_EQ(request.path, File());
        EXPECT_EQ(request.form, row.form);
    }
    if (row.result == SafeResult::kOpened) {
        EXPECT_EQ(document.readForm(), row.form);
        EXPECT_EQ(document.path(), File());
        EXPECT_EQ(document.store().EntryCount(), 3U);
        EXPECT_TRUE(document.identity().has_value());
    } else {
        // Whatever the failure, the document must look empty: no entries, path, password or
        // identity. This also covers wrong passwords and damage found after a right one, when a
        // password was already at hand.
        EXPECT_EQ(document.store().EntryCount(), 0U);
        EXPECT_TRUE(document.path().empty());
        EXPECT_TRUE(document.password().empty());
        EXPECT_FALSE(document.identity().has_value());
    }
}

// The rows fix which outcome wins. With {u"pq"}, the first prompt gets a wrong password and the
// second gets none, and the result is kWrongPassword; with no answers at all it is kCancelled
// after one prompt. A spoilt magic gives kUnreadable before any prompt. The answer u"pw " must
// fail, so a trailing space counts as part of the password. The lambda makes each row's name part
// of the test name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenEachForm,
    testing::Values(
        OpenCase{"StrongRight", SafeForm::kStrong, Spoil::kNone, {u"pw"}, SafeResult::kOpened, 1},
        OpenCase{"StrongRightAfterWrong",
                 SafeForm::kStrong,
                 Spoil::kNone,
                 {u"pq", u"pw"},
                 SafeResult::kOpened,
                 2},
        OpenCase{
            "StrongWrong", SafeForm::kStrong, Spoil::kNone, {u"pq"}, SafeResult::kWrongPassword, 2},
        OpenCase{"StrongCancelled", SafeForm::kStrong, Spoil::kNone, {}, SafeResult::kCancelled, 1},
        OpenCase{
            "StrongHeader", SafeForm::kStrong, Spoil::kHeader, {u"pw"}, SafeResult::kUnreadable, 1},
        OpenCase{"StrongBody", SafeForm::kStrong, Spoil::kBody, {u"pw"}, SafeResult::kDamaged, 1},
        OpenCase{
            "StrongMagic", SafeForm::kStrong, Spoil::kMagic, {u"pw"}, SafeResult::kUnreadable, 0},
        OpenCase{"JwccRight", SafeForm::kJwcc, Spoil::kNone, {u"pw"}, SafeResult::kOpened, 1},
        OpenCase{"JwccRightAfterWrong",
                 SafeForm::kJwcc,
                 Spoil::kNone,
                 {u"p", u"pw"},
                 SafeResult::kOpened,
                 2},
        OpenCase{
            "JwccWrong", SafeForm::kJwcc, Spoil::kNone, {u"pw "}, SafeResult::kWrongPassword, 2},
        OpenCase{"JwccCancelled", SafeForm::kJwcc, Spoil::kNone, {}, SafeResult::kCancelled, 1},
        OpenCase{"JwccHeader", SafeForm::kJwcc, Spoil::kHeader, {u"pw"}, SafeResult::kDamaged, 0},
        // The login comes before the body is read; the damage found there still wins.
        OpenCase{"JwccBody", SafeForm::kJwcc, Spoil::kBody, {u"pw"}, SafeResult::kDamaged, 1},
        OpenCase{"JwccMagic", SafeForm::kJwcc, Spoil::kMagic, {u"pw"}, SafeResult::kUnreadable, 0},
        // The code that protects the file is an entry's own: it is read, never asked.
        OpenCase{"JwncOpens", SafeForm::kJwnc, Spoil::kNone, {}, SafeResult::kOpened, 0},
        OpenCase{"JwncHeader", SafeForm::kJwnc, Spoil::kHeader, {}, SafeResult::kDamaged, 0},
        OpenCase{"JwncBody", SafeForm::kJwnc, Spoil::kBody, {}, SafeResult::kDamaged, 0},
        OpenCase{"JwnnOpens", SafeForm::kJwnn, Spoil::kNone, {}, SafeResult::kOpened, 0},
        OpenCase{"JwnnBody", SafeForm::kJwnn, Spoil::kBody, {}, SafeResult::kDamaged, 0},
        OpenCase{"JwnnMagic", SafeForm::kJwnn, Spoil::kMagic, {}, SafeResult::kUnreadable, 0}),
    [](const testing::TestParamInfo<OpenCase>& info) { return info.param.name; });

class SafeDocumentTest : public DocumentTest {};

// No safe is written first, so File() names nothing. The same document is then tried on a folder,
// with default options that bring no way to ask for a password.
TEST_F(SafeDocumentTest, AMissingFileOrAFolderIsUnreadable) {
    SafeDocument document(folder_.environment());
    EXPECT_EQ(OpenWith(document), SafeResult::kUnreadable);
    EXPECT_EQ(Prepare(document).Open(folder_.path(), {}), SafeResult::kUnreadable);
}

// The password is looked at first and the entry's code only without one: {pw, c} gives kStrong,
// {empty, c} gives kJwnc, and with neither the form is kJwnn.
TEST_F(SafeDocumentTest, ANewSafeWithAPasswordIsStrongAndWithoutOneLegacy) {
    struct Row {
        std::u16string password;
        std::u16string code;
        SafeForm form;
    };
    for (const Row& row : {Row{u"pw", u"", SafeForm::kStrong}, Row{u"pw", u"c", SafeForm::kStrong},
                           Row{u"", u"c", SafeForm::kJwnc}, Row{u"", u"", SafeForm::kJwnn}}) {
        SafeDocument document(folder_.environment());
        // All rows share one path, so from the second row on the save replaces a file that this
        // document has not read.
        Prepare(document).SetPath(File());
        document.SetPassword(safe::SecretText(row.password));
        Add(document, u"entry", row.code);
        // The form foretold before saving must match the one then found in the file itself.
        EXPECT_EQ(document.FormToSave(), row.form);
        ASSERT_EQ(document.Save({}), SafeResult::kSaved);
        EXPECT_EQ(model::FormOfFile(File()), row.form);
    }
}

// Saving must not change the form silently, even when an entry with a code is added. IsWeak is
// what tells the caller that such a safe is enciphered in a legacy form.
TEST_F(SafeDocumentTest, ALegacyEncipheredSafeKeepsItsFormAndIsWeak) {
    for (const SafeForm form : {SafeForm::kJwcc, SafeForm::kJwnc}) {
        WriteSafe(form, {u"a"});
        SafeDocument document(folder_.environment());
        ASSERT_EQ(OpenWith(document), SafeResult::kOpened);
        EXPECT_TRUE(document.IsWeak());
        Add(document, u"b", u"code");
        ASSERT_EQ(document.Save({}), SafeResult::kSaved);
        EXPECT_EQ(model::FormOfFile(File()), form);
    }
}

TEST_F(SafeDocumentTest, APlainSafeGivenAPasswordBecomesStrong) {
    WriteSafe(SafeForm::kJwnn, {u"a"});
    SafeDocument document(folder_.environment());
    ASSERT_EQ(OpenWith(document), SafeResult::kOpened);
    // A plain safe does not count as weak, although it has no encipherment at all; IsWeak is true
    // for the two enciphered legacy forms tested above.
    EXPECT_FALSE(document.IsWeak());
    document.SetPassword(safe::SecretText(u"new"));
    ASSERT_EQ(document.Save({}), SafeResult::kSaved);
    EXPECT_EQ(model::FormOfFile(File()), SafeForm::kStrong);
}

TEST_F(SafeDocumentTest, AMoveBetweenTheFormsIsDeliberate) {
    WriteSafe(SafeForm::kJwcc, {u"a"});
    SafeDocument document(folder_.environment());
    ASSERT_EQ(OpenWith(document), SafeResult::kOpened);
    document.MoveToLegacyForm(false);
    ASSERT_EQ(document.Save({}), SafeResult::kSaved);
    EXPECT_EQ(model::FormOfFile(File()), SafeForm::kStrong);
    // The same document goes back to the legacy form, so its second save replaces the file its
    // first one wrote. The password is kept through both moves, which is why the result is kJwcc
    // and not a form without a password.
    document.MoveToLegacyForm(true);
    ASSERT_EQ(document.Save({}), SafeResult::kSaved);
    EXPECT_EQ(model::FormOfFile(File()), SafeForm::kJwcc);
}

TEST_F(SafeDocumentTest, KnowsTheFileAsReadAndTheBackupCopyMadeThen) {
    WriteSafe(SafeForm::kStrong, {u"a", u"b"});
    // Read before the opening, so that the identity and the backup are compared with what was on
    // disk at that time.
    const std::vector<std::uint8_t> bytes = ReadBytes(File());
    SafeDocument document(folder_.environment());
    ASSERT_EQ(OpenWith(document), SafeResult::kOpened);
    ASSERT_TRUE(document.identity().has_value());
    const model::FileIdentity& identity = *document.identity();
    EXPECT_EQ(identity.size, static_cast<std::int64_t>(bytes.size()));
    std::array<std::uint8_t, 32> digest{};
    // The expected digest is libsodium's generic hash of the whole file, 32 bytes long and without
    // a key.
    crypto_generichash(digest.data(), digest.size(), bytes.data(), bytes.size(), nullptr, 0);
    EXPECT_EQ(identity.digest, digest);
    struct stat status {};
    ASSERT_EQ(::stat(File().c_str(), &status), 0);
    // Inode and device together name the file itself and not its path, so another file put at the
    // same path can be told apart even if its size agrees.
    EXPECT_EQ(identity.inode, status.st_ino);
    EXPECT_EQ(identity.device, status.st_dev);
    ASSERT_FALSE(document.backupCopy().empty());
    EXPECT_EQ(document.backupCopy().parent_path(), folder_.Backups());
    EXPECT_EQ(ReadBytes(document.backupCopy()), bytes);
}

// Opens a strong safe to fill the record, then puts each weaker form at the same path. Every one
// must be refused first and open only once the caller accepts it.
TEST_F(SafeDocumentTest, TheRecordNoticesAWeakerFileInPlaceOfAStrongOne) {
    MemoryFormRecord record;
    WriteSafe(SafeForm::kStrong, {u"a"});
    {
        SafeDocument document(folder_.environment());
        ASSERT_EQ(OpenWith(document, u"pw", &record), SafeResult::kOpened);
    }
    EXPECT_EQ(record.Strongest(model::CanonicalSafePath(File())), SafeForm::kStrong);
    for (const SafeForm weaker : {SafeForm::kJwcc, SafeForm::kJwnc, SafeForm::kJwnn}) {
        WriteSafe(weaker, {u"planted"});
        SafeDocument document(folder_.environment());
        Prepare(document);
        ScriptedPasswords passwords({u"pw"});
        model::OpenOptions options;
        options.askSecret = passwords.Asker();
        options.record = &record;
        EXPECT_EQ(document.Open(File(), options), SafeResult::kWeakerThanBefore);
        EXPECT_TRUE(passwords.requests.empty()) << "nothing is asked before the warning";
        EXPECT_EQ(document.store().EntryCount(), 0U);
        // The retry uses the same document, so a refusal must not leave it unusable. The one
        // scripted password is still unused at this point, ready for the kJwcc safe.
        options.acceptWeakerForm = true;
        EXPECT_EQ(document.Open(File(), options), SafeResult::kOpened);
        EXPECT_EQ(Titles(document.store()), std::vector<std::u16string>{u"planted"});
        // Opening it after the warning does not lower the record.
        EXPECT_EQ(record.Strongest(model::CanonicalSafePath(File())), SafeForm::kStrong);
    }
}

// The record follows what the user does on purpose, in both directions: down to kJwcc after the
// first move, up to kStrong after the second.
TEST_F(SafeDocumentTest, ADeliberateMoveLowersTheRecordAndASaveRaisesIt) {
    MemoryFormRecord record;
    const std::filesystem::path canonical = model::CanonicalSafePath(File());
    WriteSafe(SafeForm::kStrong, {u"a"});
    SafeDocument document(folder_.environment());
    ASSERT_EQ(OpenWith(document, u"pw", &record), SafeResult::kOpened);
    model::SaveOptions save;
    save.record = &record;
    document.MoveToLegacyForm(true);
    ASSERT_EQ(document.Save(save), SafeResult::kSaved);
    EXPECT_EQ(record.Strongest(canonical), SafeForm::kJwcc);
    SafeDocument again(folder_.environment());
    // This opens without acceptWeakerForm. Had the record stayed at kStrong after the move, the
    // result would be kWeakerThanBefore.
    EXPECT_EQ(OpenWith(again, u"pw", &record), SafeResult::kOpened);
    again.MoveToLegacyForm(false);
    ASSERT_EQ(again.Save(save), SafeResult::kSaved);
    EXPECT_EQ(record.Strongest(canonical), SafeForm::kStrong);
}

TEST_F(SafeDocumentTest, TheRecordFollowsTheUsersSavesButNotAWeakerFileAgreedTo) {
    MemoryFormRecord record;
    const std::filesystem::path canonical = model::CanonicalSafePath(File());
    model::SaveOptions save;
    save.record = &record;
    WriteSafe(SafeForm::kJwnc, {u"a"});
    SafeDocument document(folder_.environment());
    // The password is empty because a kJwnc safe is opened without a prompt. Opening alone is
    // enough to put its form in the record.
    ASSERT_EQ(OpenWith(document, u"", &record), SafeResult::kOpened);
    EXPECT_EQ(record.Strongest(canonical), SafeForm::kJwnc);
    // Removing the last code writes the plain form: the user's own doing.
    document.store().EntryAt(0).SetCode({});
    ASSERT_EQ(document.Save(save), SafeResult::kSaved);
    EXPECT_EQ(record.Strongest(canonical), SafeForm::kJwnn);

    // Sets the record above the kJwnn file now on disk, as if a strong safe had been there before.
    record.Set(canonical, SafeForm::kStrong);
    model::OpenOptions options;
    options.record = &record;
    options.acceptWeakerForm = true;
    SafeDocument agreed(folder_.environment());
    ASSERT_EQ(Prepare(agreed).Open(File(), options), SafeResult::kOpened);
    Add(agreed, u"b");
    ASSERT_EQ(agreed.Save(save), SafeResult::kSaved);
    // Unlike the save further up, this one leaves the record alone, because the document was
    // opened by accepting a weaker file. Otherwise a single save would wipe out the trace that a
    // strong safe once stood here.
    EXPECT_EQ(record.Strongest(canonical), SafeForm::kStrong);
}

TEST_F(SafeDocumentTest, TheRecordKnowsAFileByItsCanonicalPath) {
    MemoryFormRecord record;
    WriteSafe(SafeForm::kStrong, {u"a"});
    // The folder must exist for "sub/.." to resolve, since the system looks up each part of a path
    // in turn.
    std::filesystem::create_directory(folder_ / "sub");
    std::filesystem::create_symlink(File(), folder_ / "link.vlt");
    SafeDocument document(folder_.environment());
    Prepare(document);
    ScriptedPasswords passwords({u"pw"});
    model::OpenOptions options;
    options.askSecret = passwords.Asker();
    options.record = &record;
    ASSERT_EQ(document.Open(folder_ / "sub" / ".." / "link.vlt", options), SafeResult::kOpened);
    WriteSafe(SafeForm::kJwnn, {u"planted"});
    // The record was filled through the link and is now asked about the file's direct path. The
    // refusal shows that both spellings lead to one entry.
    EXPECT_EQ(document.Open(File(), options), SafeResult::kWeakerThanBefore);
}

TEST_F(SafeDocumentTest, ClosingMakesANewSafeWithTheSameTypes) {
    WriteSafe(SafeForm::kJwcc, {u"a"});
    SafeDocument document(folder_.environment());
    ASSERT_EQ(OpenWith(document), SafeResult::kOpened);
    // Taken before closing, since the count afterwards has to be compared with it.
    const std::size_t types = document.store().TypeCount();
    document.Close();
    EXPECT_TRUE(document.path().empty());
    EXPECT_TRUE(document.password().empty());
    EXPECT_EQ(document.store().EntryCount(), 0U);
    EXPECT_EQ(document.store().TypeCount(), types);
    EXPECT_FALSE(document.readForm().has_value());
    EXPECT_FALSE(document.KeepsLegacyForm());
    // With a password set, a remembered legacy form would show up as kJwcc; kStrong proves that
    // closing forgot it.
    document.SetPassword(safe::SecretText(u"pw"));
    EXPECT_EQ(document.FormToSave(), SafeForm::kStrong);
}

TEST_F(SafeDocumentTest, NoLockIsHeldWhileThePasswordIsAsked) {
    WriteSafe(SafeForm::kStrong, {u"a"});
    SafeDocument document(folder_.environment());
    Prepare(document);
    model::OpenOptions options;
    bool couldLock = false;
    // Runs in the middle of Open, at the moment the password is wanted, and tries the lock as
    // another program would.
    options.askSecret = [&](const model::SecretRequest&, safe::SecretText& secret) {
        // flock ties a lock to the open file description, so a second open conflicts with a lock
        // held elsewhere even in the same process. LOCK_NB makes such a conflict fail at once
        // instead of hanging the test.
        const int lock = ::open((File().string() + ".lock").c_str(), O_RDWR | O_CREAT, 0600);
        couldLock = lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) == 0;
        // Closing the descriptor releases the lock, so the probe does not hold it while Open
        // carries on.
        if (lock >= 0) {
            ::close(lock);
        }
        secret.assign(u"pw");
        return true;
    };
    ASSERT_EQ(document.Open(File(), options), SafeResult::kOpened);
    // The flag starts as false, so the test also fails if the callback is not reached.
    EXPECT_TRUE(couldLock);
}

TEST_F(SafeDocumentTest, TheLongWorkOfAStrongSafeRunsThroughTheCallersRunner) {
    WriteSafe(SafeForm::kStrong, {u"a"});
    SafeDocument document(folder_.environment());
    Prepare(document);
    ScriptedPasswords passwords({u"pw"});
    int runs = 0;
    // Runs the work at once and returns true to say that it was finished. The counter shows how
    // often the document hands work over.
    const model::RunLong runner = [&runs](const std::function<void()>& work) {
        ++runs;
        work();
        return true;
    };
    model::OpenOptions open;
    open.askSecret = passwords.Asker();
    open.runLong = runner;
    ASSERT_EQ(document.Open(File(), open), SafeResult::kOpened);
    EXPECT_EQ(runs, 1);
    model::SaveOptions save;
    save.runLong = runner;
    ASSERT_EQ(document.Save(save), SafeResult::kSaved);
    // The count is cumulative: one run for the opening and one more for the save.
    EXPECT_EQ(runs, 2);
}

TEST_F(SafeDocumentTest, AnAbandonedDerivationOpensNothing) {
    WriteSafe(SafeForm::kStrong, {u"a"});
    SafeDocument document(folder_.environment());
    Prepare(document);
    ScriptedPasswords passwords({u"pw"});
    model::OpenOptions options;
    options.askSecret = passwords.Asker();
    std::function<void()> kept;
    // Stands for a caller that gives up waiting: it copies the work, does not run it and returns
    // false. The copy is needed because the reference is only good during the call.
    options.runLong = [&kept](const std::function<void()>& work) {
        kept = work;
        return false;
    };
    EXPECT_EQ(document.Open(File(), options), SafeResult::kCancelled);
    EXPECT_EQ(document.store().EntryCount(), 0U);
    // The work owns what it needs: it still runs once the opening is gone.
    kept();
}

}  // namespace
