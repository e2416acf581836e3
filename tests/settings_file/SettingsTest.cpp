// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings_file/Settings.h"

#include "platform/QtPlatform.h"
#include "tests/support/TemporarySettings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <ostream>
#include <vector>

namespace {

using settings_file::ReadLanguageSetting;
using settings_file::ReadStringSetting;
using settings_file::WriteLanguageSetting;
using settings_file::WriteStringSetting;

// Checks how text and language settings pass through the settings file, both as written by the
// program's own functions and as found in a file made by hand. Each test sets up a temporary
// folder first and then opens a store, which finds its file through that folder. Tables of rows
// cover the reading rules, and single tests cover the results of writes, the file's permissions
// and whether a read creates the file. Tests that read back from disk copy the bytes to a second
// folder and open a new store there.
const QString kValueName = QStringLiteral("Value");

QString Repeated(const QString& piece, int count) {
    return piece.repeated(count);
}

// The store's file holding one value of the group, as text.
QByteArray FileWithValue(const QByteArray& line) {
    // The line goes in as it stands, so callers must write it in the file's own syntax.
    // "Value=abc" gives the group header, that line and a line end.
    return QByteArrayLiteral("[Config]\n") + line + '\n';
}

// How a string value got into the store, and what reading it gives.
struct StringCase {
    const char* name;
    QByteArray file;              // the store's file before the test; empty: no file
    std::vector<QString> writes;  // then written in order with WriteStringSetting
    std::optional<QString> expected;
};

// GoogleTest prints a failing row through this function, which must stay in the row type's
// namespace to be found.
void PrintTo(const StringCase& row, std::ostream* out) {
    *out << row.name;
}

class StringSettingRules : public testing::TestWithParam<StringCase> {};

TEST_P(StringSettingRules, ReadGivesTheExpectedText) {
    const StringCase& row = GetParam();
    testing_support::TemporarySettings folder;
    // The file has to be there before the store is opened, so that the store starts from its
    // content.
    if (!row.file.isEmpty()) {
        folder.WriteFile(row.file);
    }
    settings_file::FileSettingsStore store;
    // The results are dropped because the rows judge only what reading gives. What a write reports
    // has a test of its own below.
    for (const QString& text : row.writes) {
        (void)WriteStringSetting(store, kValueName, text);
    }
    EXPECT_EQ(ReadStringSetting(store, kValueName), row.expected);
}

// 255 units is the longest text that reads back, and one unit more reads as nothing.
const QString k255 = Repeated(QStringLiteral("x"), 255);
const QString k256 = Repeated(QStringLiteral("x"), 256);
// A character outside the basic plane takes two UTF-16 units, which the limits count.
const QString kFace = QString::fromUtf8("\xF0\x9F\x98\x80");
// 127 pairs and one letter make 2 * 127 + 1 = 255 units. Globals of one source file are
// initialised from top to bottom, so kFace must stay above the constants built from it.
const QString k255Units = Repeated(kFace, 127) + u'a';
// Only 128 characters, but 256 units, so this is one over the limit. A check that counted
// characters would let it through.
const QString k256Units = Repeated(kFace, 128);

// No text comes back when the value is missing, empty or longer than 255 units. The length rule
// holds for text already in the file as well as for text that was written, and a value that is too
// long does not block a later short write.
INSTANTIATE_TEST_SUITE_P(
    Table, StringSettingRules,
    testing::Values(
        StringCase{"no_store", {}, {}, std::nullopt},
        StringCase{"no_value", FileWithValue("Other=x"), {}, std::nullopt},
        StringCase{"written_text", {}, {QStringLiteral("abc")}, QStringLiteral("abc")},
        StringCase{"path_with_comma_and_spaces",
                   {},
                   {QStringLiteral("/home/u/My Safe, 2.vlt")},
                   QStringLiteral("/home/u/My Safe, 2.vlt")},
        StringCase{"written_255", {}, {k255}, k255},
        StringCase{"written_256", {}, {k256}, std::nullopt},
        StringCase{"stored_255", FileWithValue("Value=" + k255.toUtf8()), {}, k255},
        StringCase{"stored_256", FileWithValue("Value=" + k256.toUtf8()), {}, std::nullopt},
        StringCase{"stored_255_units", FileWithValue("Value=" + k255Units.toUtf8()), {}, k255Units},
        StringCase{
            "stored_256_units", FileWithValue("Value=" + k256Units.toUtf8()), {}, std::nullopt},
        StringCase{"stored_empty", FileWithValue("Value="), {}, std::nullopt},
        StringCase{"empty_write_deletes", {}, {QStringLiteral("abc"), QString()}, std::nullopt},
        StringCase{
            "empty_write_deletes_stored", FileWithValue("Value=abc"), {QString()}, std::nullopt},
        StringCase{"too_long_replaced_by_next_write",
                   FileWithValue("Value=" + k256.toUtf8()),
                   {QStringLiteral("short")},
                   QStringLiteral("short")}),
    [](const testing::TestParamInfo<StringCase>& info) { return std::string(info.param.name); });

TEST(StringSettingWrite, ReportsWhetherTheWriteOrDeleteSucceeded) {
    testing_support::TemporarySettings folder;
    settings_file::FileSettingsStore store;
    EXPECT_TRUE(WriteStringSetting(store, kValueName, QStringLiteral("abc")));
    // Writing an empty text is the way to delete a value, and it reports success when there was
    // one to delete.
    EXPECT_TRUE(WriteStringSetting(store, kValueName, QString()));
    EXPECT_FALSE(store.Read(kValueName).has_value());
    // Nothing left to delete.
    EXPECT_FALSE(WriteStringSetting(store, kValueName, QString()));
}

TEST(StringSettingWrite, TheFileIsForItsOwnerOnlyWhateverModeItHad) {
    testing_support::TemporarySettings folder;
    folder.WriteFile("[Config]\nOther=x\n");
    // These flags make mode 0644, so the file starts out readable by others and the write has to
    // narrow it.
    ASSERT_TRUE(QFile::setPermissions(folder.FilePath(),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadGroup | QFileDevice::ReadOther));
    settings_file::FileSettingsStore store;
    ASSERT_TRUE(WriteStringSetting(store, kValueName, QStringLiteral("/home/u/safe.vlt")));
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(folder.FilePath()).constData(), &status), 0);
    // The mask drops the file type bits from st_mode and leaves the permissions. 0600 is reading
    // and writing for the owner alone.
    EXPECT_EQ(status.st_mode & 0777, 0600U);
}

