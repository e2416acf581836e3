// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/background/FolderSearch.h"

#include <QDir>

namespace dialogs::background {
namespace {

// The pattern's last part that stands for every name.
const QString kEveryName = QStringLiteral("*.*");

}  // namespace

// The check on the end keeps the root from doubling its slash: "/" and "a" give "/a", while
// "/pics" and "a" give "/pics/a".
QString JoinPath(const QString& folder, const QString& name) {
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

bool FolderSearch::Start(const QString& pattern) {
    entries_.clear();
    current_ = 0;
    const qsizetype slash = pattern.lastIndexOf(u'/');
    folder_ = slash > 0 ? pattern.left(slash) : QStringLiteral("/");
    const QString name = slash >= 0 ? pattern.mid(slash + 1) : pattern;
    if (name == kEveryName) {
        const QDir folder(folder_);
        // Unsorted: the places in the list are found by the caller, as it sorts them.
        const QFileInfoList found = folder.entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
        entries_.assign(found.cbegin(), found.cend());
    } else if (!name.isEmpty() && name != u"." && name != u"..") {
        QFileInfo entry(JoinPath(folder_, name));
        // exists() follows links, so a link whose target is gone is found only through
        // isSymLink().
        if (entry.exists() || entry.isSymLink()) {
            entries_.push_back(entry);
        }
    }
    return !entries_.empty();
}

bool FolderSearch::Next() {
    // Adding on the left keeps an empty list from wrapping, as size() - 1 would. At the end
    // current_ is parked past the last entry, so a later Info() throws from at().
    if (current_ + 1 >= entries_.size()) {
        current_ = entries_.size();
        return false;
    }
    ++current_;
    return true;
}

QString FolderSearch::Name() const {
    return Info().fileName();
}

QString FolderSearch::FullPath() const {
    return JoinPath(folder_, Name());
}

bool FolderSearch::IsPlainFolder() const {
    const QFileInfo& entry = Info();
    // isDir() is also true for a link to a folder, so links need their own test.
    return entry.isDir() && !entry.isSymLink() && !entry.isHidden() && entry.isWritable();
}

const QFileInfo& FolderSearch::Info() const {
    return entries_.at(current_);
}

}  // namespace dialogs::background
