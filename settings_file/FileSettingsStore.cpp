// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings_file/FileSettingsStore.h"

#include "settings_file/SettingsKeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace settings_file {
namespace {

QString Key(const QString& name) {
    return QString(kGroup) + u'/' + name;
}

// The settings file, opened afresh for each call.
class OpenedFile final : public QSettings {
  public:
    OpenedFile()
        : QSettings(QString::fromLatin1(kOrganisation), QString::fromLatin1(kApplication)) {}
};

// The settings name safe files, so they are for their owner only, whatever mode they had.
void KeepForOwner(const QSettings& store) {
    QFile::setPermissions(store.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace

bool FileSettingsStore::Ensure() {
    const OpenedFile store;
    const QFileInfo file(store.fileName());
    if (file.exists()) {
        return file.isFile() && file.isReadable();
    }
    // QSettings writes nothing for an empty group, so an empty store is made by hand.
    if (!QDir().mkpath(file.absolutePath())) {
        return false;
    }
    QFile created(file.absoluteFilePath());
    if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        return false;
    }
    KeepForOwner(store);
    return true;
}

bool FileSettingsStore::Exists() const {
    const OpenedFile store;
    return QFileInfo::exists(store.fileName());
}

std::optional<QVariant> FileSettingsStore::Read(const QString& name) const {
    const OpenedFile store;
    if (store.status() != QSettings::NoError || !store.contains(Key(name))) {
        return std::nullopt;
    }
    return store.value(Key(name));
}

bool FileSettingsStore::Write(const QString& name, const QVariant& value) {
    OpenedFile store;
    store.setValue(Key(name), value);
    store.sync();
    KeepForOwner(store);
    return store.status() == QSettings::NoError;
}

bool FileSettingsStore::Remove(const QString& name) {
    OpenedFile store;
    if (!store.contains(Key(name))) {
        return false;
    }
    store.remove(Key(name));
    store.sync();
    KeepForOwner(store);
    return store.status() == QSettings::NoError;
}

}  // namespace settings_file