TEST(StringSettingWrite, DeletedValueLeavesTheFile) {
    testing_support::TemporarySettings folder;
    settings_file::FileSettingsStore store;
    ASSERT_TRUE(WriteStringSetting(store, kValueName, QStringLiteral("abc")));
    // Shows that the text was in the file while the store was still open. Without this, its
    // absence below would not prove a deletion.
    ASSERT_TRUE(folder.ReadFile().contains("Value=abc"));
    ASSERT_TRUE(WriteStringSetting(store, kValueName, QString()));
    EXPECT_FALSE(folder.ReadFile().contains("Value"));
}

TEST(StringSettingWrite, TextReadsBackFromDisk) {
    testing_support::TemporarySettings first;
    {
        // The inner scope ends the store's life before its file is copied.
        settings_file::FileSettingsStore store;
        ASSERT_TRUE(WriteStringSetting(store, kValueName, k255Units));
    }
    // A second folder gives the file a new path, so the text must come from the copied bytes and
    // not from anything the process still holds for the first one.
    testing_support::TemporarySettings second;
    second.WriteFile(first.ReadFile());
    const settings_file::FileSettingsStore store;
    EXPECT_EQ(ReadStringSetting(store, kValueName), k255Units);
}

TEST(StringSettingNames, EmptyNameIsNeverReadOrWritten) {
    testing_support::TemporarySettings folder;
    settings_file::FileSettingsStore store;
    EXPECT_FALSE(WriteStringSetting(store, QString(), QStringLiteral("abc")));
    // A refused write must not leave an empty file behind.
    EXPECT_FALSE(folder.FileExists());
    EXPECT_EQ(ReadStringSetting(store, QString()), std::nullopt);
}

TEST(StringSettingRead, LeavesAMissingStoreMissing) {
    testing_support::TemporarySettings folder;
    const settings_file::FileSettingsStore store;
    // Reading a string does not create the file, unlike ReadLanguageSetting, which does so on its
    // first read.
    EXPECT_EQ(ReadStringSetting(store, kValueName), std::nullopt);
    EXPECT_FALSE(folder.FileExists());
}

