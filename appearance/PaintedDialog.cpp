/*
 * Paints the dialog's background from the shared settings record, read at every erase, so a
 * changed picture or colour shows at the next repaint without telling the dialog.
 */
#include "appearance/PaintedDialog.h"

#include "appearance/DialogPainting.h"

namespace appearance {

PaintedDialog::PaintedDialog(const platform::Services& services,
                             const platform::DialogTemplate& dialogTemplate, AppSettings& settings,
                             QWidget* owner, const ControlFactory& factory)
    : platform::Dialog(services, dialogTemplate, owner, factory), settings_(settings) {}

void PaintedDialog::OnEraseBackground(QPainter& painter) {
    (void)EraseDialogBackground(*this, painter, settings_);
}

}  // namespace appearance
