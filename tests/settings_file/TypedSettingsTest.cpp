// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings_file/FileSettingsStore.h"
#include "settings_file/Settings.h"
#include "settings_file/SettingsKeys.h"
#include "tests/support/TemporarySettings.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <ostream>

namespace {

using settings_file::FileSettingsStore;

// One text stored for each of the numeric settings, and what each reader makes of it. The
// program and the tool read through these same readers and this store.
struct NumberCase {
    const char* name;
    std::optional<QByteArray> stored;  // the value's text in the file; nothing: no value
    // Expected results in the order the test reads them. One stored text can give five different
    // numbers, since each setting has its own default and limits.
    std::size_t backupKeep;
    int clipboardSeconds;
    int lockMinutes;
    std::size_t historyKeep;
    int deletionDays;
};

// GoogleTest shows the row's name through this when a check fails.
void PrintTo(const NumberCase& row, std::ostream* out) {
    *out << row.name;
}

class NumberSettings : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberSettings, ReadersGiveTheValueWithinItsLimitsOrTheDefault) {
    const NumberCase& row = GetParam();
    testing_support::TemporarySettings folder;
    // The unrelated value keeps the file and its group present, so the row without a number tests
    // a missing value and not a missing file.
    QByteArray file = QByteArrayLiteral("[Config]\nOther=1\n");
    if (row.stored) {
        // All five settings get the same text, so one row shows how their rules differ.
        for (const QLatin1StringView key :
             {settings_file::kBackupKeepKey, settings_file::kClipboardSecondsKey,
              settings_file::kLockMinutesKey, settings_file::kHistoryKeepKey,
              settings_file::kDeletionDaysKey}) {
            // The key's size is passed along because a string view need not end in a zero byte.
            // The stored text goes in unescaped, so quotes in a row are part of the file's syntax.
            file += QByteArray(key.data(), key.size()) + '=' + *row.stored + '\n';
        }
    }
    folder.WriteFile(file);
    const FileSettingsStore store;
    EXPECT_EQ(settings_file::ReadBackupKeep(store), row.backupKeep);
    EXPECT_EQ(settings_file::ReadClipboardSeconds(store), row.clipboardSeconds);
    EXPECT_EQ(settings_file::ReadLockMinutes(store), row.lockMinutes);
    EXPECT_EQ(settings_file::ReadHistoryKeep(store), row.historyKeep);
    EXPECT_EQ(settings_file::ReadDeletionDays(store), row.deletionDays);
}

// Text that is no whole number, is negative or does not fit in 32 bits gives the defaults 0, 10,
// 0, 10 and 180. A number that is too large is cut to the setting's limit instead: 3601 becomes
// 3600 clipboard seconds, 1440 lock minutes and 1000 history entries, and 40000 becomes 36500
// deletion days. The backup count comes back uncut in every row. The quotes around 7 keep its
// blanks in the file, and the readers ignore them.
INSTANTIATE_TEST_SUITE_P(
    Table, NumberSettings,
    testing::Values(NumberCase{"missing", std::nullopt, 0, 10, 0, 10, 180},
                    NumberCase{"zero", "0", 0, 0, 0, 0, 0}, NumberCase{"three", "3", 3, 3, 3, 3, 3},
                    NumberCase{"negative", "-2", 0, 10, 0, 10, 180},
                    NumberCase{"not_a_number", "abc", 0, 10, 0, 10, 180},
                    NumberCase{"empty", "", 0, 10, 0, 10, 180},
                    NumberCase{"fraction", "1.5", 0, 10, 0, 10, 180},
                    NumberCase{"a_list", "4, 5", 0, 10, 0, 10, 180},
                    NumberCase{"blanks_around", "\" 7 \"", 7, 7, 7, 7, 7},
                    NumberCase{"above_a_day", "1441", 1441, 1441, 1440, 1000, 1441},
                    NumberCase{"above_an_hour", "3601", 3601, 3600, 1440, 1000, 3601},
                    NumberCase{"above_a_century", "40000", 40000, 3600, 1440, 1000, 36500},
                    NumberCase{"beyond_32_bits", "99999999999", 0, 10, 0, 10, 180}),
    [](const testing::TestParamInfo<NumberCase>& info) { return std::string(info.param.name); });

