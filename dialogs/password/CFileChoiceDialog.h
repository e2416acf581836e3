// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialog_base/ProgramDialog.h"

#include <QString>

#include <utility>

namespace dialogs::password {

// Offers what to do when no safe file can be opened (template 150), or, with any other
// message, only tells it and offers Close. Ends with kFindFileManually, kCreateNewFile
// (also Escape) or kClose (also Enter).
class CFileChoiceDialog final : public dialog_base::ProgramDialog {
    Q_OBJECT

  public:
    // The results of a showing.
    enum Choice : int { kFindFileManually = -100, kCreateNewFile = -200, kClose = -300 };

    explicit CFileChoiceDialog(const dialog_base::DialogContext& context, QWidget* owner = nullptr);

    // The window title of the next showing.
    void SetTitle(QString title) { title_ = std::move(title); }
    // The message painted beside the picture at the next showing; only the message that no
    // safe file could be opened offers all three choices.
    void SetMessage(QString message) { message_ = std::move(message); }
    // The message of the next showing.
    [[nodiscard]] const QString& message() const { return message_; }

  protected:
    void OnInitDialog() override;
    void OnOK() override;
    void OnPaint(QPainter& painter) override;

  private:
    QString title_;
    QString message_;
};

}  // namespace dialogs::password
