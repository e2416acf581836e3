// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/password/CFileChangedDialog.h"

#include "appearance/DialogPainting.h"
#include "dialogs/password/DialogLabels.h"
#include "res/FileChangedDialogTemplate.h"

#include <vector>

namespace dialogs::password {
namespace {

namespace controls = res::file_changed;

}  // namespace

// Button 1 and Enter end with kMerge, button 2 and Escape with kCancel: the base's OK and Cancel.
CFileChangedDialog::CFileChangedDialog(const dialog_base::DialogContext& context, QWidget* owner)
    : dialog_base::ProgramDialog(context, controls::kTemplate, owner) {
    // The qualified name is the button's id in the template, the plain one the Choice that
    // DoModal() returns.
    BindCommand(controls::kSaveAs, [this] { EndDialog(kSaveAs); });
    BindCommand(controls::kOverwrite, [this] { EndDialog(kOverwrite); });
}

void CFileChangedDialog::OnPaint(QPainter& painter) {
    const QRect window = WindowScreenRect();
    const QRect button = ControlScreenRect(controls::kMerge);
    // The corners are inclusive. With a window from 0 to 239 across and the button's top at 200,
    // the box runs from (5, 5) to (234, 195), so the wrapped text keeps 5 pixels from both sides
    // and from the button.
    const QRect box(QPoint(window.left() + 5, 5), QPoint(window.right() - 5, button.top() - 5));
    const QFont font = appearance::LabelFont();
    std::vector<appearance::ShadowText> texts;
    AppendWrapped(texts, message_, box, font);
    appearance::DrawShadowTexts(painter, texts, font);
}

}  // namespace dialogs::password
