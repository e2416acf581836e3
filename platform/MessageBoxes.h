// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

namespace platform {

// The icon of a message box.
enum class MessageIcon { kNone, kQuestion, kInformation, kWarning };

// The buttons of a message box.
enum class MessageButtons { kOk, kYesNo, kYesNoCancel };

// The answers of a message box, with the numbers the dialog results use.
enum MessageAnswer : int { kAnswerOk = 1, kAnswerCancel = 2, kAnswerYes = 6, kAnswerNo = 7 };

// Everything a message box shows.
struct MessageRequest {
    QWidget* owner = nullptr;  // none: the box has no owner window
    QString text;
    QString caption;  // empty: the platform's default caption
    MessageIcon icon = MessageIcon::kNone;
    MessageButtons buttons = MessageButtons::kOk;
    int defaultAnswer = 0;  // the MessageAnswer that Enter gives; 0: the first button's
};

// Shows message boxes; a test answers them in advance.
class MessageBoxes {
  public:
    virtual ~MessageBoxes() = default;
    // Shows the box modally and returns the answer (a MessageAnswer).
    [[nodiscard]] virtual int Show(const MessageRequest& request) = 0;
};

}  // namespace platform
