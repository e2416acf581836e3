// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog_base/ProgramMessage.h"

#include "packs/PackNames.h"
#include "settings/LanguagePack.h"

namespace dialog_base {
int ShowProgramMessage(const DialogContext& context, QWidget* owner, const QString& text,
                       platform::MessageIcon icon, platform::MessageButtons buttons,
                       int defaultAnswer) {
    platform::MessageRequest request;
    request.owner = owner;
    request.text = text;
    request.caption = context.pack.PackText(packs::Text::kProgramName);
    request.icon = icon;
    request.buttons = buttons;
    request.defaultAnswer = defaultAnswer;
    return context.services.messages.Show(request);
}

int AskProgramQuestion(const DialogContext& context, QWidget* owner, const QString& text,
                       platform::MessageButtons buttons, int defaultAnswer) {
    return ShowProgramMessage(context, owner, text, platform::MessageIcon::kQuestion, buttons,
                              defaultAnswer);
}

}  // namespace dialog_base
