// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialog_base/DialogContext.h"
#include "dialog_base/MainWindowLink.h"

namespace dialogs::background {

// The background colour command: runs the colour chooser over the main window; a chosen
// colour becomes the background, the whole main window is repainted and the settings are
// written. In every case the main window's list is refreshed afterwards.
void RunBackgroundColorCommand(const dialog_base::DialogContext& context,
                               dialog_base::MainWindowLink& mainWindow);

// The background picture command: runs the picture chooser over the main window; its choice
// (a picture, "*" for none, or nothing, which cannot load and so also gives the colour)
// becomes the background, the whole main window is repainted and the settings are written.
// A cancelled chooser changes nothing. In every case the main window's list is refreshed.
void RunBackgroundPictureCommand(const dialog_base::DialogContext& context,
                                 dialog_base::MainWindowLink& mainWindow);

}  // namespace dialogs::background
