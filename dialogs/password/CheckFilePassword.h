#pragma once

#include "safe/memory/Secret.h"

#include <QString>

#include <functional>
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

// What a check of a typed password found.
enum class PasswordCheck { kRight, kWrong, kUnreadable };

// What asking for a file's password came to.
struct PasswordAnswer {
    PasswordCheck check = PasswordCheck::kWrong;  // kWrong: the user gave up
    safe::SecretText password;                    // the typed password when kRight
};

// The same login for a file whose password is known only by trying it (the strong form): each
// typed password goes to the check; a wrong one offers Try again, a file that turns out
// unreadable ends the asking.
[[nodiscard]] PasswordAnswer AskForFilePassword(
    CLoginDialog& login, CWrongPasswordDialog& wrongPassword, const QString& fileName,
    const std::function<PasswordCheck(const safe::SecretText& typed)>& check);

}  // namespace app
