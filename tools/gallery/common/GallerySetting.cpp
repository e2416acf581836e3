// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/gallery/common/GallerySetting.h"

#include <QCoreApplication>
#include <QSettings>

#include <cstdio>

namespace gallery {

// Builds what a gallery dialog needs and reads the command line that selects it. The settings path
// is redirected before the pack and settings objects are made, so what they read and write through
// it stays in the temporary folder. The context points at this object's window, so the object must
// outlive the dialogs.
GallerySetting::GallerySetting(const QString& code, const QString& dataFolder) {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder_.path());
    pack_ = std::make_unique<settings::LanguagePack>(platform_.services());
    pack_->SetLanguageIndex(code == u"de" ? 1 : 0);
    (void)pack_->LoadLanguagePack();
    const QString programData =
        QCoreApplication::applicationDirPath() + QStringLiteral("/pictures");
    settings_ = std::make_unique<appearance::AppSettings>(
        platform_.services().settings, *pack_, dataFolder.isEmpty() ? programData : dataFolder);
    settings_->ReadSettings(QString());
    // With a replaced data folder, the background is named by its full path in the program's own.
    if (!dataFolder.isEmpty()) {
        settings_->SetBackgroundPicture(programData + QStringLiteral("/Varnholt1.bmp"));
    }
}

dialog_base::DialogContext GallerySetting::Context() {
    return {platform_.services(), *pack_, *settings_, &mainWindow_};
}

bool ReadArguments(int argc, char** argv, int& templateId, QString& code, QString* variant) {
    bool isNumber = false;
    const int most = variant != nullptr ? 4 : 3;
    if (argc >= 3 && argc <= most) {
        templateId = QString::fromLocal8Bit(argv[1]).toInt(&isNumber);
        code = QString::fromLocal8Bit(argv[2]);
        if (variant != nullptr) {
            *variant = argc == 4 ? QString::fromLocal8Bit(argv[3]) : QString();
        }
    }
    // isNumber is still false after a wrong argument count, so this one test covers that case too.
    if (!isNumber || (code != u"us" && code != u"de")) {
        std::fprintf(stderr, "usage: %s TEMPLATE us|de%s\n", argc > 0 ? argv[0] : "gallery",
                     variant != nullptr ? " [VARIANT]" : "");
        return false;
    }
    return true;
}

}  // namespace gallery
