// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialog_base/ProgramDialog.h"

#include <array>
#include <cstdint>

namespace dialogs::background {

// The colour chooser: sixteen buttons filled with fixed colours (one of them the desktop's
// button-face colour); a tap on one chooses its colour and ends the dialog with 1, Cancel and
// Escape end it with 2, Enter does nothing. It keeps the platform's own background.
class CColorChoiceDialog final : public dialog_base::ProgramDialog {
    Q_OBJECT

  public:
    explicit CColorChoiceDialog(const dialog_base::DialogContext& context,
                                QWidget* owner = nullptr);

    // The colour tapped (0x00BBGGRR); meaningful only after the dialog ended with 1.
    [[nodiscard]] std::uint32_t chosenColor() const { return chosenColor_; }

  protected:
    void OnInitDialog() override;
    void OnEraseBackground(QPainter&) override {}

  private:
    // Fills the colour table, reading the button-face colour now, and colours the buttons.
    void FillColorTable();
    void OnColorTapped(std::size_t index);

    // The colours by the buttons' place in reading order.
    std::array<std::uint32_t, 16> colorTable_{};
    std::uint32_t chosenColor_ = 0;
};

}  // namespace dialogs::background