// A switch's stored text and whether it reads as on.
struct FlagCase {
    const char* name;
    std::optional<QByteArray> stored;
    bool on;
};

// Gives a failing row its name in GoogleTest's output.
void PrintTo(const FlagCase& row, std::ostream* out) {
    *out << row.name;
}

class FlagSettings : public testing::TestWithParam<FlagCase> {};

TEST_P(FlagSettings, OnlyOneReadsAsOn) {
    const FlagCase& row = GetParam();
    testing_support::TemporarySettings folder;
    QByteArray file = QByteArrayLiteral("[Config]\n");
    if (row.stored) {
        // The keys are spelled out here, so renaming one in the program fails this test instead of
        // silently losing stored settings.
        file += "lockWithSession=" + *row.stored + "\nhideSecrets=" + *row.stored + '\n';
    }
    folder.WriteFile(file);
    const FileSettingsStore store;
    EXPECT_EQ(settings_file::ReadLockWithSession(store), row.on);
    EXPECT_EQ(settings_file::ReadHideSecrets(store), row.on);
}

// Only the number 1 is on, with or without blanks around it. A 2 or the word "true" reads as off,
// the same as a missing value.
INSTANTIATE_TEST_SUITE_P(
    Table, FlagSettings,
    testing::Values(FlagCase{"missing", std::nullopt, false}, FlagCase{"one", "1", true},
                    FlagCase{"zero", "0", false}, FlagCase{"two", "2", false},
                    FlagCase{"word", "true", false}, FlagCase{"blanks_around", "\" 1 \"", true}),
    [](const testing::TestParamInfo<FlagCase>& info) { return std::string(info.param.name); });

TEST(FlagSettings, WrittenSwitchesReadBack) {
    testing_support::TemporarySettings folder;
    FileSettingsStore store;
    // The order covers both changes, from on to off and from off to on, within one store.
    for (const bool on : {true, false, true}) {
        ASSERT_TRUE(settings_file::WriteLockWithSession(store, on));
        // The second switch gets the opposite value, so the test would fail if both were kept
        // under one key.
        ASSERT_TRUE(settings_file::WriteHideSecrets(store, !on));
        EXPECT_EQ(settings_file::ReadLockWithSession(store), on);
        EXPECT_EQ(settings_file::ReadHideSecrets(store), !on);
    }
}

TEST(ListSettings, WrittenListsReadBackWholeAndAMissingOneIsEmpty) {
    testing_support::TemporarySettings folder;
    FileSettingsStore store;
    // Before anything is written both lists are empty, so callers need no special case for a
    // missing value.
    EXPECT_EQ(settings_file::ReadSafeForms(store), QStringList());
    EXPECT_EQ(settings_file::ReadWeakFormSettled(store), QStringList());
    // The entries hold commas, blanks and colons. A comma also separates entries in the file, so
    // each must come back whole and not split in two.
    const QStringList forms{QStringLiteral("strong:/safes/a, b.vlt"),
                            QStringLiteral("JWCC:/safes/c: d.vlt")};
    // A single entry with a comma could be taken for a list of two, so a list of one has its own
    // check.
    const QStringList one{QStringLiteral("/safes/only, one.vlt")};
    ASSERT_TRUE(settings_file::WriteSafeForms(store, forms));
    ASSERT_TRUE(settings_file::WriteWeakFormSettled(store, one));
    EXPECT_EQ(settings_file::ReadSafeForms(store), forms);
    EXPECT_EQ(settings_file::ReadWeakFormSettled(store), one);
    // Checks the key names in the file itself, since reading back would also succeed under a
    // changed name.
    EXPECT_TRUE(folder.ReadFile().contains("safeForms="));
    EXPECT_TRUE(folder.ReadFile().contains("WeakFormSettled="));
}

}  // namespace
