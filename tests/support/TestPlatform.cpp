#include "tests/support/TestPlatform.h"

#include <QCoreApplication>
#include <QSettings>

namespace testing_support {

TestPlatform::TestPlatform() {
    // Each test gets a settings store of its own, never the user's.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       folder_.path() + QStringLiteral("/config"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       folder_.path() + QStringLiteral("/config"));
    process.programFile = QCoreApplication::applicationDirPath() + QStringLiteral("/varnholt");
}

platform::Services TestPlatform::services() {
    return platform::Services{ui, ui, ui, settings, pack, inputPanel, process};
}

}  // namespace testing_support
