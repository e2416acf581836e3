// SPDX-License-Identifier: GPL-3.0-or-later
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "TempFolder.h"
#include "safe/files/ConflictCopies.h"

namespace {

using safe::SyncEngine;
using testing_support::TempFolder;
using testing_support::WriteBytes;

// Checks which file names count as conflict copies of a given safe, and which sync engine left
// them. One table pairs a found name with the safe's own name and the expected engine, and a
// single parameterized test sends each row through ConflictEngine, which works on the two strings
// alone. A separate test builds real files in a temporary folder and runs FindConflictCopies over
// it, where the type of a directory entry matters as well as its name. Near misses make up much of
// the table, because a wrong match would claim a file that belongs to something else.
struct ConflictNameCase {
    const char* name;
    const char* safeName;
    // Empty when the name must not be taken for a conflict copy of this safe.
    std::optional<SyncEngine> engine;
};

// GoogleTest finds this by argument-dependent lookup, so a failing row shows its two names instead
// of a dump of raw bytes.
void PrintTo(const ConflictNameCase& row, std::ostream* out) {
    *out << row.name << " of " << row.safeName;
}

class ConflictNameTest : public testing::TestWithParam<ConflictNameCase> {};

TEST_P(ConflictNameTest, TellsEachEnginesConflictCopiesFromNamesThatOnlyLookAlike) {
    EXPECT_EQ(safe::ConflictEngine(GetParam().name, GetParam().safeName), GetParam().engine);
}

constexpr std::optional<SyncEngine> kNone = std::nullopt;

// Each engine's accepted names are followed by rejected ones that mostly break one rule. For
// Syncthing the mark goes before the extension, the date needs eight digits (2023122 has seven),
// and a device part takes capitals and the digits 2 to 7, so abcde27 and ABCDE18 both fail. The
// Nextcloud form in brackets needs a time after the date, while the Dropbox form has an owner
// ending in 's and a date alone, with a number such as (1) allowed behind it but not (x). A name
// equal to the safe's own name is no copy, even if it reads like one.
INSTANTIATE_TEST_SUITE_P(
    Names, ConflictNameTest,
    testing::Values(
        // Syncthing, with and without the device that made the change.
        ConflictNameCase{"safe.sync-conflict-20231221-133005-ABCDE27.vlt", "safe.vlt",
                         SyncEngine::kSyncthing},
        ConflictNameCase{"safe.sync-conflict-20231221-133005.vlt", "safe.vlt",
                         SyncEngine::kSyncthing},
        ConflictNameCase{"my.safe.sync-conflict-20231221-133005-ABCDE27.vlt", "my.safe.vlt",
                         SyncEngine::kSyncthing},
        ConflictNameCase{"safe.sync-conflict-20231221-133005-ABCDE27", "safe",
                         SyncEngine::kSyncthing},
        ConflictNameCase{"safe.sync-conflict-20231221-133005-abcde27.vlt", "safe.vlt", kNone},
        ConflictNameCase{"safe.sync-conflict-20231221-133005-ABCDE18.vlt", "safe.vlt", kNone},
        ConflictNameCase{"safe.sync-conflict-2023122-133005-ABCDE27.vlt", "safe.vlt", kNone},
        ConflictNameCase{"safe.sync-conflict-20231221-133005-ABCDE27.vlt.tmp", "safe.vlt", kNone},
        ConflictNameCase{"safe.vlt.sync-conflict-20231221-133005-ABCDE27", "safe.vlt", kNone},
        ConflictNameCase{"other.sync-conflict-20231221-133005-ABCDE27.vlt", "safe.vlt", kNone},
        ConflictNameCase{"safe2.sync-conflict-20231221-133005-ABCDE27.vlt", "safe.vlt", kNone},
        ConflictNameCase{".syncthing.safe.vlt.tmp", "safe.vlt", kNone},
        // Nextcloud and ownCloud.
        ConflictNameCase{"safe (conflicted copy 2023-12-21 133005).vlt", "safe.vlt",
                         SyncEngine::kNextcloud},
        ConflictNameCase{"safe (conflicted copy ann 2023-12-21 133005).vlt", "safe.vlt",
                         SyncEngine::kNextcloud},
        ConflictNameCase{"safe_conflict-20231221-133005.vlt", "safe.vlt", SyncEngine::kNextcloud},
        ConflictNameCase{"safe (conflicted copy).vlt", "safe.vlt", kNone},
        ConflictNameCase{"safe (conflicted copy 2023-12-21).vlt", "safe.vlt", kNone},
        ConflictNameCase{"safe (copy 2023-12-21 133005).vlt", "safe.vlt", kNone},
        ConflictNameCase{"safe_conflict-20231221-13300.vlt", "safe.vlt", kNone},
        ConflictNameCase{"safe (conflicted copy 2023-12-21 133005).vlt",
                         "safe (conflicted "
                         "copy 2023-12-21 "
                         "133005).vlt",
                         kNone},
        ConflictNameCase{"safe (conflicted copy 2023-12-21 133005).vlt", "saf.vlt", kNone},
        // Dropbox, by person or device, and numbered when the name was taken.
        ConflictNameCase{"safe (Ann's conflicted copy 2023-12-21).vlt", "safe.vlt",
                         SyncEngine::kDropbox},
        ConflictNameCase{"safe (Ann's laptop's conflicted copy 2023-12-21).vlt", "safe.vlt",
                         SyncEngine::kDropbox},
        ConflictNameCase{"safe (Ann's conflicted copy 2023-12-21 (1)).vlt", "safe.vlt",
                         SyncEngine::kDropbox},
        ConflictNameCase{"safe (Ann's conflicted copy 2023-12).vlt", "safe.vlt", kNone},
        ConflictNameCase{"safe (Ann's copy 2023-12-21).vlt", "safe.vlt", kNone},
        ConflictNameCase{"safe (Ann's conflicted copy 2023-12-21 (x)).vlt", "safe.vlt", kNone},
        ConflictNameCase{"safe (Ann's conflicted copy 2023-12-21).txt", "safe.vlt", kNone},
        ConflictNameCase{"safe.vlt", "safe.vlt", kNone}, ConflictNameCase{"", "safe.vlt", kNone}));

TEST(ConflictCopiesTest, FindsOnlyRegularConflictCopiesOfThatSafe) {
    TempFolder folder;
    WriteBytes(folder / "safe.vlt", {1});
    WriteBytes(folder / "safe.sync-conflict-20231221-133005-ABCDE27.vlt", {2});
    WriteBytes(folder / "safe (Ann's conflicted copy 2023-12-21).vlt", {3});
    // The mark is well formed, but the part before it names another safe.
    WriteBytes(folder / "other.sync-conflict-20231221-133005-ABCDE27.vlt", {4});
    // The directory and the symbolic link both carry names that the table above accepts for
    // Nextcloud, so their type is the sole reason to leave them out. The link points at a regular
    // file, so a check that follows links would let it in.
    std::filesystem::create_directory(folder / "safe (conflicted copy 2023-12-21 133005).vlt");
    std::filesystem::create_symlink(folder / "safe.vlt",
                                    folder / "safe_conflict-20231221-133005.vlt");
    std::vector<std::string> names;
    for (const safe::ConflictCopy& copy : safe::FindConflictCopies(folder / "safe.vlt")) {
        names.push_back(copy.path.filename().string());
    }
    // ElementsAre also checks the order. The result is sorted by name, not by creation: the names
    // first differ after "safe", where a space sorts before a dot, so the Dropbox copy comes first
    // although it was written second.
    EXPECT_THAT(names, testing::ElementsAre("safe (Ann's conflicted copy 2023-12-21).vlt",
                                            "safe.sync-conflict-20231221-133005-ABCDE27.vlt"));
}

}  // namespace
