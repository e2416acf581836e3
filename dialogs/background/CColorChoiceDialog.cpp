// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/background/CColorChoiceDialog.h"

#include "appearance/ColorValue.h"
#include "platform/ColorButton.h"
#include "res/ColorChoiceTemplate.h"

namespace dialogs::background {
namespace {

// The place in reading order whose colour is the desktop's button face, read at each opening.
constexpr std::size_t kButtonFaceIndex = 7;

// The fixed colours (0x00BBGGRR) by the buttons' place in reading order.
constexpr std::array<std::uint32_t, 16> kFixedColors{
    0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF,  // red, green, blue, white
    0x373737, 0x646464, 0x9B9B9B, 0x000000,  // three greys, then the button face
    0x00B4B4, 0x913737, 0x000073, 0x007300,  // olive, slate blue, dark red, dark green
    0x0A55C8, 0x6E6E00, 0x78C850, 0x00FFFF,  // orange, teal, light green, yellow
};

}  // namespace

CColorChoiceDialog::CColorChoiceDialog(const dialog_base::DialogContext& context, QWidget* owner)
    : dialog_base::ProgramDialog(context, res::color_choice::kTemplate, owner) {
    for (std::size_t i = 0; i < std::size(res::color_choice::kColorButtons); ++i) {
        BindCommand(res::color_choice::kColorButtons[i], [this, i] { OnColorTapped(i); });
    }
    // Only a colour button ends the dialog with a colour.
    BindCommand(1, [] {});
}

void CColorChoiceDialog::OnInitDialog() {
    FillColorTable();
}

void CColorChoiceDialog::FillColorTable() {
    colorTable_ = kFixedColors;
    colorTable_[kButtonFaceIndex] = appearance::ButtonFaceColor();
    for (std::size_t i = 0; i < colorTable_.size(); ++i) {
        if (auto* button = ControlAs<platform::ColorButton>(res::color_choice::kColorButtons[i])) {
            button->SetColor(appearance::ColorFromValue(colorTable_[i]));
        }
    }
}

void CColorChoiceDialog::OnColorTapped(std::size_t index) {
    chosenColor_ = colorTable_.at(index);
    EndDialog(platform::kDialogOk);
}

}  // namespace dialogs::background
