// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialog_base/ProgramDialog.h"

namespace entry_ui {

// The text view: a longer, fixed text in one scrollable, read-only box, closed only by the
// window's close button. The main window keeps one and sets its input before each run.
class CTextViewDialog final : public dialog_base::ProgramDialog {
    Q_OBJECT

  public:
    explicit CTextViewDialog(const dialog_base::DialogContext& context, QWidget* owner = nullptr);

    // Whether the next run shows the quick guide built from the pack's texts (true) or an empty
    // box (false).
    void SetBodyFromTexts(bool fromTexts) { bodyFromTexts_ = fromTexts; }
    // The input of the next run.
    [[nodiscard]] bool bodyFromTexts() const { return bodyFromTexts_; }

  protected:
    void OnInitDialog() override;
    // Escape and every other cancel request leave the dialog open.
    void OnCancel() override {}

  private:
    bool bodyFromTexts_ = false;
};

}  // namespace entry_ui
