/*
 * Compares a typed password with one already known, letting the login prompt and the
 * wrong-password prompt take turns until the texts match or the user leaves one of them. The
 * caller owns both dialogs, and each is shown again for every further try.
 */
#include "app/dialogs/CheckFilePassword.h"

#include "app/dialogs/CLoginDialog.h"
#include "app/dialogs/CWrongPasswordDialog.h"
#include "settings/LanguagePack.h"

#include <QFileInfo>

namespace app {
namespace {

constexpr int kTextEnterPassword = 34056;

}  // namespace

QString LoginMessage(const settings::LanguagePack& pack, const QString& fileName) {
    return pack.PackText(kTextEnterPassword, {QFileInfo(fileName).fileName()});
}

std::optional<safe::SecretText> CheckFilePassword(CLoginDialog& login,
                                                  CWrongPasswordDialog& wrongPassword,
                                                  const QString& fileName,
                                                  const safe::SecretText& filePassword) {
    // The message stays the same for every try.
    login.SetMessage(LoginMessage(login.pack(), fileName));
    if (login.DoModal() != 1) {
        return std::nullopt;
    }
    for (;;) {
        // Taken anew after each login prompt that returned 1, so the comparison sees the latest
        // try.
        safe::SecretText typed = login.TakePassword();
        if (typed == filePassword) {
            return typed;
        }
        if (wrongPassword.DoModal() != CWrongPasswordDialog::kTryAgain) {
            return std::nullopt;
        }
        if (login.DoModal() != 1) {
            return std::nullopt;
        }
    }
}

}  // namespace app
