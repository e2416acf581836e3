// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFileInfo>
#include <QString>

#include <vector>

namespace dialogs::background {

// Walks the entries of one folder for a search pattern: a folder path, "/", and either "*.*"
// (every name) or one exact name. "." and ".." are never entries. It looks at each entry's
// metadata only and never opens an entry, so no kind of file can make it wait.
class FolderSearch final {
  public:
    // Starts a search, dropping the one before; false when nothing matches.
    bool Start(const QString& pattern);
    // Steps to the next entry; false when there is none.
    bool Next();

    // The folder of the search: the pattern up to its last "/", or "/" when that is the first.
    [[nodiscard]] const QString& Folder() const { return folder_; }
    // The current entry's name.
    [[nodiscard]] QString Name() const;
    // The current entry's full path: the folder, "/" unless it ends with one, the name.
    [[nodiscard]] QString FullPath() const;
    // True when the current entry is a plain folder: a directory that is not hidden, not a
    // link, and that the user may write to. Any other folder counts as carrying further marks
    // and is neither listed nor entered as a folder.
    [[nodiscard]] bool IsPlainFolder() const;
    // The current entry's file information.
    [[nodiscard]] const QFileInfo& Info() const;

  private:
    QString folder_;
    std::vector<QFileInfo> entries_;
    std::size_t current_ = 0;
};

// A path inside a folder: the folder, "/" unless it ends with one, and the name.
[[nodiscard]] QString JoinPath(const QString& folder, const QString& name);

}  // namespace dialogs::background
