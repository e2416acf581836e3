// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/StoreRulesSetting.h"

#include "settings_file/Settings.h"

namespace app {

// Starts from the default rules and replaces two of them, the history kept and the deletion days,
// with the settings' values.
model::StoreRules StoreRulesOf(const settings_file::SettingsStore& settings) {
    model::StoreRules rules;
    rules.historyKeep = settings_file::ReadHistoryKeep(settings);
    rules.deletionDays = settings_file::ReadDeletionDays(settings);
    return rules;
}

}  // namespace app
