// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace settings_file {

// The per-user store of named values (the program's one settings key). Every call opens the
// store, does its one read, write or delete, and leaves nothing open.
class SettingsStore {
  public:
    virtual ~SettingsStore() = default;
    // Creates the store when it is missing; false when it can be neither opened nor created.
    [[nodiscard]] virtual bool Ensure() = 0;
    // True when the store exists.
    [[nodiscard]] virtual bool Exists() const = 0;
    // The stored value, or nothing when the store or the value is missing.
    [[nodiscard]] virtual std::optional<QVariant> Read(const QString& name) const = 0;
    // Stores a value, creating the store when needed; false on failure.
    [[nodiscard]] virtual bool Write(const QString& name, const QVariant& value) = 0;
    // Deletes a value; false when the store cannot be written or the value was not there.
    [[nodiscard]] virtual bool Remove(const QString& name) = 0;
};

}  // namespace settings_file
