#include "dialogs/password/CheckFilePassword.h"

#include "dialogs/password/CLoginDialog.h"
#include "dialogs/password/CWrongPasswordDialog.h"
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
    PasswordAnswer answer =
        AskForFilePassword(login, wrongPassword, fileName, [&](const safe::SecretText& typed) {
            return typed == filePassword ? PasswordCheck::kRight : PasswordCheck::kWrong;
        });
    if (answer.check != PasswordCheck::kRight) {
        return std::nullopt;
    }
    return std::move(answer.password);
}

PasswordAnswer AskForFilePassword(
    CLoginDialog& login, CWrongPasswordDialog& wrongPassword, const QString& fileName,
    const std::function<PasswordCheck(const safe::SecretText& typed)>& check) {
    // The message stays the same for every try.
    login.SetMessage(LoginMessage(login.pack(), fileName));
    PasswordAnswer answer;
    if (login.DoModal() != platform::kDialogOk) {
        return answer;
    }
    for (;;) {
        safe::SecretText typed = login.TakePassword();
        answer.check = check(typed);
        if (answer.check == PasswordCheck::kRight) {
            answer.password = std::move(typed);
            return answer;
        }
        if (answer.check == PasswordCheck::kUnreadable) {
            return answer;
        }
        if (wrongPassword.DoModal() != CWrongPasswordDialog::kTryAgain) {
            return answer;
        }
        if (login.DoModal() != platform::kDialogOk) {
            return answer;
        }
    }
}

}  // namespace app
