// SPDX-License-Identifier: GPL-3.0-or-later
// Faults around a save: folders and files with odd permissions, links, crashes mid-save and what
// earlier crashes left behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "OtherUser.h"
#include "TempFolder.h"
#include "safe/files/AtomicFile.h"
#include "safe/files/PosixFile.h"
#include "safe/forms/SafeFile.h"

namespace {

using safe::AtomicFile;
using safe::WriteSafeFile;
using testing::ElementsAre;
using testing_support::ModeOf;
using testing_support::OtherUser;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;
using Bytes = std::vector<std::uint8_t>;

// One of the three legacy forms, by what protects it.
struct Form {
    const char* name;
    // Passed to WriteSafeFile as the protecting text; a save counts as enciphered when this has a
    // first character.
    const char16_t* protecting;
    // Tells the two enciphered forms apart: both carry a protecting text, but only for "Password"
    // is this true.
    bool passwordProtected;
};

void PrintTo(const Form& form, std::ostream* out) {
    *out << form.name;
}

// Kept in a variable because the fixture's instantiation takes it further down. Every
// SaveFaultTest runs once for each of the three rows.
const auto kForms = testing::Values(Form{"Plain", u"", false}, Form{"Password", u"pw", true},
                                    Form{"Code", u"code", false});

// GoogleTest appends this to the test's name, as in
// Forms/SaveFaultTest.AReadOnlySafeIsNotOverwritten/Plain, so it must be unique and free of spaces
// and punctuation.
std::string FormName(const testing::TestParamInfo<Form>& info) {
    return info.param.name;
}

class SaveFaultTest : public testing::TestWithParam<Form> {
  protected:
    int Save(const std::filesystem::path& path, std::u16string_view text) const {
        return Save(path, text, folder_.environment());
    }
    // The overload for tests that alter the environment, for example to make flushes fail; the
    // shorter one uses the folder's own.
    int Save(const std::filesystem::path& path, std::u16string_view text,
             const safe::Environment& environment) const {
        return WriteSafeFile(path, text, GetParam().protecting, GetParam().passwordProtected,
                             environment);
    }
    // What a save of text gives, written to a fresh file for comparison.
    Bytes Expected(std::u16string_view text) const {
        // Comparing against this file works only while equal text and protection give equal bytes
        // on each save. It is removed again so that the folder listings checked later don't
        // contain it.
        const std::filesystem::path reference = folder_ / "reference.vlt";
        // EXPECT rather than ASSERT, since ASSERT returns without a value and doesn't compile in a
        // function that returns bytes.
        EXPECT_EQ(Save(reference, text), 0);
        Bytes bytes = ReadBytes(reference);
        std::filesystem::remove(reference);
        return bytes;
    }

