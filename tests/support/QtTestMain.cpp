// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <cstdlib>

// Runs the GoogleTest suite under one QApplication that needs no display, unless the environment
// already picks a platform plugin. Both variables are set before the application object exists,
// because Qt reads them while starting up.
int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    }
    // Qt wants a private runtime folder; as root there is none by default.
    QTemporaryDir runtimeDir;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtimeDir.isValid()) {
        QFile::setPermissions(runtimeDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir.path()));
    }
    // Declared after runtimeDir, so it is destroyed first and the folder outlives it.
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
