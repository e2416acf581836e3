// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialog_base/ProgramDialog.h"

namespace model {
class EntryStore;
}

namespace entry_ui {

// The type choice: the first step of adding an entry. It lists the names of all types of the
// store, sorted, and hands back the chosen type's index in the store's type list, found by name
// since a list position says nothing about the type's place.
class CTypeChoiceDialog final : public dialog_base::ProgramDialog {
    Q_OBJECT

  public:
    CTypeChoiceDialog(const dialog_base::DialogContext& context, const model::EntryStore& store,
                      QWidget* owner = nullptr);

    // The index of the chosen type in the store's type list; meaningful only after a result 1.
    [[nodiscard]] int chosenTypeIndex() const { return chosenTypeIndex_; }

  protected:
    void OnInitDialog() override;
    // Resolves the chosen name to its first type in store order; refuses the all-types text
    // and an empty list by staying open.
    void OnOK() override;
    void OnPaint(QPainter& painter) override;

  private:
    const model::EntryStore& store_;
    int chosenTypeIndex_ = -1;
};

}  // namespace entry_ui
