// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace platform {

// What the file chooser is asked.
struct FileRequest {
    QWidget* owner = nullptr;
    QString caption;
    QString filter;  // e.g. "Safe files (*.vlt)"
    QString folder;  // where it opens; empty: the chooser's own choice
    QString defaultSuffix;
};

// Asks the user for a file to open or a file name to save under; a test chooses in advance.
class FileChooser {
  public:
    virtual ~FileChooser() = default;
    // An existing file to open, or nothing when the user cancels.
    [[nodiscard]] virtual std::optional<QString> ChooseOpen(const FileRequest& request) = 0;
    // A file name to save under, or nothing when the user cancels; an existing file is only
    // returned after the user agreed to replace it.
    [[nodiscard]] virtual std::optional<QString> ChooseSave(const FileRequest& request) = 0;
};

}  // namespace platform
