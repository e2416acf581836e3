/*
 * Runs two modal dialogs over the main window. The about dialog ends in a refresh of the list
 * whatever its result; the language dialog's result goes back to the caller.
 */
#include "settings/dialogs/SettingsCommands.h"

#include "platform/Process.h"
#include "settings/dialogs/CAboutDialog.h"
#include "settings/dialogs/LanguageDialog.h"

namespace settings {

void RunAboutCommand(const appearance::DialogContext& context,
                     appearance::MainWindowLink& mainWindow) {
    CAboutDialog about(context, &mainWindow.Window());
    (void)about.DoModal();
    mainWindow.RefreshList();
}

int RunLanguageCommand(const appearance::DialogContext& context,
                       appearance::MainWindowLink& mainWindow) {
    LanguageDialog chooser(context, mainWindow);
    const int result = chooser.DoModal();
    // Only this result also reaches the process, which is asked to quit its loops with it.
    if (result == kQuitResult) {
        context.services.process.QuitLoops(kQuitResult);
    }
    return result;
}

}  // namespace settings
