// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/background/BackgroundCommands.h"

#include "appearance/AppSettings.h"
#include "dialogs/background/CBitmapPickerDialog.h"
#include "dialogs/background/CColorChoiceDialog.h"

namespace dialogs::background {

// Runs the two background choosers modally over the main window and puts their result into the
// shared settings record. Both commands keep one order: set the background, repaint, write the
// settings, and last refresh the list.
void RunBackgroundColorCommand(const dialog_base::DialogContext& context,
                               dialog_base::MainWindowLink& mainWindow) {
    CColorChoiceDialog chooser(context, &mainWindow.Window());
    if (chooser.DoModal() == platform::kDialogOk) {
        // RepaintAll is given no colour, so the settings must hold the new one before it runs.
        context.settings.SetBackgroundColor(chooser.chosenColor());
        mainWindow.RepaintAll();
        context.settings.WriteSettings();
    }
    mainWindow.RefreshList();
}

void RunBackgroundPictureCommand(const dialog_base::DialogContext& context,
                                 dialog_base::MainWindowLink& mainWindow) {
    CBitmapPickerDialog picker(context, &mainWindow.Window());
    if (picker.DoModal() == platform::kDialogOk) {
        // The picker also ends with kDialogOk for an entry gone since it was listed, so the path
        // need not name an existing picture.
        context.settings.SetBackgroundPicture(picker.chosenPath());
        mainWindow.RepaintAll();
        context.settings.WriteSettings();
    }
    mainWindow.RefreshList();
}

}  // namespace dialogs::background
