// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialog_base/ProgramDialog.h"
#include "safe/memory/Secret.h"

#include <QString>

#include <utility>

class QLineEdit;

namespace dialogs::password {

// Takes a new password twice (template 146) and accepts it only when both agree; any text,
// the empty one included, is a valid password. Ends with 1 (OK) or 2 (Cancel).
class CConfirmationDialog final : public dialog_base::ProgramDialog {
    Q_OBJECT

  public:
    explicit CConfirmationDialog(const dialog_base::DialogContext& context,
                                 QWidget* owner = nullptr);

    // The window title of the next showing; empty gives the safe-password title.
    void SetTitle(QString title) { title_ = std::move(title); }
    // The message painted at the top at the next showing.
    void SetMessage(QString message) { message_ = std::move(message); }
    // The new password after OK (empty otherwise); the dialog keeps no copy.
    [[nodiscard]] safe::SecretText TakeNewPassword() { return std::move(newPassword_); }

  protected:
    void OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnEraseBackground(QPainter& painter) override;
    void OnPaint(QPainter& painter) override;

  private:
    [[nodiscard]] QLineEdit& Field(int id) const;
    void OnFieldChange();

    QString title_;
    QString message_;
    safe::SecretText newPassword_;
};

}  // namespace dialogs::password
