// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialog_base/ProgramDialog.h"

namespace dialogs::settings {

// The about box: the program's picture and two texts of the pack over the chosen background.
// It has no buttons; the window's close button ends it with 1 and Escape with 2.
class CAboutDialog final : public dialog_base::ProgramDialog {
    Q_OBJECT

  public:
    explicit CAboutDialog(const dialog_base::DialogContext& context, QWidget* owner = nullptr);

  protected:
    void OnInitDialog() override;
};

}  // namespace dialogs::settings