    TempFolder folder_;
};

TEST_P(SaveFaultTest, AFolderThatCannotBeListedStillTakesTheSaveAndTheResultSaysSo) {
    const std::filesystem::path inner = folder_ / "inner";
    std::filesystem::create_directory(inner);
    const Bytes fresh = Expected(u"5\n\nnew\n\n");
    ASSERT_EQ(Save(inner / "s.vlt", u"5\n\nold\n\n"), 0);
    // Write and search permission without read: names in the folder can be created and replaced,
    // but the folder can't be opened for reading or listed. The save has to cope where it would
    // otherwise look through the folder.
    ASSERT_EQ(::chmod(inner.c_str(), 0300), 0);
    int result = 0;
    {
        const OtherUser user(folder_.path());
        // Root passes over permission bits, so under root the folder would still be listable and
        // the test would show nothing.
        if (!user.Active()) {
            GTEST_SKIP() << "no unprivileged user to bind the permission bits";
        }
        result = Save(inner / "s.vlt", u"5\n\nnew\n\n");
    }
    // Listing and comparing below need read permission again. This comes after the block, once the
    // other user's object is gone.
    ASSERT_EQ(::chmod(inner.c_str(), 0700), 0);
    // -1 would claim that the old file is still there.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadBytes(inner / "s.vlt"), fresh);
    EXPECT_THAT(TempFolder::FileNames(inner), ElementsAre("s.vlt"));
}

TEST_P(SaveFaultTest, AReadOnlySafeIsNotOverwritten) {
    ASSERT_EQ(Save(folder_ / "s.vlt", u"5\n\nold\n\n"), 0);
    const Bytes previous = ReadBytes(folder_ / "s.vlt");
    ASSERT_EQ(::chmod((folder_ / "s.vlt").c_str(), 0400), 0);
    // Replacing a file by rename needs write permission on the folder only, so the file's own 0400
    // would not stop it. The save has to look at the file's mode itself to refuse.
    EXPECT_EQ(Save(folder_ / "s.vlt", u"5\n\nnew\n\n"), -1);
    EXPECT_EQ(ReadBytes(folder_ / "s.vlt"), previous);
    EXPECT_EQ(ModeOf(folder_ / "s.vlt"), 0400U);
    // A leftover such as ".s.vlt.tmp-" plus six characters would sort ahead of "s.vlt", as '.'
    // comes before the letters.
    EXPECT_EQ(TempFolder::FileNames(folder_.path()).front(), "s.vlt");
    // Whether a backup folder exists depends on the form, so the expected count is 2 with it and 1
    // without; anything more would be a leftover.
    EXPECT_EQ(TempFolder::FileNames(folder_.path()).size(),
              std::filesystem::exists(folder_.Backups()) ? 2U : 1U);
}

TEST_P(SaveFaultTest, ADanglingLinkStaysALinkAndItsTargetIsCreated) {
    std::filesystem::create_directory(folder_ / "data");
    std::filesystem::create_symlink("data/real.vlt", folder_ / "link.vlt");
    // Two hops: chain.vlt leads to link.vlt, which leads to data/real.vlt. The folder "data"
    // exists but the file does not, so the save must follow both links and create the file at the
    // end.
    std::filesystem::create_symlink("link.vlt", folder_ / "chain.vlt");
    const Bytes fresh = Expected(u"5\n\nnew\n\n");
    ASSERT_EQ(Save(folder_ / "chain.vlt", u"5\n\nnew\n\n"), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(folder_ / "link.vlt"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder_ / "chain.vlt"));
    EXPECT_EQ(ReadBytes(folder_ / "data" / "real.vlt"), fresh);
    EXPECT_EQ(ModeOf(folder_ / "data" / "real.vlt"), 0600U);
}

TEST_P(SaveFaultTest, ALinkLoopOrALinkIntoAMissingFolderIsRefusedAndStays) {
    std::filesystem::create_symlink("b.vlt", folder_ / "a.vlt");
    std::filesystem::create_symlink("a.vlt", folder_ / "b.vlt");
    // Unlike the dangling link in the test above, this one points into a folder that doesn't
    // exist. The save neither creates that folder nor replaces the link.
    std::filesystem::create_symlink("gone/real.vlt", folder_ / "far.vlt");
    EXPECT_EQ(Save(folder_ / "a.vlt", u"x"), -1);
    EXPECT_EQ(Save(folder_ / "far.vlt", u"x"), -1);
    // read_symlink returns the stored text without following it, so it works on a loop and shows
    // that the link was not rewritten.
    EXPECT_EQ(std::filesystem::read_symlink(folder_ / "a.vlt"), "b.vlt");
    EXPECT_EQ(std::filesystem::read_symlink(folder_ / "far.vlt"), "gone/real.vlt");
    EXPECT_THAT(TempFolder::FileNames(folder_.path()), ElementsAre("a.vlt", "b.vlt", "far.vlt"));
}

TEST_P(SaveFaultTest, AFolderOrAFifoIsNotReplaced) {
    std::filesystem::create_directory(folder_ / "folder.vlt");
    // A plain open of a fifo waits until its other end is opened. The save must therefore check
    // what kind of file it has before opening it, or this test would hang instead of getting -1.
    ASSERT_EQ(::mkfifo((folder_ / "fifo.vlt").c_str(), 0600), 0);
    EXPECT_EQ(Save(folder_ / "folder.vlt", u"x"), -1);
    EXPECT_EQ(Save(folder_ / "fifo.vlt", u"x"), -1);
    EXPECT_TRUE(std::filesystem::is_directory(folder_ / "folder.vlt"));
    EXPECT_TRUE(std::filesystem::is_fifo(folder_ / "fifo.vlt"));
}

TEST_P(SaveFaultTest, TheNextSaveRemovesWhatEarlierCrashesLeftOfTheSameSafe) {
    ASSERT_EQ(Save(folder_ / "s.vlt", u"5\n\nold\n\n"), 0);
    // Does nothing if the folder is already there; the plain form makes no backups, so the folder
    // has to be provided for the leftovers planted below.
    std::filesystem::create_directory(folder_.Backups());
    const Bytes secrets = {'p', 'l', 'a', 'i', 'n'};
    const std::vector<std::string> stale = {".s.vlt.tmp-AbC123", ".s.vlt.tmp-000000"};
    // Near misses that stay: five characters, a '!' among the six, another safe's name, no leading
    // dot, and ".old-" in place of ".tmp-". Removing by a looser pattern could delete files that
    // aren't leftovers of this safe.
    const std::vector<std::string> kept = {".s.vlt.tmp-AbC12", ".s.vlt.tmp-AbC12!",
                                           ".t.vlt.tmp-AbC123", "s.vlt.tmp-AbC123",
                                           ".s.vlt.old-AbC123"};
    for (const std::string& name : stale) {
        WriteBytes(folder_ / name, secrets);
    }
    for (const std::string& name : kept) {
        WriteBytes(folder_ / name, secrets);
    }
    WriteBytes(folder_.Backups() / ".01012004-010203.vlt.tmp-Q1w2E3", secrets);
    // Lies in the backup folder with a temporary's ending, but "notes.txt" is not the name of a
    // copy, so it stays for each form.
    WriteBytes(folder_.Backups() / ".notes.txt.tmp-Q1w2E3", secrets);
    // A stale file of another user is that user's own.
    const bool root = ::geteuid() == 0;
    // Giving a file to another user takes root. Without root the file is not created, and the
    // later check then expects it to be absent.
    if (root) {
        WriteBytes(folder_ / ".s.vlt.tmp-Other1", secrets);
        ASSERT_EQ(::chown((folder_ / ".s.vlt.tmp-Other1").c_str(), 65534, 65534), 0);
    }

    ASSERT_EQ(Save(folder_ / "s.vlt", u"5\n\nnew\n\n"), 0);
    for (const std::string& name : stale) {
        EXPECT_FALSE(std::filesystem::exists(folder_ / name)) << name;
    }
    for (const std::string& name : kept) {
        EXPECT_TRUE(std::filesystem::exists(folder_ / name)) << name;
    }
    EXPECT_EQ(root, std::filesystem::exists(folder_ / ".s.vlt.tmp-Other1"));
    // Backup copies are made by enciphered saves only, and clear their own folder then.
    const bool enciphered = GetParam().protecting[0] != u'\0';
    // This save finds an old file, so the enciphered forms make a copy and clear the leftover on
    // the way. The plain form never goes into the backup folder, and the leftover remains.
    EXPECT_EQ(std::filesystem::exists(folder_.Backups() / ".01012004-010203.vlt.tmp-Q1w2E3"),
              !enciphered);
    EXPECT_TRUE(std::filesystem::exists(folder_.Backups() / ".notes.txt.tmp-Q1w2E3"));
}

// GoogleTest combines instantiations and tests when the program starts, so the SaveFaultTest cases
// defined below this line run for the three forms too.
INSTANTIATE_TEST_SUITE_P(Forms, SaveFaultTest, kForms, FormName);

TEST_P(SaveFaultTest, AFailedFlushFailsTheSaveAndLeavesTheOldFile) {
    ASSERT_EQ(Save(folder_ / "s.vlt", u"5\n\nold\n\n"), 0);
    const Bytes old = ReadBytes(folder_ / "s.vlt");
    safe::Environment failing = folder_.environment();
    failing.flushesFail = true;
    EXPECT_EQ(Save(folder_ / "s.vlt", u"5\n\nnew\n\n", failing), -1);
    EXPECT_EQ(ReadBytes(folder_ / "s.vlt"), old);
    // Looks for the temporary ending instead of a fixed list, because the enciphered forms have a
    // backup folder here and the plain one has none.
    EXPECT_THAT(TempFolder::FileNames(folder_.path()),
                testing::Each(testing::Not(testing::HasSubstr(".tmp-"))));
}

TEST_P(SaveFaultTest, ASaveWithoutSyncsSkipsOnlyTheFlushAndStillReplacesAPrivateFile) {
    ASSERT_EQ(Save(folder_ / "s.vlt", u"5\n\nold\n\n"), 0);
    // Gives the old file a wider mode, so that 0600 at the end proves the file was replaced and
    // not rewritten in place.
    ASSERT_EQ(::chmod((folder_ / "s.vlt").c_str(), 0644), 0);
    const Bytes fresh = Expected(u"5\n\nnew\n\n");
    safe::Environment unsynced = folder_.environment();
    unsynced.durable = false;
    // A flush would fail, so the save succeeds only when it makes none.
    unsynced.flushesFail = true;
    EXPECT_EQ(Save(folder_ / "s.vlt", u"5\n\nnew\n\n", unsynced), 0);
    EXPECT_EQ(ReadBytes(folder_ / "s.vlt"), fresh);
    EXPECT_EQ(ModeOf(folder_ / "s.vlt"), 0600U);
    EXPECT_THAT(TempFolder::FileNames(folder_.path()),
                testing::Each(testing::Not(testing::HasSubstr(".tmp-"))));
}

class AtomicFileTest : public testing::Test {
  protected:
    // True when the test folder's file system has unnamed temporary files.
    bool HasUnnamedFiles() const {
        // O_TMPFILE takes a folder and creates a file in it without a name; the file vanishes when
        // it is closed, so the probe leaves no trace. Any failure counts as "not available", and
        // the tests that need it are skipped.
        const int probe = ::open(folder_.path().c_str(), O_TMPFILE | O_WRONLY, 0600);
        if (probe < 0) {
            return false;
        }
        ::close(probe);
        return true;
    }

