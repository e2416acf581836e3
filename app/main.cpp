// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CSafeApp.h"
#include "platform/DialogUnits.h"
#include "platform/QtPlatform.h"
#include "safe/memory/CoreDumps.h"

#include <QApplication>

int main(int argc, char** argv) {
    // A crash must never write the secrets in memory to a core file.
    (void)safe::DisableCoreDumps();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varnholt"));
    QApplication::setOrganizationName(QStringLiteral("TOLVANIX"));
    QApplication::setFont(platform::DialogFont());
    platform::QtPlatform qtPlatform;
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    app::CSafeApp safeApp(qtPlatform.services(), arguments);
    return safeApp.InitInstance();
}
