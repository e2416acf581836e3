// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/StoreRules.h"
#include "settings_file/SettingsStore.h"

namespace app {

// The rules the program's edits and saves follow, with the history and the records of removed
// entries kept as the settings say.
[[nodiscard]] model::StoreRules StoreRulesOf(const settings_file::SettingsStore& settings);

}  // namespace app
