// SPDX-License-Identifier: GPL-3.0-or-later
#include "entry_ui/SecretOptions.h"

#include "platform/SettingsStore.h"

namespace entry_ui {
namespace {

const QString kHideSecretsSetting = QStringLiteral("hideSecrets");

}  // namespace

bool ReadHideSecrets(const platform::SettingsStore& store) {
    const std::optional<QVariant> stored = store.Read(kHideSecretsSetting);
    // Stored as 1 or 0; read back from the file as its text.
    return stored && stored->toString().trimmed() == QStringLiteral("1");
}

bool WriteHideSecrets(platform::SettingsStore& store, bool hide) {
    return store.Write(kHideSecretsSetting, hide ? 1 : 0);
}

}  // namespace entry_ui
