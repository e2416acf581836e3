// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

class QAbstractItemView;
class QLineEdit;
class QWidget;

namespace app {

// The main window's keys beside its menu: Ctrl+F puts the focus in the search box, Escape there
// clears it and Down there goes on to the first shown row; Delete on the list deletes the
// selected entry. Enter and Escape elsewhere stay the window's, which does nothing with them.
class MainWindowKeys final : public QObject {
    Q_OBJECT

  public:
    // What the keys do in the window.
    struct Actions {
        std::function<void()> toFirstRow;  // Down in the search box
        std::function<void()> deleteRow;   // Delete on the list
    };

    // Watches the search box and the list of the window.
    MainWindowKeys(QWidget& window, QLineEdit& search, QAbstractItemView& list, Actions actions);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FocusSearch();

    QLineEdit& search_;
    QAbstractItemView& list_;
    const Actions actions_;
};

}  // namespace app
