#pragma once

#include "safe/Secret.h"

#include <QString>

#include <optional>

namespace app {

class CLoginDialog;
class CWrongPasswordDialog;

// Asks for the password of a safe file until the typed text equals the file's password
// exactly, or the user gives up with New File; there is no limit on the tries. Returns the
// typed password when accepted, nothing when not. The file password is not empty.
[[nodiscard]] std::optional<safe::SecretText> CheckFilePassword(
    CLoginDialog& login, CWrongPasswordDialog& wrongPassword, const QString& fileName,
    const safe::SecretText& filePassword);

}  // namespace app
