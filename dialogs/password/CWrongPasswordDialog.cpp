// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/password/CWrongPasswordDialog.h"

#include "appearance/DialogPainting.h"
#include "packs/PackNames.h"
#include "res/WrongPasswordDialogTemplate.h"
#include "settings/LanguagePack.h"

namespace dialogs::password {
namespace {

using packs::Text;

}  // namespace

// Button 1 and Enter end with 1, button 2 and Escape with 2: the base's OK and Cancel.
CWrongPasswordDialog::CWrongPasswordDialog(const dialog_base::DialogContext& context,
                                           QWidget* owner)
    : dialog_base::ProgramDialog(context, res::wrong_password::kTemplate, owner) {}

void CWrongPasswordDialog::OnPaint(QPainter& painter) {
    const int windowWidth = WindowScreenRect().width();
    const QRect button = ControlScreenRect(res::wrong_password::kNewFile);
    const QRect text(QPoint(2 * (windowWidth / 5), 5),
                     QPoint(button.right(), 5 + button.height() - 1));
    appearance::DrawShadowText(painter, pack().PackText(Text::kWrongPassword), text);
}

}  // namespace dialogs::password
