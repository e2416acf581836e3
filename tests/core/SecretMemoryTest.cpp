// SPDX-License-Identifier: GPL-3.0-or-later
// Secrets in memory: the locked pool, core dumps, and what a loaded and cleared safe leaves.
#include <gtest/gtest.h>

#include <string.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "StoreFixtures.h"
#include "StrongFixtures.h"
#include "TempFolder.h"
#include "model/EntryStore.h"
#include "model/StoreFile.h"
#include "safe/memory/CoreDumps.h"
#include "safe/memory/Secret.h"
#include "safe/memory/SecretPool.h"
#include "tests/memory/MemorySearch.h"

namespace {

using namespace std::string_view_literals;

// Exercises the pool behind AllocateSecret and FreeSecret, the reserve that maps memory for it
// ahead of use, the switching off of core dumps, and what a loaded and cleared store leaves in
// memory. The pool belongs to the whole process and keeps its state between tests, so its tests
// take SecretPoolUsage first and compare differences. Steps that change the process for good, such
// as lowering a limit or changing the user, run in a child under EXPECT_EXIT. The last fixture
// saves, clears, loads and clears a store, and searches the process for its password and values.
TEST(SecretPoolTest, BlocksOfEverySizeAreAlignedDistinctAndUsable) {
    std::vector<std::pair<std::uint8_t*, std::size_t>> blocks;
    // Sizes run 1, 2, 4, 7, 11, 17 and so on, up to below 600 KiB, so small and large blocks are
    // alive together. Each is filled with its own index, and an overlap would spoil the first or
    // last byte of one of them.
    for (std::size_t size = 1; size < 600 * 1024; size = size * 3 / 2 + 1) {
        auto* block = static_cast<std::uint8_t*>(safe::AllocateSecret(size));
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0U) << size;
        std::memset(block, static_cast<int>(blocks.size()), size);
        blocks.emplace_back(block, size);
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const auto [block, size] = blocks[i];
        ASSERT_EQ(block[0], static_cast<std::uint8_t>(i));
        ASSERT_EQ(block[size - 1], static_cast<std::uint8_t>(i));
    }
    for (const auto& [block, size] : blocks) {
        safe::FreeSecret(block, size);
    }
}

TEST(SecretPoolTest, AReserveFeedsNewChunksAndGivesBackWhatWasNotTaken) {
    constexpr std::size_t kReserved = 8 * 1024 * 1024;
    const safe::SecretPoolUse before = safe::SecretPoolUsage();
    safe::SecretReserve reserve;
    // Make takes the total room wanted, including what the pool already has. Adding 8 MiB to the
    // present room therefore maps exactly 8 MiB more.
    reserve.Make(before.roomBytes + kReserved);
    ASSERT_EQ(safe::SecretPoolUsage().mappedBytes, before.mappedBytes + kReserved);
    // Blocks that need new chunks take them from the reserve, not from the system.
    std::vector<std::uint8_t*> blocks;
    // 700 blocks of 3000 bytes are 2,100,000 bytes, about a quarter of the reserve. So mapping
    // need not grow, and after Release less than half of the 8 MiB may stay.
    for (std::size_t i = 0; i < 700; ++i) {
        blocks.push_back(static_cast<std::uint8_t*>(safe::AllocateSecret(3000)));
        std::memset(blocks.back(), static_cast<int>(i), 3000);
    }
    EXPECT_EQ(safe::SecretPoolUsage().mappedBytes, before.mappedBytes + kReserved);
    reserve.Release();
    const std::size_t kept = safe::SecretPoolUsage().mappedBytes - before.mappedBytes;
    EXPECT_LT(kept, kReserved / 2);
    EXPECT_LE(safe::SecretPoolUsage().lockedBytes, safe::SecretPoolUsage().mappedBytes);
    // A second Release must change nothing: the chunks carved from the reserve still hold live
    // blocks, which are read below.
    reserve.Release();
    EXPECT_EQ(safe::SecretPoolUsage().mappedBytes, before.mappedBytes + kept);
    // What was carved stays the pool's.
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        ASSERT_EQ(blocks[i][0], static_cast<std::uint8_t>(i));
        ASSERT_EQ(blocks[i][2999], static_cast<std::uint8_t>(i));
        safe::FreeSecret(blocks[i], 3000);
    }
}

