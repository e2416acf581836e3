// SPDX-License-Identifier: GPL-3.0-or-later
#include "entry_ui/CTextViewDialog.h"

#include "entry_ui/WrapText.h"
#include "packs/PackNames.h"
#include "res/TextViewTemplate.h"
#include "settings/LanguagePack.h"

namespace entry_ui {
namespace {

using packs::Text;
// The pieces of the quick guide, joined in this order.
constexpr Text kGuidePieces[] = {Text::kGuideIntroduction, Text::kGuideEntries,
                                 Text::kGuideEntryPasswords, Text::kGuideBackups};
// The box shows at most this many characters less one on a line.
constexpr int kWrapWidth = 30;

}  // namespace

CTextViewDialog::CTextViewDialog(const dialog_base::DialogContext& context, QWidget* owner)
    : dialog_base::ProgramDialog(context, res::text_view::kTemplate, owner) {}

void CTextViewDialog::OnInitDialog() {
    setWindowTitle(
        pack().PackText(bodyFromTexts_ ? Text::kQuickGuideTitle : Text::kPrivacyScreenTitle));
    QString body;
    if (bodyFromTexts_) {
        for (const Text piece : kGuidePieces) {
            body += pack().PackText(piece);
        }
        WrapText(body, kWrapWidth);
    }
    SetControlText(res::text_view::kText, body);
}

}  // namespace entry_ui
