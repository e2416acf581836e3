// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SafeForm.h"

#include <system_error>

#include "safe/files/PosixFile.h"
#include "safe/forms/SafeFileLayout.h"
#include "safe/forms/StrongSafeLayout.h"

namespace model {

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

bool IsWeakForm(SafeForm form) noexcept {
    return form == SafeForm::kJwcc || form == SafeForm::kJwnc;
}

std::string_view FormName(SafeForm form) noexcept {
    switch (form) {
        case SafeForm::kStrong:
            return "strong";
        case SafeForm::kJwcc:
            return "JWCC";
        case SafeForm::kJwnc:
            return "JWNC";
        case SafeForm::kJwnn:
            return "JWNN";
    }
    return "JWNN";
}

std::optional<SafeForm> FormOfFile(const std::filesystem::path& path) {
    safe::PosixFile file;
    safe::Magic magic{};
    if (!file.OpenForReading(path) ||
        file.ReadFully(magic.data(), magic.size()) != static_cast<long long>(magic.size())) {
        return std::nullopt;
    }
    if (magic == safe::kStrongMagic) {
        return SafeForm::kStrong;
    }
    if (magic == safe::kProtectedMagic) {
        return SafeForm::kJwcc;
    }
    if (magic == safe::kCodeMagic) {
        return SafeForm::kJwnc;
    }
    if (magic == safe::kPlainMagic) {
        return SafeForm::kJwnn;
    }
    return std::nullopt;
}

std::filesystem::path CanonicalSafePath(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    if (error) {
        canonical = std::filesystem::absolute(path, error).lexically_normal();
    }
    return error ? path.lexically_normal() : canonical;
}

void FormRecord::Raise(const std::filesystem::path& canonical, SafeForm form) {
    const std::optional<SafeForm> recorded = Strongest(canonical);
    if (!recorded || IsWeakerForm(*recorded, form)) {
        Set(canonical, form);
    }
}

}  // namespace model
