// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/password/CPasswordGeneratorDialog.h"

#include "dialogs/password/SecretField.h"
#include "packs/PackNames.h"
#include "res/PasswordGeneratorTemplate.h"
#include "settings/LanguagePack.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

#include <cmath>

namespace dialogs::password {
namespace {

using namespace res::password_generator;

using packs::Text;

// Keeps a shown password in step with the controls that describe it. OnInitDialog puts options_
// into the controls; after that a change of the length, a click on a check or the New button runs
// Regenerate, which reads the controls back into options_, draws a password and shows it with its
// strength. OnOK moves the shown text into password_, and OnCancel empties both. The order of
// these ids must match the states array in OnInitDialog, as the two are paired by index.
constexpr int kChecks[] = {kLower, kUpper, kDigits, kSymbols, kAvoidLookAlikes};

}  // namespace

// random_ is a reference: a source passed in must outlive the dialog, while systemRandom_ is
// declared before random_ and so exists when it is bound.
CPasswordGeneratorDialog::CPasswordGeneratorDialog(const dialog_base::DialogContext& context,
                                                   QWidget* owner, RandomSource* random)
    : dialog_base::ProgramDialog(context, kTemplate, owner),
      random_(random != nullptr ? *random : systemRandom_) {
    auto* length = ControlAs<QSpinBox>(kLength);
    length->setRange(kMinGeneratedLength, kMaxGeneratedLength);
    // A password is read character by character: a font that tells them apart.
    ControlAs<QLineEdit>(kPassword)->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    BindNotify(kLength, platform::Notification::kChange, [this](int) { Regenerate(); });
    for (const int id : kChecks) {
        BindCommand(id, [this] { Regenerate(); });
    }
    BindCommand(kNew, [this] { Regenerate(); });
}

bool CPasswordGeneratorDialog::Checked(int id) const {
    return ControlAs<QAbstractButton>(id)->isChecked();
}

void CPasswordGeneratorDialog::OnInitDialog() {
    {
        // Without the blocker, setting the length could run Regenerate while the checks still hold
        // their old states, and options_ would be overwritten before it is read below.
        const QSignalBlocker quiet(Control(kLength));
        ControlAs<QSpinBox>(kLength)->setValue(options_.length);
    }
    const bool states[] = {options_.lower, options_.upper, options_.digits, options_.symbols,
                           options_.avoidLookAlikes};
    for (std::size_t i = 0; i < std::size(kChecks); ++i) {
        ControlAs<QAbstractButton>(kChecks[i])->setChecked(states[i]);
    }
    Regenerate();
}

void CPasswordGeneratorDialog::Regenerate() {
    options_.length = ControlAs<QSpinBox>(kLength)->value();
    options_.lower = Checked(kLower);
    options_.upper = Checked(kUpper);
    options_.digits = Checked(kDigits);
    options_.symbols = Checked(kSymbols);
    options_.avoidLookAlikes = Checked(kAvoidLookAlikes);
    auto& field = *ControlAs<QLineEdit>(kPassword);
    ClearField(field);
    SetFieldText(field, GeneratePassword(options_, random_));
    // The bits are 0 only when no class is chosen; otherwise they are rounded down, so the default
    // options, at about 129.7 bits, show 129.
    const double bits = GeneratedStrengthBits(options_);
    SetControlText(kStrength, bits > 0 ? pack().PackText(Text::kGeneratorStrength,
                                                         {QString::number(std::floor(bits))})
                                       : pack().PackText(Text::kGeneratorNoKind));
    Control(kUse)->setEnabled(bits > 0);
}

void CPasswordGeneratorDialog::OnOK() {
    // A disabled Use button means that no class is chosen; the call is then ignored and the dialog
    // stays open.
    if (!Control(kUse)->isEnabled()) {
        return;
    }
    password_ = TakeFieldText(*ControlAs<QLineEdit>(kPassword));
    EndDialog(platform::kDialogOk);
}

void CPasswordGeneratorDialog::OnCancel() {
    password_.clear();
    ClearField(*ControlAs<QLineEdit>(kPassword));
    EndDialog(platform::kDialogCancel);
}

}  // namespace dialogs::password
