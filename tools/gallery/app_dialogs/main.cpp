// SPDX-License-Identifier: GPL-3.0-or-later
// Opens one of the password and safe-file dialogs with realistic inputs, in a given language,
// for looking at it: gallery_app_dialogs TEMPLATE [us|de] [VARIANT]
//   132 code | 132 value, 146, 147, 148, 150 34059 | 150 34058, 160, 161
#include "appearance/AppSettings.h"
#include "dialogs/password/CBusyDialog.h"
#include "dialogs/password/CConfirmationDialog.h"
#include "dialogs/password/CEnterPasswordDialog.h"
#include "dialogs/password/CFileChangedDialog.h"
#include "dialogs/password/CFileChoiceDialog.h"
#include "dialogs/password/CLoginDialog.h"
#include "dialogs/password/CWrongPasswordDialog.h"
#include "dialogs/password/CheckFilePassword.h"
#include "packs/PackNames.h"
#include "platform/DialogUnits.h"
#include "platform/QtPlatform.h"
#include "settings/LanguagePack.h"

#include "tools/gallery/common/GallerySetting.h"

#include <QApplication>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

namespace {

// Sets the dialog's inputs as its caller in the program does and runs it.
int Run(int templateId, const QString& variant, const dialog_base::DialogContext& context) {
    const settings::LanguagePack& pack = context.pack;
    switch (templateId) {
        // Any variant other than "value", including none, shows the masked password prompt;
        // "value" shows a plain field that already holds text.
        case 132: {
            dialogs::password::CEnterPasswordDialog dialog(context);
            if (variant == QStringLiteral("value")) {
                const QString label = pack.PackText(packs::Text::kWebsiteFieldAddress);
                // The field's label is an argument of both the title and the message, so the two
                // name the same field in the chosen language.
                dialog.SetTitle(pack.PackText(packs::Text::kFieldPromptTitle, {label}));
                dialog.SetMessage(pack.PackText(packs::Text::kFieldPromptMessage,
                                                {label, pack.PackText(packs::Text::kTypeWebsite)}));
                dialog.SetMasked(false);
                dialog.SetValue(safe::SecretText(u"https://mail.example.org/login"));
            } else {
                dialog.SetTitle(pack.PackText(packs::Text::kPassword));
                dialog.SetMessage(pack.PackText(packs::Text::kEntryPasswordMessage) +
                                  QStringLiteral("mail login"));
                dialog.SetMasked(true);
            }
            return dialog.DoModal();
        }
        case 146: {
            dialogs::password::CConfirmationDialog dialog(context);
            dialog.SetTitle(pack.PackText(packs::Text::kSetPasswordTitle));
            dialog.SetMessage(pack.PackText(packs::Text::kSetPasswordMessage));
            return dialog.DoModal();
        }
        case 147: {
            dialogs::password::CWrongPasswordDialog dialog(context);
            return dialog.DoModal();
        }
        case 148: {
            dialogs::password::CLoginDialog dialog(context);
            // The message is built around a file path by the same helper the dialog's module
            // offers, so the gallery shows a full path in it.
            dialog.SetMessage(dialogs::password::LoginMessage(
                pack, QStringLiteral("/home/ida/Documents/private.vlt")));
            return dialog.DoModal();
        }
        case 150: {
            dialogs::password::CFileChoiceDialog dialog(context);
            dialog.SetTitle(pack.PackText(packs::Text::kSafeFileTitle));
            // Only the variant "34058" selects the first text; an empty or unknown variant falls
            // through to the second.
            dialog.SetMessage(pack.PackText(variant == QStringLiteral("34058")
                                                ? packs::Text::kOpenedWithoutPassword
                                                : packs::Text::kNoSafeOpened));
            return dialog.DoModal();
        }
        case 160: {
            dialogs::password::CFileChangedDialog dialog(context);
            dialog.SetMessage(pack.PackText(packs::Text::kChangedOnDiskQuestion,
                                            {QStringLiteral("private.vlt")}));
            return dialog.DoModal();
        }
        case 161: {
            // Work that never ends by itself: the notice stays until Cancel.
            dialogs::password::CBusyDialog dialog(context);
            // The lambda copies the shared pointer, so the flag stays valid for the work even if
            // this scope ends first. It is atomic because the work may read it on another thread
            // while this one sets it.
            auto stop = std::make_shared<std::atomic<bool>>(false);
            const bool done = dialog.Run([stop] {
                // Sleeping between looks keeps the wait from using a whole processor core; once
                // the flag is set, the loop ends after about 10 ms at most.
                while (!stop->load()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
            });
            // Nothing else sets the flag, so without this line the loop would go on after the
            // dialog has closed.
            stop->store(true);
            // Turns the outcome into a number for the printed result: 1 when Run reports the work
            // done, 2 otherwise.
            return done ? 1 : 2;
        }
        // The -1 is printed by main like any dialog result, with the reason on the error stream.
        default:
            std::fprintf(stderr, "no dialog %d\n", templateId);
            return -1;
    }
}

}  // namespace

// The application object must exist before any font or widget is used, and the font is set before
// a dialog is made so that its controls start with it. Arguments are read before the setting,
// which needs the language code.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varnholt"));
    QApplication::setFont(platform::DialogFont());
    int templateId = 0;
    QString code;
    QString variant;
    // The variant is optional and stays empty when it is not given, which selects the default
    // branch of the dialogs that have variants.
    if (!gallery::ReadArguments(argc, argv, templateId, code, &variant)) {
        return 2;
    }
    // Lives until main returns, so the pack and main window behind the context outlast the dialog
    // that Run creates.
    gallery::GallerySetting setting(code);
    const int result = Run(templateId, variant, setting.Context());
    // The dialog's result goes to standard output and not into the exit code: a dialog that
    // returns 2 prints "result 2", and the program still exits with 0. An exit code of 2 means
    // that the arguments could not be read.
    std::printf("result %d\n", result);
    return 0;
}
