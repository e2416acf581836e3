/*
 * Runs the two background choosers as modal dialogs. Only a result of 1 changes the settings
 * record, which is then repainted from and stored; the list is refreshed either way.
 */
#include "appearance/dialogs/BackgroundCommands.h"

#include "appearance/AppSettings.h"
#include "appearance/dialogs/CBitmapPickerDialog.h"
#include "appearance/dialogs/CColorChoiceDialog.h"

namespace appearance {

void RunBackgroundColorCommand(const DialogContext& context, MainWindowLink& mainWindow) {
    CColorChoiceDialog chooser(context, &mainWindow.Window());
    if (chooser.DoModal() == 1) {
        context.settings.SetBackgroundColor(chooser.chosenColor());
        mainWindow.RepaintAll();
        context.settings.WriteSettings();
    }
    mainWindow.RefreshList();
}

void RunBackgroundPictureCommand(const DialogContext& context, MainWindowLink& mainWindow) {
    CBitmapPickerDialog picker(context, &mainWindow.Window());
    if (picker.DoModal() == 1) {
        // A picture that does not load turns into "*" here, so the later write stores the colour
        // state.
        context.settings.SetBackgroundPicture(picker.chosenPath());
        mainWindow.RepaintAll();
        context.settings.WriteSettings();
    }
    mainWindow.RefreshList();
}

}  // namespace appearance
