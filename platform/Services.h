// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace settings_file {
class SettingsStore;
}

namespace platform {

class FileChooser;
class InputPanel;
class MessageBoxes;
class ModalRunner;
class PackLoader;
class Process;

// The platform services the program uses, handed to every dialog; a test hands in its own.
struct Services {
    ModalRunner& modal;
    MessageBoxes& messages;
    FileChooser& files;
    settings_file::SettingsStore& settings;
    PackLoader& pack;
    InputPanel& inputPanel;
    Process& process;
};

}  // namespace platform
