// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialog_base/ProgramDialog.h"

#include <QString>

#include <utility>

namespace dialogs::password {

// Asks what to do when the safe file changed on disk since it was read (template 160): merge
// both changes (button 1, Enter), save under another name, overwrite the other changes, or
// cancel (button 2, Escape).
class CFileChangedDialog final : public dialog_base::ProgramDialog {
    Q_OBJECT

  public:
    // The results of a showing.
    enum Choice : int { kMerge = 1, kCancel = 2, kSaveAs = 3, kOverwrite = 4 };

    explicit CFileChangedDialog(const dialog_base::DialogContext& context,
                                QWidget* owner = nullptr);

    // The message painted above the buttons at the next showing.
    void SetMessage(QString message) { message_ = std::move(message); }

  protected:
    void OnPaint(QPainter& painter) override;

  private:
    QString message_;
};

}  // namespace dialogs::password
