// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PackLoader.h"

#include <map>

namespace platform {

// A language pack in a Qt binary resource file, registered as data under a root of its own.
// It holds "strings.txt", "menu.txt" and pictures named "bitmapNNN.bmp".
class ResourcePackLoader final : public PackLoader {
  public:
    ResourcePackLoader();
    ~ResourcePackLoader() override;
    ResourcePackLoader(const ResourcePackLoader&) = delete;
    ResourcePackLoader& operator=(const ResourcePackLoader&) = delete;

    [[nodiscard]] bool Load(const QString& path) override;
    void Unload() override;
    [[nodiscard]] bool IsLoaded() const override;
    [[nodiscard]] std::optional<QString> Text(int number) const override;
    [[nodiscard]] std::vector<MenuDefinition> MenuBar() const override;
    [[nodiscard]] QImage Picture(int number) const override;

  private:
    QString mapRoot_;         // where this loader's pack appears in the resource tree
    QString registeredPath_;  // the file registered; empty while none is
    std::map<int, QString> texts_;
    std::vector<MenuDefinition> menus_;
};

}  // namespace platform
