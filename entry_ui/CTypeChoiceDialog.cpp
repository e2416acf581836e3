// SPDX-License-Identifier: GPL-3.0-or-later
#include "entry_ui/CTypeChoiceDialog.h"

#include "appearance/DialogPainting.h"
#include "entry_ui/LabelBeside.h"
#include "model/EntryStore.h"
#include "packs/PackNames.h"
#include "platform/DropList.h"
#include "platform/Text.h"
#include "res/TypeChoiceTemplate.h"
#include "settings/LanguagePack.h"

namespace entry_ui {
namespace {

using res::type_choice::kTypeList;

using packs::Text;

}  // namespace

// Offers the store's types in a list and turns the picked name into an index of the store.
// OnInitDialog refills the list on each run, and OnOK looks the name up again, ending the dialog
// only when a type is found. The store is held by reference and must outlive the dialog.
CTypeChoiceDialog::CTypeChoiceDialog(const dialog_base::DialogContext& context,
                                     const model::EntryStore& store, QWidget* owner)
    : dialog_base::ProgramDialog(context, res::type_choice::kTemplate, owner), store_(store) {}

void CTypeChoiceDialog::OnInitDialog() {
    auto* list = ControlAs<platform::DropList>(kTypeList);
    // Without this, a second run would list the types twice.
    list->clear();
    for (const model::EntryType& type : store_.types()) {
        list->AddString(platform::ToQString(type.typeName));
    }
    list->SetCurSel(0);
}

void CTypeChoiceDialog::OnOK() {
    const auto* list = ControlAs<platform::DropList>(kTypeList);
    chosenTypeIndex_ = list->GetCurSel();
    const QString chosen = list->currentText();
    // The main window's all-types filter item is never a type.
    if (chosen == pack().PackText(Text::kAllTypes)) {
        return;
    }
    // With "Web" and "Bank" stored in that order, the sorted list has "Bank" at position 0, but
    // its index in the store is 1.
    const int found = store_.FindTypeIndex(platform::ToU16String(chosen));
    // No type of that name: only an empty list gives none.
    if (found >= 0) {
        chosenTypeIndex_ = found;
        EndDialog(platform::kDialogOk);
    }
}

void CTypeChoiceDialog::OnPaint(QPainter& painter) {
    appearance::DrawShadowText(painter, pack().PackText(Text::kEntryTypeLabel),
                               LabelBeside(*this, kTypeList, 5, 155));
}

}  // namespace entry_ui
