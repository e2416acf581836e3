// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/password/CEnterPasswordDialog.h"

#include "appearance/DialogPainting.h"
#include "dialogs/password/CPasswordGeneratorDialog.h"
#include "dialogs/password/DialogLabels.h"
#include "dialogs/password/SecretField.h"
#include "res/EditMenu.h"
#include "res/EnterPasswordDialogTemplate.h"
#include "settings/InputPanelControl.h"

#include <QLineEdit>
#include <QMenu>

namespace dialogs::password {

using res::enter_password::kField;
using res::enter_password::kGenerate;

CEnterPasswordDialog::CEnterPasswordDialog(const dialog_base::DialogContext& context,
                                           QWidget* owner)
    : dialog_base::ProgramDialog(context, res::enter_password::kTemplate, owner),
      editMenu_(new QMenu(this)) {
    for (const res::edit_menu::MenuItem& item : res::edit_menu::kItems) {
        QAction* action = editMenu_->addAction(QString::fromUtf16(item.text));
        // The command number is captured by value, so each action keeps its own for
        // RunEditCommand().
        connect(action, &QAction::triggered, this,
                [this, command = item.command] { RunEditCommand(command); });
    }
    BindNotify(kField, platform::Notification::kSetFocus, [this](int) { OnFieldFocus(); });
    BindNotify(kField, platform::Notification::kChange, [this](int) { OnFieldChange(); });
    BindNotify(kField, platform::Notification::kContextMenu, [this](int) { OnFieldContextMenu(); });
    BindCommand(kGenerate, [this] { OnGenerate(); });
}

QLineEdit& CEnterPasswordDialog::Field() const {
    return *ControlAs<QLineEdit>(kField);
}

void CEnterPasswordDialog::OnInitDialog() {
    setWindowTitle(title_);
    QLineEdit& field = Field();
    // The echo mode is set before the text goes in, so a masked value is never in the field while
    // it shows plain characters.
    field.setEchoMode(masked_ ? QLineEdit::Password : QLineEdit::Normal);
    // The generator's button takes the right end of the field's place.
    QWidget& generate = *Control(kGenerate);
    // Uniting both rectangles gives the same place at each showing, whether the field was last
    // narrow or wide. With a field 100 wide, a gap of 2 and a button 20 wide, the place is 122
    // wide: the field gets 122 - 20 - 2 = 100 with the generator offered, and all 122 without it.
    const QRect place = field.geometry().united(generate.geometry());
    generate.setVisible(generatorOffered_);
    field.setGeometry(generatorOffered_ ? place.adjusted(0, 0, -generate.width() - 2, 0) : place);
    SetFieldText(field, value_);
    field.setFocus();
    settings::ShowInputPanel(services().inputPanel);
    // From here on only the field holds the initial text.
    value_.clear();
}

void CEnterPasswordDialog::OnOK() {
    settings::HideInputPanel(services().inputPanel);
    // value_ carries the text both ways: the initial text until OnInitDialog() has moved it into
    // the field, then the typed text until TakeValue().
    value_ = TakeFieldText(Field());
    EndDialog(platform::kDialogOk);
}

void CEnterPasswordDialog::OnCancel() {
    settings::HideInputPanel(services().inputPanel);
    value_.clear();
    ClearField(Field());
    EndDialog(platform::kDialogCancel);
}

void CEnterPasswordDialog::OnGenerate() {
    CPasswordGeneratorDialog generator(context(), this);
    generator.SetOptions(generatorOptions_);
    const int result = generator.DoModal();
    // The options are read back before the result is looked at, so a cancelled run updates them
    // too. The field changes only on OK.
    generatorOptions_ = generator.options();
    if (result == platform::kDialogOk) {
        QLineEdit& field = Field();
        ClearField(field);
        // The generator is a local object, so its password has to be taken before this method
        // returns.
        SetFieldText(field, generator.TakePassword());
        field.setFocus();
    }
}

void CEnterPasswordDialog::OnPaint(QPainter& painter) {
    appearance::DrawShadowText(painter, message_, LabelAbove(ControlScreenRect(kField)));
    settings::ShowInputPanel(services().inputPanel);
}

void CEnterPasswordDialog::OnFieldFocus() {
    settings::ShowInputPanel(services().inputPanel);
}

// Only a masked field asks for the panel to be kept while typing; a plain one leaves it as it is.
void CEnterPasswordDialog::OnFieldChange() {
    if (masked_) {
        settings::KeepInputPanel(services().inputPanel);
    }
}

void CEnterPasswordDialog::OnFieldContextMenu() {
    // A masked field gets no menu, so its hidden text can't be cut or copied from here.
    if (masked_) {
        return;
    }
    const QLineEdit& field = Field();
    // popup() returns at once; the chosen item arrives later through its triggered signal, which
    // is why the menu is a member and not a local object.
    editMenu_->popup(field.mapToGlobal(QPoint(0, 0)));
}

void CEnterPasswordDialog::RunEditCommand(int command) {
    QLineEdit& field = Field();
    // The item works on the whole text; selecting it all puts the caret at its end in view.
    field.selectAll();
    switch (command) {
        case res::edit_menu::kCut:
            field.cut();
            break;
        case res::edit_menu::kCopy:
            field.copy();
            break;
        // With everything selected, pasting replaces the whole text instead of inserting at the
        // caret.
        case res::edit_menu::kPaste:
            field.paste();
            break;
        case res::edit_menu::kDelete:
            field.del();
            break;
        default:
            break;
    }
}

}  // namespace dialogs::password
