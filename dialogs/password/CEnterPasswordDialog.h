// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialog_base/ProgramDialog.h"
#include "dialogs/password/PasswordGenerator.h"
#include "safe/memory/Secret.h"

#include <QString>

#include <utility>

class QLineEdit;
class QMenu;

namespace dialogs::password {

// The one-line prompt (template 132): masked for an entry's code, plain for a field value,
// with the tap-and-hold edit menu on a plain field. Ends with 1 (OK) or 2 (Cancel).
class CEnterPasswordDialog final : public dialog_base::ProgramDialog {
    Q_OBJECT

  public:
    explicit CEnterPasswordDialog(const dialog_base::DialogContext& context,
                                  QWidget* owner = nullptr);

    // The window title of the next showing.
    void SetTitle(QString title) { title_ = std::move(title); }
    // The message painted above the field at the next showing.
    void SetMessage(QString message) { message_ = std::move(message); }
    // The message of the next showing.
    [[nodiscard]] const QString& message() const { return message_; }
    // True hides the typed characters; false shows them and offers the edit menu.
    void SetMasked(bool masked) { masked_ = masked; }
    // The field's initial text at the next showing; the dialog lets go of it once shown.
    void SetValue(safe::SecretText value) { value_ = std::move(value); }
    // True offers the password generator beside the field at the next showing.
    void SetGeneratorOffered(bool offered) { generatorOffered_ = offered; }
    // The generator's options: those it starts with, and after a run those last chosen.
    [[nodiscard]] const GeneratorOptions& generatorOptions() const { return generatorOptions_; }
    void SetGeneratorOptions(const GeneratorOptions& options) { generatorOptions_ = options; }
    // The typed text after OK (empty after Cancel); the dialog keeps no copy.
    [[nodiscard]] safe::SecretText TakeValue() { return std::move(value_); }

  protected:
    void OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnPaint(QPainter& painter) override;

  private:
    [[nodiscard]] QLineEdit& Field() const;
    void OnFieldFocus();
    void OnFieldChange();
    void OnFieldContextMenu();
    // Runs an item of the edit menu on the field's whole text.
    void RunEditCommand(int command);
    // Opens the generator; Use puts its password into the field.
    void OnGenerate();

    QString title_;
    QString message_;
    bool masked_ = true;
    bool generatorOffered_ = false;
    GeneratorOptions generatorOptions_;
    safe::SecretText value_;
    QMenu* editMenu_;  // a child of the dialog
};

}  // namespace dialogs::password
