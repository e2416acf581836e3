// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SafeForm.h"

#include "safe/files/BackupIndex.h"

namespace model {

// Gives each form a rank that IsWeakerForm compares and FormRecord::Raise relies on; kJwcc and
// kJwnc share rank 1, so neither counts as weaker than the other.
int FormStrength(SafeForm form) noexcept {
    switch (form) {
        case SafeForm::kStrong:
            return 2;
        case SafeForm::kJwcc:
        case SafeForm::kJwnc:
            return 1;
        case SafeForm::kJwnn:
            return 0;
    }
    return 0;
}

bool IsWeakerForm(SafeForm form, SafeForm than) noexcept {
    return FormStrength(form) < FormStrength(than);
}

// Not a test for low rank: kJwnn ranks lowest yet gives false, being plain rather than enciphered.
bool IsWeakForm(SafeForm form) noexcept {
    return form == SafeForm::kJwcc || form == SafeForm::kJwnc;
}

// The name "strong" is no magic, so FormOfMagic does not turn it back into a form.
std::string_view FormName(SafeForm form) noexcept {
    return form == SafeForm::kStrong ? "strong" : FormMagic(form);
}

std::string_view FormMagic(SafeForm form) noexcept {
    switch (form) {
        case SafeForm::kStrong:
            break;
        case SafeForm::kJwcc:
            return "JWCC";
        case SafeForm::kJwnc:
            return "JWNC";
        case SafeForm::kJwnn:
            return "JWNN";
    }
    return "VLTS";
}

std::optional<SafeForm> FormOfMagic(std::string_view magic) noexcept {
    // Searching through FormMagic keeps both directions in agreement, but a new form must also
    // join this list to be recognised.
    for (const SafeForm form :
         {SafeForm::kStrong, SafeForm::kJwcc, SafeForm::kJwnc, SafeForm::kJwnn}) {
        if (magic == FormMagic(form)) {
            return form;
        }
    }
    return std::nullopt;
}

std::optional<SafeForm> FormOfFile(const std::filesystem::path& path) {
    return FormOfMagic(safe::FormOfFile(path));
}

std::filesystem::path CanonicalSafePath(const std::filesystem::path& path) {
    return safe::CanonicalSafePath(path);
}

void FormRecord::Raise(const std::filesystem::path& canonical, SafeForm form) {
    const std::optional<SafeForm> recorded = Strongest(canonical);
    // Equal ranks keep the record: with kJwcc recorded, raising to kJwnc compares 1 < 1 and sets
    // nothing.
    if (!recorded || IsWeakerForm(*recorded, form)) {
        Set(canonical, form);
    }
}

}  // namespace model
