// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DropList.h"

namespace platform {

// Wraps a non-editable combo box in an index-based interface with -1 for no item, where a sorted
// list finds a new item's place by scanning those already there.
DropList::DropList(bool sorted, QWidget* parent) : QComboBox(parent), sorted_(sorted) {
    setEditable(false);
    // Qt changes the selection after it closes the popup, so the choice itself marks the close.
    connect(this, &QComboBox::activated, this, &DropList::chosen);
}

int DropList::AddString(const QString& text) {
    int at = count();
    if (sorted_) {
        for (int i = 0; i < count(); ++i) {
            // The strict comparison puts an item after those equal to it but for case: adding "b"
            // to "A", "B", "C" gives index 2.
            if (QString::compare(text, itemText(i), Qt::CaseInsensitive) < 0) {
                at = i;
                break;
            }
        }
    }
    // Qt selects the first item put into an empty combo box, so a caller that wants no selection
    // clears it after filling.
    insertItem(at, text);
    return at;
}

int DropList::FindString(const QString& prefix) const {
    for (int i = 0; i < count(); ++i) {
        if (itemText(i).startsWith(prefix, Qt::CaseInsensitive)) {
            return i;
        }
    }
    return -1;
}

int DropList::FindStringExact(const QString& text) const {
    for (int i = 0; i < count(); ++i) {
        if (itemText(i) == text) {
            return i;
        }
    }
    return -1;
}

void DropList::SetCurSel(int index) {
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
}

int DropList::GetCurSel() const {
    return currentIndex();
}

}  // namespace platform