TEST(SecretPoolTest, AReserveTakesOnlyWhatThePoolLacksAndOnlyOneIsHeld) {
    const safe::SecretPoolUse before = safe::SecretPoolUsage();
    // What the pool has room for already is not taken again.
    safe::SecretReserve none;
    none.Make(before.roomBytes);
    EXPECT_EQ(safe::SecretPoolUsage().mappedBytes, before.mappedBytes);
    safe::SecretReserve first;
    safe::SecretReserve second;
    first.Make(before.roomBytes + 1024 * 1024);
    // While the first reserve is held, a second one gets nothing, so the total grows by 1 MiB and
    // not by 2. Releasing the second must not give up the first one's memory.
    second.Make(before.roomBytes + 1024 * 1024);
    EXPECT_EQ(safe::SecretPoolUsage().mappedBytes, before.mappedBytes + 1024 * 1024);
    second.Release();
    EXPECT_EQ(safe::SecretPoolUsage().mappedBytes, before.mappedBytes + 1024 * 1024);
    first.Release();
    EXPECT_EQ(safe::SecretPoolUsage().mappedBytes, before.mappedBytes);
}

TEST(SecretPoolTest, AReserveTakesNothingWhereFreedBlocksGiveRoomAndAtMost64MiB) {
    constexpr std::size_t kMiB = 1024 * 1024;
    // Blocks given back leave their room in the pool, as when a safe is opened again.
    {
        // 4000 blocks of 1000 bytes are 4,000,000 bytes, about 3.8 MiB. They are freed at the end
        // of the braces but stay mapped, which gives the 3 MiB of room that the test asks for
        // next.
        std::vector<safe::SecretBytes> blocks;
        for (std::size_t i = 0; i < 4000; ++i) {
            blocks.emplace_back(1000, std::uint8_t{1});
        }
    }
    const safe::SecretPoolUse freed = safe::SecretPoolUsage();
    ASSERT_GE(freed.roomBytes, 3 * kMiB);
    for (const std::size_t asked : {freed.roomBytes / 2, freed.roomBytes}) {
        safe::SecretReserve reserve;
        reserve.Make(asked);
        EXPECT_EQ(safe::SecretPoolUsage().mappedBytes, freed.mappedBytes) << asked;
    }
    {
        safe::SecretReserve reserve;
        reserve.Make(freed.roomBytes + kMiB);
        EXPECT_EQ(safe::SecretPoolUsage().mappedBytes, freed.mappedBytes + kMiB);
    }
    // It is held beside the key derivation's memory, so a large safe gets no more than 64 MiB.
    {
        safe::SecretReserve reserve;
        // Asks for 200 MiB beyond the room there is and gets 64. The cap applies to what is newly
        // mapped, not to the total asked for.
        reserve.Make(freed.roomBytes + 200 * kMiB);
        EXPECT_EQ(safe::SecretPoolUsage().mappedBytes, freed.mappedBytes + 64 * kMiB);
    }
    EXPECT_EQ(safe::SecretPoolUsage().mappedBytes, freed.mappedBytes);
}

