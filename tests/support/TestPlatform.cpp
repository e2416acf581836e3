// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/TestPlatform.h"

#include <QCoreApplication>

namespace testing_support {

// Bundles the test's members into platform services. The one ScriptedUi fills three slots, so
// dialogs, message boxes and file choosers draw on the same ordered script.
TestPlatform::TestPlatform() {
    process.programFile = QCoreApplication::applicationDirPath() + QStringLiteral("/varnholt");
}

platform::Services TestPlatform::services() {
    return services(pack);
}

platform::Services TestPlatform::services(platform::PackLoader& otherPack) {
    return platform::Services{ui, ui, ui, settings, otherPack, inputPanel, process};
}

}  // namespace testing_support
