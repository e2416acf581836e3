// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/settings/SettingsCommands.h"

#include "dialogs/settings/CAboutDialog.h"
#include "dialogs/settings/LanguageDialog.h"
#include "platform/Process.h"

namespace dialogs::settings {

// Runs two modal dialogs over the main window, each built afresh for one run; the about box's
// result is dropped, while the chooser's decides whether the program's loops end.
void RunAboutCommand(const dialog_base::DialogContext& context,
                     dialog_base::MainWindowLink& mainWindow) {
    CAboutDialog about(context, &mainWindow.Window());
    (void)about.DoModal();
    mainWindow.RefreshList();
}

int RunLanguageCommand(const dialog_base::DialogContext& context,
                       dialog_base::MainWindowLink& mainWindow) {
    LanguageDialog chooser(context, mainWindow);
    const int result = chooser.DoModal();
    // Other results leave the loops running and are just handed back.
    if (result == kQuitResult) {
        context.services.process.QuitLoops(kQuitResult);
    }
    return result;
}

}  // namespace dialogs::settings
