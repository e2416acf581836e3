// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <filesystem>

#include "model/SafeForm.h"
#include "packs/PackNames.h"

namespace app {

// The path of a safe file named in the program, in the file system's encoding.
[[nodiscard]] std::filesystem::path FilePath(const QString& path);
// The safe file as the settings know it: its canonical path.
[[nodiscard]] QString SettingsPath(const QString& path);
// A form's name in the messages.
[[nodiscard]] packs::Text FormText(model::SafeForm form);

}  // namespace app
