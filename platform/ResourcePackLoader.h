// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PackLoader.h"

#include "pack_file/ResourcePack.h"

namespace platform {

// The program's pack loader: a pack in a Qt binary resource file (pack_file::ResourcePack),
// with its pictures as images.
class ResourcePackLoader final : public PackLoader {
  public:
    [[nodiscard]] bool Load(const QString& path) override;
    void Unload() override;
    [[nodiscard]] bool IsLoaded() const override;
    [[nodiscard]] std::optional<QString> Text(int number) const override;
    [[nodiscard]] std::vector<pack_file::MenuDefinition> MenuBar() const override;
    [[nodiscard]] QImage Picture(int number) const override;

  private:
    pack_file::ResourcePack pack_;
};

}  // namespace platform
