#pragma once

#include "safe/Secret.h"

#include <QString>

#include <optional>

namespace settings {
class LanguagePack;
}

namespace app {

class CLoginDialog;
class CWrongPasswordDialog;

// The login prompt's message for a safe file: it names the file without its folders, as a
// whole path wraps to so many lines beside the picture that they run into the field's label.
[[nodiscard]] QString LoginMessage(const settings::LanguagePack& pack, const QString& fileName);

// Asks for the password of a safe file until the typed text equals the file's password
// exactly, or the user gives up with New File; there is no limit on the tries. Returns the
// typed password when accepted, nothing when not. The file password is not empty.
[[nodiscard]] std::optional<safe::SecretText> CheckFilePassword(
    CLoginDialog& login, CWrongPasswordDialog& wrongPassword, const QString& fileName,
    const safe::SecretText& filePassword);

}  // namespace app
