// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialog_base/ProgramDialog.h"

namespace dialogs::password {

// Says that the typed safe password was wrong (template 147) and asks whether to try again.
// Ends with kNewFile (button 1, Enter) or kTryAgain (button 2, Escape).
class CWrongPasswordDialog final : public dialog_base::ProgramDialog {
    Q_OBJECT

  public:
    // The outcomes of a showing.
    enum Outcome : int { kNewFile = 1, kTryAgain = 2 };

    explicit CWrongPasswordDialog(const dialog_base::DialogContext& context,
                                  QWidget* owner = nullptr);

  protected:
    void OnPaint(QPainter& painter) override;
};

}  // namespace dialogs::password