    TempFolder folder_;
};

TEST_F(AtomicFileTest, TheNewContentHasNoNameBeforeTheCommit) {
    if (!HasUnnamedFiles()) {
        GTEST_SKIP() << "the file system has no O_TMPFILE; the next save cleans up instead";
    }
    WriteBytes(folder_ / "s.vlt", {1});
    AtomicFile file;
    ASSERT_EQ(file.Open(folder_ / "s.vlt"), 0);
    ASSERT_EQ(file.Write("secret", 6), 0);
    // The six bytes are already written, but no name leads to them. If the process ended here, the
    // system would drop them with the descriptor.
    EXPECT_THAT(TempFolder::FileNames(folder_.path()), ElementsAre("s.vlt"));
    ASSERT_EQ(file.Commit(), 0);
    EXPECT_THAT(TempFolder::FileNames(folder_.path()), ElementsAre("s.vlt"));
    EXPECT_EQ(ReadBytes(folder_ / "s.vlt"), (Bytes{'s', 'e', 'c', 'r', 'e', 't'}));
}

TEST_F(AtomicFileTest, ACrashDuringASaveLeavesTheOldFileAndNoCopyOfTheNewContent) {
    if (!HasUnnamedFiles()) {
        GTEST_SKIP() << "the file system has no O_TMPFILE; the next save cleans up instead";
    }
    WriteBytes(folder_ / "s.vlt", {1, 2});
    // The block runs in a child process. SIGKILL can't be caught, so no destructor gets to clean
    // up, just as in a real crash. Exit code 3 is reached only if opening or writing failed, and
    // then the check for the signal fails.
    EXPECT_EXIT(
        {
            AtomicFile file;
            if (file.Open(folder_ / "s.vlt") == 0 && file.Write("secret", 6) == 0) {
                ::kill(::getpid(), SIGKILL);
            }
            std::_Exit(3);
        },
        testing::KilledBySignal(SIGKILL), "");
    EXPECT_THAT(TempFolder::FileNames(folder_.path()), ElementsAre("s.vlt"));
    EXPECT_EQ(ReadBytes(folder_ / "s.vlt"), (Bytes{1, 2}));
}

TEST_F(AtomicFileTest, ASyncedCommitFailsWhenTheFlushFailsAndAnUnsyncedOneDoesNot) {
    WriteBytes(folder_ / "s.vlt", {1, 2});
    AtomicFile file;
    file.FailFlushes();
    ASSERT_EQ(file.Open(folder_ / "s.vlt"), 0);
    ASSERT_EQ(file.Write("secret", 6), 0);
    EXPECT_EQ(file.Commit(AtomicFile::Durability::kSynced), -1);
    EXPECT_EQ(ReadBytes(folder_ / "s.vlt"), (Bytes{1, 2}));
    EXPECT_THAT(TempFolder::FileNames(folder_.path()), ElementsAre("s.vlt"));
    // The same object is opened again: a failed Commit gives up its content but leaves the object
    // usable.
    ASSERT_EQ(file.Open(folder_ / "s.vlt"), 0);
    ASSERT_EQ(file.Write("secret", 6), 0);
    EXPECT_EQ(file.Commit(AtomicFile::Durability::kUnsynced), 0);
    EXPECT_EQ(ReadBytes(folder_ / "s.vlt"), (Bytes{'s', 'e', 'c', 'r', 'e', 't'}));
}

#if defined(__x86_64__) || defined(__aarch64__)
#if defined(__x86_64__)
// System call numbers differ between architectures, so the filter compares this value before it
// looks at any number.
constexpr std::uint32_t kAuditArch = AUDIT_ARCH_X86_64;
#else
constexpr std::uint32_t kAuditArch = AUDIT_ARCH_AARCH64;
#endif

// Makes this process see a file system without O_TMPFILE, and no random numbers, so that the
// temporary file's name is the one its fallback makes from the process and the time.
bool WithoutUnnamedFilesOrRandomness() {
    // O_TMPFILE includes the O_DIRECTORY bit. Testing for the whole value with "any bit set" would
    // also refuse ordinary opens of folders, so only the bit that is its own remains, octal
    // 020000000.
    constexpr auto kTemporaryBit = static_cast<std::uint32_t>(O_TMPFILE & ~O_DIRECTORY);
    // The last two numbers of a jump say how many instructions to skip on a match and otherwise. A
    // foreign architecture ends at the first ALLOW; getrandom gets ENOSYS; a call other than
    // openat skips three, to the final ALLOW; openat loads its flags, its third argument, and gets
    // EOPNOTSUPP if the temporary bit is set. Adding an instruction means recounting the skips
    // across it and the array's size.
    std::array<sock_filter, 11> program = {{
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kAuditArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_getrandom, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 3),
        // The flags' low half, on these little-endian machines.
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kTemporaryBit, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    }};
    const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    // An unprivileged process may install a filter only after giving up new privileges, hence this
    // order. Neither step can be undone, so the function belongs in a child process.
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

// The name the fallback gives the temporary file of target without random numbers, at a time.
std::string FallbackName(const std::string& target, std::time_t time) {
    static constexpr std::string_view kLetters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Must follow the fallback in AtomicFile exactly, and run in the process that opens the file,
    // since the process number is part of the seed.
    const auto seed = static_cast<unsigned>(::getpid()) ^ static_cast<unsigned>(time);
    std::string name = "." + target + ".tmp-";
    for (std::size_t i = 0; i < 6; ++i) {
        // Each character takes eight bits of the seed, three further up each time, modulo the 62
        // letters. Seed 1000: 232 % 62 = 46 is 'u', 125 % 62 = 1 is 'B', then 15, 1, 0 and 0 give
        // "uBPBAA".
        name += kLetters[static_cast<unsigned char>(seed >> (3 * i)) % kLetters.size()];
    }
    return name;
}

// In a process of its own: a link planted at every name the temporary file can get is never
// written through, and the fallback still saves once the names are free. 0 when all held.
int SaveBesidePlantedLinks(const std::filesystem::path& folder) {
    if (!WithoutUnnamedFilesOrRandomness()) {
        return 2;
    }
    const std::time_t now = std::time(nullptr);
    std::vector<std::filesystem::path> planted;
    // Covers seven seconds, from one before to five after, because the clock may move on between
    // planting the links and the name being made inside Open.
    for (std::time_t time = now - 1; time <= now + 5; ++time) {
        planted.push_back(folder / FallbackName("s.vlt", time));
        std::error_code ignored;
        // The link points at a file that doesn't exist. Creating a file through it without
        // insisting on a new name would make "victim" appear, and that is the sign looked for. An
        // error is passed over.
        std::filesystem::create_symlink(folder / "victim", planted.back(), ignored);
    }
    const auto victimMade = [&] {
        // symlink_status doesn't follow links, so anything at all under the name "victim" counts.
        return std::filesystem::exists(std::filesystem::symlink_status(folder / "victim"));
    };
    AtomicFile file;
    // Every name is taken by a link, so the file cannot be started.
    if (file.Open(folder / "s.vlt") == 0) {
        file.Discard();
        return victimMade() ? 3 : 4;
    }
    if (victimMade()) {
        return 3;
    }
    // Only the links are removed, not what they point to. With the names free, the same object
    // must now get through a whole save by the named route.
    for (const std::filesystem::path& link : planted) {
        std::filesystem::remove(link);
    }
    const bool saved =
        file.Open(folder / "s.vlt") == 0 && file.Write("secret", 6) == 0 && file.Commit() == 0;
    return saved && ReadBytes(folder / "s.vlt") == Bytes{'s', 'e', 'c', 'r', 'e', 't'} ? 0 : 5;
}

TEST_F(AtomicFileTest, TheNamedFallbackNeverWritesThroughALinkPlantedAtItsName) {
    WriteBytes(folder_ / "s.vlt", {1, 2});
    // 3: a link was followed; 4: a name was left free, so no link was tried; 5: no fallback save.
    EXPECT_EXIT(std::_Exit(SaveBesidePlantedLinks(folder_.path())), testing::ExitedWithCode(0), "");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(folder_ / "victim")));
    EXPECT_EQ(ReadBytes(folder_ / "s.vlt"), (Bytes{'s', 'e', 'c', 'r', 'e', 't'}));
}
#endif

