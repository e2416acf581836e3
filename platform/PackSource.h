#pragma once

#include "platform/PackLoader.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace platform {

// Reads a pack's menu bar: "menu TITLE" ... "end" blocks holding "item COMMAND TEXT" and
// "separator" lines. Lines that do not fit are skipped.
[[nodiscard]] std::vector<MenuDefinition> ParseMenuBar(const QByteArray& source);

}  // namespace platform
