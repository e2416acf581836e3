// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialog_base/DialogContext.h"
#include "platform/MessageBoxes.h"

#include <QString>

class QWidget;

namespace dialog_base {

// Shows a message box of the program: the text, the program's caption (packs::Text::kProgramName),
// the icon and the buttons, Enter giving defaultAnswer (0: the first button); returns the answer (a
// platform::MessageAnswer).
int ShowProgramMessage(const DialogContext& context, QWidget* owner, const QString& text,
                       platform::MessageIcon icon = platform::MessageIcon::kNone,
                       platform::MessageButtons buttons = platform::MessageButtons::kOk,
                       int defaultAnswer = 0);

// The same question with the question icon and Yes / No / Cancel, or Yes / No; Enter gives
// defaultAnswer (a platform::MessageAnswer), or the first button's answer for 0.
int AskProgramQuestion(const DialogContext& context, QWidget* owner, const QString& text,
                       platform::MessageButtons buttons = platform::MessageButtons::kYesNoCancel,
                       int defaultAnswer = 0);

}  // namespace dialog_base