struct TemporaryNameCase {
    const char* name;
    // The final file name, without a folder, that the temporary name is held against.
    const char* target;
    bool temporary;
};

void PrintTo(const TemporaryNameCase& row, std::ostream* out) {
    *out << row.name << " of " << row.target;
}

class TemporaryNameTest : public testing::TestWithParam<TemporaryNameCase> {};

TEST_P(TemporaryNameTest, OnlyTheExactShapeCounts) {
    EXPECT_EQ(AtomicFile::IsTemporaryOf(GetParam().name, GetParam().target), GetParam().temporary);
}

// The shape is a dot, the target's name, ".tmp-" in lower case and exactly six letters or digits.
// Five, seven, or a dot as the sixth fail, as does another target; a space within the target's
// name is fine.
INSTANTIATE_TEST_SUITE_P(Names, TemporaryNameTest,
                         testing::Values(TemporaryNameCase{".s.vlt.tmp-aZ09xy", "s.vlt", true},
                                         TemporaryNameCase{".s.vlt.tmp-aZ09x", "s.vlt", false},
                                         TemporaryNameCase{".s.vlt.tmp-aZ09xyz", "s.vlt", false},
                                         TemporaryNameCase{".s.vlt.tmp-aZ09x.", "s.vlt", false},
                                         TemporaryNameCase{".s.vlt.tmp-aZ09xy", "t.vlt", false},
                                         TemporaryNameCase{"s.vlt.tmp-aZ09xy", "s.vlt", false},
                                         TemporaryNameCase{".s.vlt.TMP-aZ09xy", "s.vlt", false},
                                         TemporaryNameCase{".my safe.vlt.tmp-000000", "my safe.vlt",
                                                           true}));

}  // namespace
