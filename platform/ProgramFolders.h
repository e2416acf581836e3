// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace platform {

class Process;

// The folders that hold the program's own files (language packs, pictures), in the order they
// are looked in: the folder of the program file, then the installed data folder as seen from
// it. Empty when the program file cannot be told.
[[nodiscard]] QStringList ProgramFolders(const Process& process);

}  // namespace platform
