// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/settings/CAboutDialog.h"

#include "packs/PackNames.h"
#include "res/AboutTemplate.h"
#include "settings/LanguagePack.h"

namespace dialogs::settings {
namespace {

using packs::Text;

}  // namespace

// Shows two texts from the language pack in force, written into their controls each time the
// dialog is initialised; the layout comes from the template and the rest of the behaviour from the
// base dialog.
CAboutDialog::CAboutDialog(const dialog_base::DialogContext& context, QWidget* owner)
    : ProgramDialog(context, res::about::kTemplate, owner) {}

void CAboutDialog::OnInitDialog() {
    SetControlText(res::about::kProgramText, pack().PackText(Text::kAboutProgram));
    SetControlText(res::about::kDescription, pack().PackText(Text::kAboutDescription));
}

}  // namespace dialogs::settings
