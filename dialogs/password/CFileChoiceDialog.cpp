// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/password/CFileChoiceDialog.h"

#include "appearance/DialogPainting.h"
#include "dialogs/password/DialogLabels.h"
#include "packs/PackNames.h"
#include "res/FileChoiceDialogTemplate.h"
#include "settings/LanguagePack.h"

#include <vector>

namespace dialogs::password {
namespace {

namespace controls = res::file_choice;

using packs::Text;

}  // namespace

CFileChoiceDialog::CFileChoiceDialog(const dialog_base::DialogContext& context, QWidget* owner)
    : dialog_base::ProgramDialog(context, controls::kTemplate, owner) {
    // The qualified names are the buttons' ids, the plain ones the results the dialog ends with.
    BindCommand(controls::kFindFileManually, [this] { EndDialog(kFindFileManually); });
    BindCommand(controls::kCreateNewFile, [this] { EndDialog(kCreateNewFile); });
}

void CFileChoiceDialog::OnInitDialog() {
    // The buttons are set both ways, as the object is shown again with other messages.
    const bool offerChoices = message_ == pack().PackText(Text::kNoSafeOpened);
    // The choice hangs on the exact wording: the caller must set the message from the same
    // language pack, as any other text hides both buttons.
    Control(controls::kFindFileManually)->setVisible(offerChoices);
    Control(controls::kCreateNewFile)->setVisible(offerChoices);
    setWindowTitle(title_);
}

void CFileChoiceDialog::OnOK() {
    EndDialog(kClose);
}

void CFileChoiceDialog::OnPaint(QPainter& painter) {
    const QRect window = WindowScreenRect();
    const QRect picture = ControlScreenRect(controls::kPicture);
    const QRect button = ControlScreenRect(controls::kClose);
    // The text takes the right half beside the picture, and its height is measured in button
    // heights. With a window at left 0, top 26 and width 240, a picture top of 30 and a button 20
    // high, the box starts at (125, 30) and its last row is 26 + 80 - 1 = 105.
    const QRect box(QPoint(window.left() + window.width() / 2 + 5, picture.top()),
                    QPoint(window.right(), window.top() + 4 * button.height() - 1));
    const QFont font = appearance::LabelFont();
    std::vector<appearance::ShadowText> texts;
    AppendWrapped(texts, message_, box, font);
    appearance::DrawShadowTexts(painter, texts, font);
}

}  // namespace dialogs::password
