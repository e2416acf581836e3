// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialog_base/ProgramDialog.h"
#include "dialogs/password/PasswordGenerator.h"
#include "safe/memory/Secret.h"

namespace dialogs::password {

// The password generator (template 170): length, the kinds of characters and look-alikes to
// avoid, a new password at every change with its strength in bits. Ends with 1 (Use) or 2.
class CPasswordGeneratorDialog final : public dialog_base::ProgramDialog {
    Q_OBJECT

  public:
    // The generator over the system's random numbers, or over the given source (a test's).
    explicit CPasswordGeneratorDialog(const dialog_base::DialogContext& context,
                                      QWidget* owner = nullptr, RandomSource* random = nullptr);

    // The options the dialog shows; after a run, the ones the user chose.
    [[nodiscard]] const GeneratorOptions& options() const { return options_; }
    void SetOptions(const GeneratorOptions& options) { options_ = options; }
    // The password after Use (empty after Cancel); the dialog keeps no copy.
    [[nodiscard]] safe::SecretText TakePassword() { return std::move(password_); }

  protected:
    void OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

  private:
    // Reads the options from the controls, draws a new password and shows it and its strength.
    void Regenerate();
    [[nodiscard]] bool Checked(int id) const;

    SodiumRandom systemRandom_;
    RandomSource& random_;
    GeneratorOptions options_;
    safe::SecretText password_;
};

}  // namespace dialogs::password