TEST(SecretPoolTest, ManyBlocksAtOnceAreDistinctUsableAndGivenBackOneByOne) {
    // Repeats 40 to get two blocks of equal size, and has a 0 in the middle, which must yield a
    // null pointer without shifting the blocks after it. The largest is 300 KiB.
    const std::vector<std::size_t> sizes = {40, 0, 200, 40, 5000, std::size_t{300} << 10, 1};
    std::vector<void*> blocks(sizes.size());
    const std::size_t before = safe::SecretPoolUsage().blockBytes;
    safe::AllocateSecrets(sizes, blocks);
    EXPECT_GT(safe::SecretPoolUsage().blockBytes, before);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        if (sizes[i] == 0) {
            EXPECT_EQ(blocks[i], nullptr);
            continue;
        }
        ASSERT_NE(blocks[i], nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(blocks[i]) % 16, 0U);
        // Filled with i + 1 rather than i, so that no block expects zero, a value that untouched
        // memory could have.
        std::memset(blocks[i], static_cast<int>(i + 1), sizes[i]);
    }
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        if (sizes[i] != 0) {
            const auto* bytes = static_cast<const std::uint8_t*>(blocks[i]);
            EXPECT_EQ(std::count(bytes, bytes + sizes[i], static_cast<std::uint8_t>(i + 1)),
                      static_cast<std::ptrdiff_t>(sizes[i]))
                << "block " << i << " overlaps another";
            safe::FreeSecret(blocks[i], sizes[i]);
        }
    }
    EXPECT_EQ(safe::SecretPoolUsage().blockBytes, before);
}

TEST(SecretPoolTest, ABlockGivenBackAndHandedOutAgainHoldsOnlyZeros) {
    for (const std::size_t size : {std::size_t{40}, std::size_t{5000}, std::size_t{3} << 20}) {
        auto* first = static_cast<std::uint8_t*>(safe::AllocateSecret(size));
        std::memset(first, 0xA5, size);
        safe::FreeSecret(first, size);
        // The same size class (or the kept large block) hands the same storage out again.
        auto* second = static_cast<std::uint8_t*>(safe::AllocateSecret(size));
        // Without the same address the check for zeros would prove nothing, as other storage might
        // never have held the filler 0xA5.
        EXPECT_EQ(second, first) << size;
        EXPECT_EQ(std::count(second, second + size, 0), static_cast<std::ptrdiff_t>(size)) << size;
        safe::FreeSecret(second, size);
    }
}

TEST(SecretPoolTest, ItsMemoryIsLockedWhereTheLimitAllows) {
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_MEMLOCK, &limit), 0);
    // Root isn't bound by this limit. For others, a limit below 8 MiB might leave no lock to be
    // seen, so the test is skipped.
    if (::geteuid() != 0 && limit.rlim_cur < 8 * 1024 * 1024) {
        GTEST_SKIP() << "the lock limit is too small to hold a chunk besides other locks";
    }
    std::vector<safe::SecretText> texts(200, safe::SecretText(u"a secret of some length"));
    const safe::SecretPoolUse use = safe::SecretPoolUsage();
    EXPECT_GT(use.lockedBytes, 0U);
    EXPECT_GE(use.mappedBytes, use.blockBytes);
}

// As an unprivileged user with a lock limit of 0: the pool must go on with ordinary memory.
void AllocateWithoutLockAllowance() {
    const rlimit none{0, 0};
    // The limit is lowered first, and then root is given up, because root may lock memory
    // regardless of it. The group goes before the user: once the user is no longer root, the group
    // can't be changed.
    if (::setrlimit(RLIMIT_MEMLOCK, &none) != 0 ||
        (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))) {
        std::_Exit(2);
    }
    const std::size_t lockedBefore = safe::SecretPoolUsage().lockedBytes;
    // The blocks come from a reserve, and then from chunks of their own once it is used up.
    safe::SecretReserve reserve;
    reserve.Make(safe::SecretPoolUsage().roomBytes + 1024 * 1024);
    std::vector<safe::SecretBytes> blocks;
    // Doubling from 1 byte to 2 MiB adds up to 4 MiB less one byte, well past the reserve of 1
    // MiB, so both sources of memory are used.
    for (std::size_t size = 1; size < 4 * 1024 * 1024; size *= 2) {
        blocks.emplace_back(size, std::uint8_t{7});
    }
    const bool usable = blocks.back().back() == 7 && blocks.front().front() == 7;
    // Exit code 0 means the blocks hold their bytes and no more memory was locked than before; 1
    // means one of these failed, and 2 above that the limits could not be set up.
    std::_Exit(usable && safe::SecretPoolUsage().lockedBytes == lockedBefore ? 0 : 1);
}

