#include "app/CSafeApp.h"
#include "platform/DialogUnits.h"
#include "platform/QtPlatform.h"

#include <QApplication>

int main(int argc, char** argv) {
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
