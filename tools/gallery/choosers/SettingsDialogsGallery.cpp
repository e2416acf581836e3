// SPDX-License-Identifier: GPL-3.0-or-later
// Shows the about box (145) or the language chooser (156) in a language, for screenshots:
//   gallery_settings_dialogs 156 de
#include "dialogs/settings/CAboutDialog.h"
#include "dialogs/settings/LanguageDialog.h"
#include "platform/DialogUnits.h"
#include "tools/gallery/common/GallerySetting.h"

#include <QApplication>

#include <cstdio>

// Opens one of two dialogs, picked by template number, in the language given on the command line.
// The application and its font come first, then the arguments, then the setting that supplies the
// dialog's context. The dialog's result is the exit code; unreadable arguments or an unknown
// number give 2.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varnholt"));
    QApplication::setFont(platform::DialogFont());
    int templateId = 0;
    QString code;
    if (!gallery::ReadArguments(argc, argv, templateId, code)) {
        return 2;
    }
    gallery::GallerySetting setting(code);
    switch (templateId) {
        case 145: {
            dialogs::settings::CAboutDialog about(setting.Context());
            return about.DoModal();
        }
        case 156: {
            dialogs::settings::LanguageDialog chooser(setting.Context(), setting.mainWindow());
            return chooser.DoModal();
        }
        default:
            std::fprintf(stderr, "no dialog %d here: 145 or 156\n", templateId);
            return 2;
    }
}
