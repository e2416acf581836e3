// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainWindowKeys.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>

#include <utility>

namespace app {

// The window becomes this object's parent and so deletes it. Both callbacks are called without a
// check for empty, so the caller has to fill them.
MainWindowKeys::MainWindowKeys(QWidget& window, QLineEdit& search, QAbstractItemView& list,
                               Actions actions)
    : QObject(&window), search_(search), list_(list), actions_(std::move(actions)) {
    auto* find = new QShortcut(QKeySequence::Find, &window);  // owned by the window
    connect(find, &QShortcut::activated, this, &MainWindowKeys::FocusSearch);
    search_.installEventFilter(this);
    list_.installEventFilter(this);
}

void MainWindowKeys::FocusSearch() {
    search_.setFocus(Qt::ShortcutFocusReason);
    // With the old text selected, the next typed character replaces it.
    search_.selectAll();
}

bool MainWindowKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return QObject::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    // Arrow and Delete keys of the number pad carry the keypad modifier, so it is masked out:
    // keypad Down still counts as plain, while Ctrl+Down or Shift+Delete goes on to the widget.
    const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (watched == &search_ && plain && key->key() == Qt::Key_Escape) {
        search_.clear();
        // True ends the event here, so Escape goes on to neither the box nor the window.
        return true;
    }
    if (watched == &search_ && plain && key->key() == Qt::Key_Down) {
        actions_.toFirstRow();
        return true;
    }
    if (watched == &list_ && plain && key->key() == Qt::Key_Delete) {
        actions_.deleteRow();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace app
