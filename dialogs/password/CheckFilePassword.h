// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "safe/memory/Secret.h"

#include <QString>

namespace settings {
class LanguagePack;
}

namespace dialogs::password {

class CLoginDialog;
class CWrongPasswordDialog;

// The login prompt's message for a safe file: it names the file without its folders, as a
// whole path wraps to so many lines beside the picture that they run into the field's label.
[[nodiscard]] QString LoginMessage(const settings::LanguagePack& pack, const QString& fileName);

// One try at the password of a safe file: after a wrong password the notice first, which may
// end the asking (New File), then the login. True with the typed password in typed; false when
// the user gave up.
[[nodiscard]] bool AskSafePassword(CLoginDialog& login, CWrongPasswordDialog& wrongPassword,
                                   const QString& fileName, bool afterWrong,
                                   safe::SecretText& typed);

}  // namespace dialogs::password
