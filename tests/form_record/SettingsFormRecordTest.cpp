// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "form_record/SettingsFormRecord.h"
#include "settings_file/SettingsKeys.h"

namespace {

using form_record::SettingsFormRecord;
using model::SafeForm;

const QString kOrganisation = QString::fromLatin1(settings_file::kOrganisation);
const QString kApplication = QString::fromLatin1(settings_file::kApplication);

// Each test gets its own temporary folder and so starts with no settings.
class SettingsFormRecordTest : public testing::Test {
  protected:
    SettingsFormRecordTest() {
        // The path applies only to QSettings objects created afterwards. The member record_ is
        // already built when this runs, so these tests rely on it opening its settings in each
        // call and not in its constructor.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder_.path());
    }
    // Asks QSettings for the name, so the tests do not depend on how it lays out its folder.
    [[nodiscard]] static QString SettingsFile() {
        return QSettings(QSettings::NativeFormat, QSettings::UserScope, kOrganisation, kApplication)
            .fileName();
    }

    QTemporaryDir folder_;
    SettingsFormRecord record_;
};

TEST_F(SettingsFormRecordTest, RemembersTheFormOfEachPath) {
    EXPECT_EQ(record_.Strongest("/safes/a.vlt"), std::nullopt);
    record_.Set("/safes/a.vlt", SafeForm::kStrong);
    // A stored line has the form's name, a colon and then the path, so a path with colons of its
    // own must be split at the first one only.
    record_.Set("/safes/b: with colon.vlt", SafeForm::kJwnc);
    EXPECT_EQ(record_.Strongest("/safes/a.vlt"), SafeForm::kStrong);
    EXPECT_EQ(record_.Strongest("/safes/b: with colon.vlt"), SafeForm::kJwnc);
    // A path that is just the beginning of a recorded one must not match.
    EXPECT_EQ(record_.Strongest("/safes/a.vl"), std::nullopt);
    // Makes sure the redirection works and the test does not write to the user's own settings.
    EXPECT_TRUE(SettingsFile().startsWith(folder_.path()));
    // A second record reads the same settings, as the tool reads the program's.
    EXPECT_EQ(SettingsFormRecord().Strongest("/safes/a.vlt"), SafeForm::kStrong);
}

TEST_F(SettingsFormRecordTest, RaisingKeepsTheStrongerAndSettingLowers) {
    // With nothing recorded yet, raising simply stores the form. The following steps show the
    // order: kJwnn is below kJwcc, and kStrong is above both.
    record_.Raise("/s.vlt", SafeForm::kJwcc);
    EXPECT_EQ(record_.Strongest("/s.vlt"), SafeForm::kJwcc);
    record_.Raise("/s.vlt", SafeForm::kJwnn);
    EXPECT_EQ(record_.Strongest("/s.vlt"), SafeForm::kJwcc);
    record_.Raise("/s.vlt", SafeForm::kStrong);
    EXPECT_EQ(record_.Strongest("/s.vlt"), SafeForm::kStrong);
    // Set overwrites whatever is there, so it is the call that can lower a record.
    record_.Set("/s.vlt", SafeForm::kJwnn);
    EXPECT_EQ(record_.Strongest("/s.vlt"), SafeForm::kJwnn);
}

TEST_F(SettingsFormRecordTest, TheSettingsFileIsForItsOwnerOnlyAndKeepsItsOtherValues) {
    {
        // The block ends the life of this object, and its destructor writes the file, which must
        // exist before chmod.
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, kOrganisation,
                           kApplication);
        settings.setValue(QStringLiteral("Config/locale"), 1);
    }
    // Starts from a mode that others can read, so the 0600 found below can only come from Set.
    ASSERT_EQ(::chmod(QFile::encodeName(SettingsFile()).constData(), 0644), 0);
    record_.Set("/s.vlt", SafeForm::kStrong);
    struct stat status {};
    // The mask 0777 used on the result drops the file type bits that st_mode also holds.
    ASSERT_EQ(::stat(QFile::encodeName(SettingsFile()).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600U);
    {
        // The program's own later writes keep the mode.
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, kOrganisation,
                           kApplication);
        settings.setValue(QStringLiteral("Config/locale"), 1);
        settings.setValue(QStringLiteral("Config/other"), 2);
    }
    ASSERT_EQ(::stat(QFile::encodeName(SettingsFile()).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600U);
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, kOrganisation,
                             kApplication);
    // The value written before Set is still there, so recording a form leaves other keys alone.
    EXPECT_EQ(settings.value(QStringLiteral("Config/locale")).toInt(), 1);
}

TEST_F(SettingsFormRecordTest, DeletedSettingsForgetTheRecord) {
    record_.Set("/s.vlt", SafeForm::kStrong);
    // The file disappears while the record object lives on, so an answer kept in memory would show
    // up here.
    ASSERT_TRUE(QFile::remove(SettingsFile()));
    EXPECT_EQ(record_.Strongest("/s.vlt"), std::nullopt);
}

TEST_F(SettingsFormRecordTest, ALineItCannotReadIsPassedOver) {
    {
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, kOrganisation,
                           kApplication);
        // Three kinds of broken line: one with no colon, one with an unknown form name, and one
        // with an empty form name. Each must read as nothing recorded.
        settings.setValue(QString(settings_file::kGroup) + u'/' + settings_file::kSafeFormsKey,
                          QStringList{QStringLiteral("garbage"), QStringLiteral("odd:/s.vlt"),
                                      QStringLiteral(":/t.vlt")});
    }
    EXPECT_EQ(record_.Strongest("/s.vlt"), std::nullopt);
    EXPECT_EQ(record_.Strongest("/t.vlt"), std::nullopt);
    // The broken line for the same path must neither block the new entry nor hide it.
    record_.Set("/s.vlt", SafeForm::kJwcc);
    EXPECT_EQ(record_.Strongest("/s.vlt"), SafeForm::kJwcc);
}

}  // namespace
