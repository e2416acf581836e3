// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialog_base/DialogContext.h"
#include "dialog_base/MainWindowLink.h"

namespace dialogs::settings {

// The about command: shows the about box over the main window, then refreshes its list.
void RunAboutCommand(const dialog_base::DialogContext& context,
                     dialog_base::MainWindowLink& mainWindow);

// The language command: runs the language chooser over the main window. When the user chose
// to quit, every loop is ended with the chooser's quit result, which the process then ends
// with. Returns the chooser's result.
int RunLanguageCommand(const dialog_base::DialogContext& context,
                       dialog_base::MainWindowLink& mainWindow);

}  // namespace dialogs::settings
