// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog_base/ProgramDialog.h"

#include "appearance/DialogPainting.h"
#include "settings/LanguagePack.h"

namespace dialog_base {

// Hooks the language pack and the chosen background into platform::Dialog: texts and title at
// initialisation, the background at each erase. Both hooks read context_, a copy that still refers
// to the caller's pack and settings, so these must outlive the dialog.
ProgramDialog::ProgramDialog(const DialogContext& context,
                             const platform::DialogTemplate& dialogTemplate, QWidget* owner,
                             const ControlFactory& factory)
    : platform::Dialog(context.services, dialogTemplate, owner, factory), context_(context) {}

void ProgramDialog::OnCommonInit() {
    context_.pack.ApplyDialogTexts(*this);
    // A title of 0 means the template names none, so the window title stays as it is.
    if (Template().title != 0) {
        setWindowTitle(context_.pack.PackText(Template().title));
    }
}

void ProgramDialog::OnEraseBackground(QPainter& painter) {
    (void)appearance::EraseDialogBackground(*this, painter, context_.settings);
}

}  // namespace dialog_base
