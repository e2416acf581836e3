#pragma once

#include "model/SafeForm.h"

#include <QString>

namespace platform {
class SettingsStore;
}

namespace app {

// The record of the strongest form of each safe, kept in the program's settings store under
// one value that maps canonical paths to forms.
class SettingsFormRecord final : public model::FormRecord {
  public:
    explicit SettingsFormRecord(platform::SettingsStore& settings) : settings_(settings) {}

    [[nodiscard]] std::optional<model::SafeForm> Strongest(
        const std::filesystem::path& canonical) const override;
    void Set(const std::filesystem::path& canonical, model::SafeForm form) override;

  private:
    platform::SettingsStore& settings_;
};

// The path as the settings hold it.
[[nodiscard]] QString SettingsPath(const std::filesystem::path& path);

}  // namespace app
