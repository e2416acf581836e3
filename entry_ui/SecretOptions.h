// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform {
class SettingsStore;
}

namespace entry_ui {

// Whether the entry dialog hides each type's secret field behind a reveal toggle; off when the
// setting is missing.
[[nodiscard]] bool ReadHideSecrets(const platform::SettingsStore& store);
// Stores that choice; false when the store cannot be written.
bool WriteHideSecrets(platform::SettingsStore& store, bool hide);

}  // namespace entry_ui
