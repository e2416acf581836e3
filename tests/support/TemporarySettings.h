// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings_file/SettingsKeys.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace testing_support {

// Points the program's settings store at a fresh folder of its own for one test. A new folder
// per test also keeps Qt's in-process cache of settings files from carrying values over.
class TemporarySettings final {
  public:
    TemporarySettings() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder_.path());
    }

    // The file the store keeps its values in.
    [[nodiscard]] QString FilePath() const {
        return Folder() + u'/' + QString::fromLatin1(settings_file::kApplication) +
               QStringLiteral(".conf");
    }

    // True when the store's file exists.
    [[nodiscard]] bool FileExists() const { return QFile::exists(FilePath()); }

    // Writes the store's file by hand, as another run of the program would have left it; call
    // it before the store is first used in the test.
    void WriteFile(const QByteArray& content) const {
        ASSERT_TRUE(QDir().mkpath(Folder()));
        QFile file(FilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(content), content.size());
    }

    // The store's file as text.
    [[nodiscard]] QByteArray ReadFile() const {
        QFile file(FilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

  private:
    // The folder of the store's file.
    [[nodiscard]] QString Folder() const {
        return folder_.path() + u'/' + QString::fromLatin1(settings_file::kOrganisation);
    }

    QTemporaryDir folder_;
};

}  // namespace testing_support
