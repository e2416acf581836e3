// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/password/CConfirmationDialog.h"

#include "appearance/DialogPainting.h"
#include "dialog_base/ProgramMessage.h"
#include "dialogs/password/DialogLabels.h"
#include "dialogs/password/SecretField.h"
#include "packs/PackNames.h"
#include "res/ConfirmationDialogTemplate.h"
#include "settings/InputPanelControl.h"
#include "settings/LanguagePack.h"

#include <QLineEdit>

#include <array>

namespace dialogs::password {
namespace {

using res::confirmation::kNewPassword;
using res::confirmation::kRepeatPassword;

using packs::Text;

}  // namespace

CConfirmationDialog::CConfirmationDialog(const dialog_base::DialogContext& context, QWidget* owner)
    : dialog_base::ProgramDialog(context, res::confirmation::kTemplate, owner) {
    // Typing in either field is reported to OnFieldChange(), which deals with the input panel
    // only; the two texts are not compared before OK.
    for (const int id : {kNewPassword, kRepeatPassword}) {
        BindNotify(id, platform::Notification::kChange, [this](int) { OnFieldChange(); });
    }
}

// The id must name a line edit of this template, as the pointer is dereferenced without a check.
QLineEdit& CConfirmationDialog::Field(int id) const {
    return *ControlAs<QLineEdit>(id);
}

void CConfirmationDialog::OnInitDialog() {
    setWindowTitle(title_.isEmpty() ? pack().PackText(Text::kSafePasswordTitle) : title_);
    // Nothing typed at an earlier showing is shown again.
    ClearField(Field(kNewPassword));
    ClearField(Field(kRepeatPassword));
    Field(kNewPassword).setFocus();
    settings::ShowInputPanel(services().inputPanel);
    // OnCancel() leaves newPassword_ alone, so this clearing is what makes TakeNewPassword() empty
    // after a cancelled showing, even when an earlier password was never taken.
    newPassword_.clear();
}

void CConfirmationDialog::OnOK() {
    safe::SecretText first = TakeFieldText(Field(kNewPassword));
    // Both fields are taken before the comparison, so both are emptied whichever way it goes. Two
    // empty texts are equal and pass as a password.
    const safe::SecretText second = TakeFieldText(Field(kRepeatPassword));
    if (first != second) {
        (void)dialog_base::ShowProgramMessage(context(), this,
                                              pack().PackText(Text::kPasswordsDiffer));
        // Both fields are empty already: the user types both again.
        Field(kNewPassword).setFocus();
        // Without EndDialog() the dialog stays open with the input panel up, and newPassword_
        // remains empty.
        return;
    }
    newPassword_ = std::move(first);
    settings::HideInputPanel(services().inputPanel);
    EndDialog(platform::kDialogOk);
}

// The object can be shown again, so the typed texts are wiped here and don't wait in the hidden
// fields for the next OnInitDialog().
void CConfirmationDialog::OnCancel() {
    settings::HideInputPanel(services().inputPanel);
    ClearField(Field(kNewPassword));
    ClearField(Field(kRepeatPassword));
    EndDialog(platform::kDialogCancel);
}

// The base paints the background first; the panel is then asked for again at each erase, as it is
// in OnPaint().
void CConfirmationDialog::OnEraseBackground(QPainter& painter) {
    dialog_base::ProgramDialog::OnEraseBackground(painter);
    settings::ShowInputPanel(services().inputPanel);
}

void CConfirmationDialog::OnPaint(QPainter& painter) {
    const QRect first = ControlScreenRect(kNewPassword);
    // The message line borrows the first field's left edge, width and height, and sits 5 pixels
    // from the top.
    const QRect message(first.left(), 5, first.width(), first.height());
    const std::array<appearance::ShadowText, 3> texts{{
        {pack().PackText(Text::kNewPasswordLabel), LabelAbove(first)},
        {pack().PackText(Text::kRepeatPasswordLabel),
         LabelAbove(ControlScreenRect(kRepeatPassword))},
        {message_, message},
    }};
    appearance::DrawShadowTexts(painter, texts);
    settings::ShowInputPanel(services().inputPanel);
}

void CConfirmationDialog::OnFieldChange() {
    settings::KeepInputPanel(services().inputPanel);
}

}  // namespace dialogs::password
