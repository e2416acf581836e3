// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <map>
#include <optional>

#include "model/SafeForm.h"

namespace testing_support {

// A record of each safe's strongest form kept in memory for one test, as the settings keep it
// for the program and the tool.
class MemoryFormRecord final : public model::FormRecord {
  public:
    [[nodiscard]] std::optional<model::SafeForm> Strongest(
        const std::filesystem::path& canonical) const override {
        const auto found = forms_.find(canonical);
        return found == forms_.end() ? std::nullopt : std::optional(found->second);
    }
    void Set(const std::filesystem::path& canonical, model::SafeForm form) override {
        forms_[canonical] = form;
    }

  private:
    std::map<std::filesystem::path, model::SafeForm> forms_;
};

}  // namespace testing_support
