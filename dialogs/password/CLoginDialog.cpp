// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/password/CLoginDialog.h"

#include "appearance/DialogPainting.h"
#include "dialogs/password/DialogLabels.h"
#include "dialogs/password/SecretField.h"
#include "packs/PackNames.h"
#include "res/LoginDialogTemplate.h"
#include "settings/InputPanelControl.h"
#include "settings/LanguagePack.h"

#include <QLineEdit>

#include <vector>

namespace dialogs::password {
namespace {

using res::login::kPasswordField;
using res::login::kPicture;

using packs::Text;

}  // namespace

// Runs a password prompt from showing to result. OnInitDialog empties the field and the stored
// password, OnOK moves the field's text into typedPassword_ for the caller to fetch with
// TakePassword, and OnCancel drops it. The input panel comes up whenever FocusField puts the focus
// into the field and is hidden before either ending. Painting and erasing both end in FocusField,
// so a repaint also brings the focus back to the field.
CLoginDialog::CLoginDialog(const dialog_base::DialogContext& context, QWidget* owner)
    : dialog_base::ProgramDialog(context, res::login::kTemplate, owner) {
    BindNotify(kPasswordField, platform::Notification::kChange,
               [this](int) { settings::KeepInputPanel(services().inputPanel); });
}

QLineEdit& CLoginDialog::Field() const {
    return *ControlAs<QLineEdit>(kPasswordField);
}

void CLoginDialog::OnInitDialog() {
    // A password typed at an earlier showing is never shown again.
    typedPassword_.clear();
    ClearField(Field());
    FocusField();
}

void CLoginDialog::OnOK() {
    settings::HideInputPanel(services().inputPanel);
    // Taking the text also empties the field, so the password does not stay in the widget once the
    // dialog has ended.
    typedPassword_ = TakeFieldText(Field());
    EndDialog(platform::kDialogOk);
}

// typedPassword_ needs no clearing here: OnInitDialog emptied it and only OnOK fills it.
void CLoginDialog::OnCancel() {
    settings::HideInputPanel(services().inputPanel);
    ClearField(Field());
    EndDialog(platform::kDialogCancel);
}

void CLoginDialog::OnEraseBackground(QPainter& painter) {
    dialog_base::ProgramDialog::OnEraseBackground(painter);
    FocusField();
}

void CLoginDialog::OnPaint(QPainter& painter) {
    const QRect window = WindowScreenRect();
    const int halfWidth = window.width() / 2;
    QRect label = LabelAbove(ControlScreenRect(kPasswordField));
    // setLeft keeps the right edge, so the label's rectangle gets narrower by half the window's
    // width instead of moving.
    label.setLeft(label.left() + halfWidth);
    const QRect picture = ControlScreenRect(kPicture);
    const QRect box(QPoint(window.left() + halfWidth, picture.top()),
                    QPoint(window.right(), picture.bottom()));

    const QFont font = appearance::LabelFont();
    std::vector<appearance::ShadowText> texts{{pack().PackText(Text::kPassword), label}};
    AppendWrapped(texts, message_, box, font);
    appearance::DrawShadowTexts(painter, texts, font);
    FocusField();
}

void CLoginDialog::FocusField() {
    Field().setFocus();
    settings::ShowInputPanel(services().inputPanel);
}

}  // namespace dialogs::password