// What the store's file holds for "locale", and the language index it gives.
struct LanguageCase {
    const char* name;
    QByteArray file;  // empty: no file
    int expected;
};

// Lets GoogleTest name the failing row instead of printing its bytes.
void PrintTo(const LanguageCase& row, std::ostream* out) {
    *out << row.name;
}

class LanguageSettingRules : public testing::TestWithParam<LanguageCase> {};

TEST_P(LanguageSettingRules, ReadGivesTheExpectedIndex) {
    const LanguageCase& row = GetParam();
    testing_support::TemporarySettings folder;
    if (!row.file.isEmpty()) {
        folder.WriteFile(row.file);
    }
    settings_file::FileSettingsStore store;
    // ReadLanguageIndex has to come first, because ReadLanguageSetting creates a missing file and
    // would spoil the check between them.
    EXPECT_EQ(settings_file::ReadLanguageIndex(store), row.expected);
    EXPECT_EQ(folder.FileExists(), !row.file.isEmpty()) << "reading the index alone makes no file";
    EXPECT_EQ(ReadLanguageSetting(store), row.expected);
}

// A decimal number that fits in 32 bits is taken as it is, so 4294967295 has all bits set and
// reads as -1, while 4294967296 gives 0. Other text of up to four bytes is read as bytes with the
// lowest first: "de" is 0x64 and 0x65 and gives 0x6564, and "+1" is 0x2B and 0x31 and gives
// 0x312B. Five bytes do not fit and give 0.
INSTANTIATE_TEST_SUITE_P(
    Table, LanguageSettingRules,
    testing::Values(LanguageCase{"no_store", {}, 0},
                    LanguageCase{"no_value", QByteArrayLiteral("[Config]\n"), 0},
                    LanguageCase{"zero", FileWithValue("locale=0"), 0},
                    LanguageCase{"one", FileWithValue("locale=1"), 1},
                    LanguageCase{"minus_one", FileWithValue("locale=-1"), -1},
                    LanguageCase{"all_bits_unsigned", FileWithValue("locale=4294967295"), -1},
                    LanguageCase{"beyond_32_bits", FileWithValue("locale=4294967296"), 0},
                    LanguageCase{"two_letters", FileWithValue("locale=de"), 0x6564},
                    LanguageCase{"four_letters", FileWithValue("locale=abcd"), 0x64636261},
                    LanguageCase{"five_letters", FileWithValue("locale=abcde"), 0},
                    LanguageCase{"empty_text", FileWithValue("locale="), 0},
                    LanguageCase{"two_byte_letter", FileWithValue("locale=\xC3\xBC"), 0xBCC3},
                    LanguageCase{"plus_sign_is_text", FileWithValue("locale=+1"), 0x312B},
                    LanguageCase{"byte_array", FileWithValue("locale=@ByteArray(\\x1\\0)"), 1},
                    LanguageCase{"long_byte_array", FileWithValue("locale=@ByteArray(abcde)"), 0}),
    [](const testing::TestParamInfo<LanguageCase>& info) { return std::string(info.param.name); });

TEST(LanguageSetting, FirstReadCreatesAnEmptyStore) {
    testing_support::TemporarySettings folder;
    settings_file::FileSettingsStore store;
    // Makes sure that the file found below was created by the read and not by opening the store.
    ASSERT_FALSE(folder.FileExists());
    EXPECT_EQ(ReadLanguageSetting(store), 0);
    EXPECT_TRUE(folder.FileExists());
    // The file is created without the value, so the default of 0 is not stored as if it had been
    // chosen.
    EXPECT_FALSE(folder.ReadFile().contains("locale"));
}

TEST(LanguageSetting, WrittenIndexReadsBackInProcessAndFromDisk) {
    testing_support::TemporarySettings first;
    {
        settings_file::FileSettingsStore store;
        WriteLanguageSetting(store, 1);
        // Read through the store that wrote it, while the check below goes through a copy of the
        // file.
        EXPECT_EQ(ReadLanguageSetting(store), 1);
    }
    testing_support::TemporarySettings second;
    // The copy at a new path makes the new store depend on what really reached the disk.
    second.WriteFile(first.ReadFile());
    settings_file::FileSettingsStore store;
    EXPECT_EQ(ReadLanguageSetting(store), 1);
}

}  // namespace
