// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace model {

// The forms a safe file can have.
enum class SafeForm {
    kStrong,  // "VLTS": Argon2id and XChaCha20-Poly1305
    kJwcc,    // legacy, enciphered, the password stored scrambled in the header
    kJwnc,    // legacy, enciphered, an entry's code stored scrambled in the header
    kJwnn,    // legacy, plain
};

// How strong a form protects: the plain form 0, the legacy enciphered forms 1, the strong form 2.
[[nodiscard]] int FormStrength(SafeForm form) noexcept;
// True when form protects less than than.
[[nodiscard]] bool IsWeakerForm(SafeForm form, SafeForm than) noexcept;
// True for the legacy enciphered forms, whose header anyone can unscramble.
[[nodiscard]] bool IsWeakForm(SafeForm form) noexcept;
// The form's name for messages: "strong", "JWCC", "JWNC", "JWNN".
[[nodiscard]] std::string_view FormName(SafeForm form) noexcept;
// The four bytes a file of the form starts with, as the backup index names forms: "VLTS", ...
[[nodiscard]] std::string_view FormMagic(SafeForm form) noexcept;
// The form whose file starts with magic; nullopt for any other text.
[[nodiscard]] std::optional<SafeForm> FormOfMagic(std::string_view magic) noexcept;
// The form of the safe file at path, from its magic; nullopt when it cannot be read or has none
// of the four magics.
[[nodiscard]] std::optional<SafeForm> FormOfFile(const std::filesystem::path& path);

// The path a safe is known by in the record of forms: absolute, links and dots resolved as far
// as the path exists.
[[nodiscard]] std::filesystem::path CanonicalSafePath(const std::filesystem::path& path);

// The record of the strongest form in which each safe (by canonical path) was opened or saved,
// so that a file put in its place in a weaker form is noticed. Kept by the layers above.
class FormRecord {
  public:
    virtual ~FormRecord() = default;

    // The form recorded for the canonical path; nullopt when none is.
    [[nodiscard]] virtual std::optional<SafeForm> Strongest(
        const std::filesystem::path& canonical) const = 0;
    // Records form for the canonical path, also a weaker one: a deliberate move to that form.
    virtual void Set(const std::filesystem::path& canonical, SafeForm form) = 0;

    // Records form unless a stronger one is recorded.
    void Raise(const std::filesystem::path& canonical, SafeForm form);
};

}  // namespace model
