// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PackLoader.h"

#include <map>
#include <set>
#include <vector>

namespace testing_support {

// A pack loader whose files and texts a test sets; it records every path it was asked for.
class FakePackLoader final : public platform::PackLoader {
  public:
    // A loader with nothing loaded; loadedAlready makes it hold a pack from the start.
    explicit FakePackLoader(bool loadedAlready = false) : loaded(loadedAlready) {}

    [[nodiscard]] bool Load(const QString& path) override {
        attempts.push_back(path);
        loaded = present.count(path) > 0;
        return loaded;
    }
    void Unload() override { loaded = false; }
    [[nodiscard]] bool IsLoaded() const override { return loaded; }
    [[nodiscard]] std::optional<QString> Text(int number) const override {
        const auto found = texts.find(number);
        if (!loaded || found == texts.end()) {
            return std::nullopt;
        }
        return found->second;
    }
    [[nodiscard]] std::vector<pack_file::MenuDefinition> MenuBar() const override { return {}; }
    [[nodiscard]] QImage Picture(int) const override { return {}; }

    std::set<QString> present;
    std::map<int, QString> texts;
    std::vector<QString> attempts;
    bool loaded = false;
};

}  // namespace testing_support
