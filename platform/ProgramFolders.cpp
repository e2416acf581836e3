// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ProgramFolders.h"

#include "platform/Process.h"

#include <QDir>

namespace platform {

QStringList ProgramFolders(const Process& process) {
    const QString program = process.ProgramFilePath();
    const qsizetype slash = program.lastIndexOf(u'/');
    if (slash < 0) {
        return {};
    }
    const QString beside = program.left(slash);
    QStringList folders{beside};
    // Where an installation puts the data folder, relative to the executables' folder.
    const QString installed =
        QDir::cleanPath(beside + u'/' + QStringLiteral(VARNHOLT_DATA_FROM_BIN));
    if (installed != QDir::cleanPath(beside)) {
        folders << installed;
    }
    return folders;
}

}  // namespace platform
