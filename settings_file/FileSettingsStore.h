// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings_file/SettingsStore.h"

namespace settings_file {

// The settings store as the group of the settings file (SettingsKeys.h): Qt's INI file in the
// user's configuration folder, kept readable by its owner only.
class FileSettingsStore final : public SettingsStore {
  public:
    [[nodiscard]] bool Ensure() override;
    [[nodiscard]] bool Exists() const override;
    [[nodiscard]] std::optional<QVariant> Read(const QString& name) const override;
    [[nodiscard]] bool Write(const QString& name, const QVariant& value) override;
    [[nodiscard]] bool Remove(const QString& name) override;
};

}  // namespace settings_file
