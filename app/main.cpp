// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CSafeApp.h"
#include "platform/DialogUnits.h"
#include "platform/QtPlatform.h"
#include "safe/memory/CoreDumps.h"
#include "settings_file/SettingsKeys.h"

#include <QApplication>

// Sets up the Qt application and the platform, then hands the command line to the program object,
// whose result becomes the exit status.
int main(int argc, char** argv) {
    // A crash must never write the secrets in memory to a core file.
    (void)safe::DisableCoreDumps();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(settings_file::kApplication));
    QApplication::setOrganizationName(QString::fromLatin1(settings_file::kOrganisation));
    QApplication::setFont(platform::DialogFont());
    // Declared before safeApp and so destroyed after it: the platform outlives the object using
    // its services.
    platform::QtPlatform qtPlatform;
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    app::CSafeApp safeApp(qtPlatform.services(), arguments);
    return safeApp.InitInstance();
}
