// SPDX-License-Identifier: GPL-3.0-or-later
#include "entry_ui/CTextViewDialog.h"

#include "entry_ui/WrapText.h"
#include "res/TextViewTemplate.h"
#include "settings/LanguagePack.h"

namespace entry_ui {
namespace {

constexpr int kTextGuideTitle = 34163;
constexpr int kTextEmptyTitle = 34164;
// The pieces of the quick guide, joined in this order.
constexpr int kTextGuidePieces[] = {34151, 34152, 34153, 34154};
// The box shows at most this many characters less one on a line.
constexpr int kWrapWidth = 30;

}  // namespace

CTextViewDialog::CTextViewDialog(const dialog_base::DialogContext& context, QWidget* owner)
    : dialog_base::ProgramDialog(context, res::text_view::kTemplate, owner) {}

void CTextViewDialog::OnInitDialog() {
    setWindowTitle(pack().PackText(bodyFromTexts_ ? kTextGuideTitle : kTextEmptyTitle));
    QString body;
    if (bodyFromTexts_) {
        for (const int piece : kTextGuidePieces) {
            body += pack().PackText(piece);
        }
        WrapText(body, kWrapWidth);
    }
    SetControlText(res::text_view::kText, body);
}

}  // namespace entry_ui
