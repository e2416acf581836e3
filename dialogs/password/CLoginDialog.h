// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialog_base/ProgramDialog.h"
#include "safe/memory/Secret.h"

#include <QString>

#include <utility>

class QLineEdit;

namespace dialogs::password {

// Asks for the password of a safe file that is being opened (template 148). Ends with 1
// (Enter) or 2 (New File).
class CLoginDialog final : public dialog_base::ProgramDialog {
    Q_OBJECT

  public:
    explicit CLoginDialog(const dialog_base::DialogContext& context, QWidget* owner = nullptr);

    // The message painted beside the picture; it stays for every later showing.
    void SetMessage(QString message) { message_ = std::move(message); }
    // The message of the next showing.
    [[nodiscard]] const QString& message() const { return message_; }
    // The password typed before Enter (empty otherwise); the dialog keeps no copy.
    [[nodiscard]] safe::SecretText TakePassword() { return std::move(typedPassword_); }

  protected:
    void OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnEraseBackground(QPainter& painter) override;
    void OnPaint(QPainter& painter) override;

  private:
    [[nodiscard]] QLineEdit& Field() const;
    // Puts the focus into the field and the input panel up, as every painting ends.
    void FocusField();

    QString message_;
    safe::SecretText typedPassword_;
};

}  // namespace dialogs::password
