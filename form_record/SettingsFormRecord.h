// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>

#include "model/SafeForm.h"

namespace form_record {

// The record of forms in the program's settings (settings_file::ReadSafeForms: one
// "FORM:PATH" line per safe), read and written at every call so that the program and the tool
// see each other's records. The settings file is made readable by its owner only, since it names
// the safes. Deleted settings forget every record: the check then passes.
class SettingsFormRecord final : public model::FormRecord {
  public:
    [[nodiscard]] std::optional<model::SafeForm> Strongest(
        const std::filesystem::path& canonical) const override;
    void Set(const std::filesystem::path& canonical, model::SafeForm form) override;
};

}  // namespace form_record
