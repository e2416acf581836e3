// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/password/CheckFilePassword.h"

#include "dialogs/password/CLoginDialog.h"
#include "dialogs/password/CWrongPasswordDialog.h"
#include "packs/PackNames.h"
#include "settings/LanguagePack.h"

#include <QFileInfo>

namespace dialogs::password {
namespace {

using packs::Text;

}  // namespace

// Carries out one try at a safe file's password: an optional notice about the last wrong one, then
// the login prompt with a message naming the file. It does not check the password; the caller does
// that and passes afterWrong on the next call.
QString LoginMessage(const settings::LanguagePack& pack, const QString& fileName) {
    return pack.PackText(Text::kEnterPasswordFor, {QFileInfo(fileName).fileName()});
}

bool AskSafePassword(CLoginDialog& login, CWrongPasswordDialog& wrongPassword,
                     const QString& fileName, bool afterWrong, safe::SecretText& typed) {
    // Both early returns leave typed untouched.
    if (afterWrong && wrongPassword.DoModal() != CWrongPasswordDialog::kTryAgain) {
        return false;
    }
    // The message stays the same for every try.
    login.SetMessage(LoginMessage(login.pack(), fileName));
    if (login.DoModal() != platform::kDialogOk) {
        return false;
    }
    typed = login.TakePassword();
    return true;
}

}  // namespace dialogs::password
