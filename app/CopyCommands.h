// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialog_base/DialogContext.h"

#include <QObject>

class QPoint;

namespace entry_ui {
class SecretClipboard;
}
namespace model {
class EntryStore;
}
namespace platform {
class ReportList;
}

namespace app {

class EntryCommands;

// Copying from the list: Ctrl+B copies the selected row's name field and Ctrl+C its secret
// field (by the entry's type), both also in the row's context menu; an entry with a code of its
// own asks for it first. They see the window only through its link, and the list of its rows.
class CopyCommands final : public QObject {
    Q_OBJECT

  public:
    CopyCommands(const dialog_base::DialogContext& context, model::EntryStore& store,
                 dialog_base::MainWindowLink& window, platform::ReportList& list,
                 EntryCommands& entries, entry_ui::SecretClipboard& clipboard);

    // Copies the selected row's secret field (true) or name field (false); nothing when no row
    // is selected, the type has no such field or the code was not given.
    void CopySelected(bool secret);

  private:
    void ShowRowMenu(const QPoint& at);

    const dialog_base::DialogContext context_;
    model::EntryStore& store_;
    dialog_base::MainWindowLink& window_;
    platform::ReportList& list_;
    EntryCommands& entries_;
    entry_ui::SecretClipboard& clipboard_;
};

}  // namespace app
