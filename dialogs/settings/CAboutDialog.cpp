// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/settings/CAboutDialog.h"

#include "res/AboutTemplate.h"
#include "settings/LanguagePack.h"

namespace dialogs::settings {
namespace {

constexpr int kTextProgram = 34130;
constexpr int kTextDescription = 34131;

}  // namespace

CAboutDialog::CAboutDialog(const dialog_base::DialogContext& context, QWidget* owner)
    : ProgramDialog(context, res::about::kTemplate, owner) {}

void CAboutDialog::OnInitDialog() {
    SetControlText(res::about::kProgramText, pack().PackText(kTextProgram));
    SetControlText(res::about::kDescription, pack().PackText(kTextDescription));
}

}  // namespace dialogs::settings
