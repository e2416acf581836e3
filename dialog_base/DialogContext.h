// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Services.h"

namespace settings {
class LanguagePack;
}

namespace appearance {
class AppSettings;
}

namespace dialog_base {

class MainWindowLink;

// What every dialog of the program is made with: the platform services, the language pack,
// the settings record and, for the dialogs that change it while they run, the main window.
struct DialogContext {
    platform::Services services;
    settings::LanguagePack& pack;
    appearance::AppSettings& settings;
    MainWindowLink* mainWindow = nullptr;  // none until the main window exists
};

}  // namespace dialog_base
