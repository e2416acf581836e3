// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialog_base/ProgramDialog.h"
#include "dialogs/password/CConfirmationDialog.h"
#include "dialogs/password/PasswordGenerator.h"
#include "model/Entry.h"

#include <QRect>
#include <QString>

#include <array>

namespace platform {
class TapEdit;
class UpDown;
}  // namespace platform

namespace entry_ui {

class SecretClipboard;

// The entry dialog: one entry as up to nine labelled fields, for Add, Edit and View. Values are
// never typed into its fields: a tap opens the one-line prompt with the full value, a value
// wider than its field gets a spin that scrolls it by characters, and CODE sets the entry's
// own code. OK writes the changed values into the entry; Cancel puts the entry back as it was,
// code included. The main window keeps one and sets its inputs before each run.
class CEntryDialog final : public dialog_base::ProgramDialog {
    Q_OBJECT

  public:
    explicit CEntryDialog(const dialog_base::DialogContext& context, QWidget* owner = nullptr);

    // The entry the next run shows and changes in place; it must live until the run ends.
    void SetEntry(model::Entry& entry) { entry_ = &entry; }
    // True when the entry was just made by Add; it only changes the title.
    void SetIsNew(bool isNew) { isNew_ = isNew; }
    // True for Add and Edit, false for View.
    void SetIsEditable(bool isEditable) { isEditable_ = isEditable; }
    // Where View's copy buttons and keys put a value; none: View offers no copying.
    void SetClipboard(SecretClipboard* clipboard) { clipboard_ = clipboard; }
    // The inputs of the next run.
    [[nodiscard]] bool isNew() const { return isNew_; }
    [[nodiscard]] bool isEditable() const { return isEditable_; }

  protected:
    void OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnPaint(QPainter& painter) override;
    void OnSize(QSize client) override;

  private:
    // The fields the entry has, at most nine.
    [[nodiscard]] int ShownFieldCount() const;
    // Shows a value in field i from its first character, with spin i shown only when the
    // value is wider than the field.
    void ShowValue(int i, std::u16string_view value);
    // True when the value fits the text area of field i, measured in the dialog's font.
    [[nodiscard]] bool Fits(int i, const QString& value) const;
    void UpdateTitle(bool fromShownField);
    void UpdateCodeBitmaps();
    void OnFieldTapped(int i);
    void OnSpinStep(int i, int delta);
    void OnCode();
    // Hides the type's secret field behind the reveal toggle when the settings ask for it.
    void HideSecretField();
    // Gives the hidden field its place back and shows it in clear again.
    void RestoreHiddenField();
    // Puts the reveal toggle at the right end of the hidden field's place, the field beside it.
    void PlaceRevealToggle();
    // The reveal toggle was switched: shows or masks the hidden field.
    void OnReveal();
    // The field of the type's secret value, or -1 when the type has none among the shown ones.
    [[nodiscard]] int SecretFieldIndex() const;
    // In View: copies the type's name field (or its secret field) of the shown entry.
    void CopyKeyField(bool secret);
    // Ends the run, leaving no copy of the values behind in the dialog.
    void Finish(int result);

    model::Entry* entry_ = nullptr;
    bool isNew_ = false;
    bool isEditable_ = false;
    model::Entry snapshot_;
    model::Entry working_;
    std::array<platform::TapEdit*, 9> fields_{};
    std::array<platform::UpDown*, 9> spins_{};
    dialogs::password::CConfirmationDialog codeDialog_;
    SecretClipboard* clipboard_ = nullptr;
    // The field hidden behind the reveal toggle in this run (-1 for none), and its place before
    // it gave the toggle room.
    int hiddenField_ = -1;
    QRect hiddenPlace_;
    // The generator's options, kept from one use to the next.
    dialogs::password::GeneratorOptions generatorOptions_;
};

}  // namespace entry_ui