TEST(SecretPoolTest, PastTheLockLimitItQuietlyUsesOrdinaryMemory) {
    EXPECT_EXIT(AllocateWithoutLockAllowance(), testing::ExitedWithCode(0), "");
}

void DisableAndCheckCoreDumps() {
    rlimit core{};
    const bool done = safe::DisableCoreDumps() && ::prctl(PR_GET_DUMPABLE) == 0 &&
                      ::getrlimit(RLIMIT_CORE, &core) == 0 && core.rlim_cur == 0 &&
                      core.rlim_max == 0;
    std::_Exit(done ? 0 : 1);
}

TEST(CoreDumpTest, TheProcessIsNoLongerDumpableAndItsCoreLimitIsZero) {
    EXPECT_EXIT(DisableAndCheckCoreDumps(), testing::ExitedWithCode(0), "");
}

constexpr std::u16string_view kPassword = u"Quokka-Tr\u00E4ume-4711";
// The same password in UTF-8, where the one non-ASCII letter takes two bytes, C3 A4. The 'u' after
// it is no hex digit and so ends the escape.
constexpr std::string_view kPasswordUtf8 = "Quokka-Tr\xC3\xA4ume-4711";
constexpr std::u16string_view kValue = u"Haselnuss-Geheimnis-0815";
constexpr std::string_view kValueUtf8 = "Haselnuss-Geheimnis-0815";

// The parameter chooses the file form: true for the strong one, false for the legacy one.
class LeftoverTest : public testing::TestWithParam<bool> {
  protected:
    LeftoverTest() {
        store_.BuildDefaultTypes(testing_support::NumberedPack(u"us"));
        // Each secret is searched for in both encodings, since saving and loading may convert
        // between them and leave a copy in either.
        search_.AddText(kPassword, kPasswordUtf8);
        search_.AddText(kValue, kValueUtf8);
    }
    bool Strong() const { return GetParam(); }
    std::filesystem::path File() const { return folder_ / "safe.vlt"; }

    testing_support::TempFolder folder_;
    model::EntryStore store_;
    testing_support::MemorySearch search_;
};

TEST_P(LeftoverTest, ALoadedAndClearedSafeLeavesNeitherItsPasswordNorAValueInMemory) {
    // An empty read asks only whether the call is permitted. Where it is refused, the search could
    // find nothing and a count of 0 would mean nothing.
    if (::process_vm_readv(::getpid(), nullptr, 0, nullptr, 0, 0) != 0) {
        GTEST_SKIP() << "this process may not read its own memory";
    }
    for (int i = 0; i < 20; ++i) {
        store_.Append(testing_support::FilledEntry(store_, 1, {u"title", u"user", kValue}));
    }
    ASSERT_EQ(Strong() ? model::SaveStrongStore(store_, File(), kPassword, folder_.environment())
                       : model::SaveStore(store_, File(), safe::SecretText(kPassword),
                                          folder_.environment()),
              0);
    // Emptied before loading, so the entries counted and searched for next come from the file.
    store_.Clear();

    safe::SecretText password;
    if (Strong()) {
        password.assign(kPassword);
        ASSERT_EQ(model::LoadStrongStore(store_, File(), password.view(), folder_.environment()),
                  safe::kStrongOk);
    } else {
        // The legacy form hands the password back out of the file through this argument, whereas
        // the strong form has to be given it.
        ASSERT_EQ(model::LoadStore(store_, File(), password, folder_.environment()), 0);
        ASSERT_TRUE(password == kPassword);
    }
    ASSERT_EQ(store_.EntryCount(), 20U);
    // The search does find what is there: twenty values and the password.
    EXPECT_GE(search_.Count(), 21);

    // Both holders must be emptied before the count, as the password object is a copy of its own
    // beside the store.
    store_.Clear();
    password.clear();
    EXPECT_EQ(search_.Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Forms, LeftoverTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Strong" : "Legacy");
                         });

}  // namespace
