// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CSafeApp.h"

#include "app/MainWindowParts.h"
#include "pack_file/PackFile.h"
#include "platform/MessageBoxes.h"
#include "platform/Process.h"
#include "settings_file/Settings.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <memory>

namespace app {
namespace {

// Says so in a message box and ends the process with status 1.
void ReportOutOfMemory(const platform::Services& services) {
    platform::MessageRequest request;
    request.text = QStringLiteral("out of memory");
    (void)services.messages.Show(request);
    services.process.Exit(1);
}

// The environment of the program's safes: backup copies in the user's documents folder, as many
// kept as the settings say.
safe::Environment ProgramEnvironment(const settings_file::SettingsStore& settings) {
    safe::Environment environment;
    environment.documentsFolder =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdU16String();
    // Opt-in: keep the newest N copies of each safe; missing, 0 or unreadable keeps them all.
    environment.backupRetention = settings_file::ReadBackupKeep(settings);
    return environment;
}

// The program's own pictures: the "pictures" folder beside the program file, or the one of the
// installed data folder.
QString DataFolder(const platform::Process& process) {
    const QStringList folders = pack_file::ProgramFolders(process.ProgramFilePath());
    for (const QString& folder : folders) {
        const QString pictures = folder + QStringLiteral("/pictures");
        if (QFileInfo(pictures).isDir()) {
            return pictures;
        }
    }
    return folders.isEmpty() ? QString() : folders.front() + QStringLiteral("/pictures");
}

}  // namespace

CSafeApp::CSafeApp(const platform::Services& services, const QStringList& arguments)
    : services_(services),
      pack_(services),
      settings_(services.settings, pack_, DataFolder(services.process)) {
    // The command line is taken whole: not split again, quotes kept.
    commandLinePath_ = arguments.join(u' ');
    document_.SetEnvironment(ProgramEnvironment(services.settings));
    document_.store().SetOutOfMemoryHandler([this] { ReportOutOfMemory(services_); });
}

int CSafeApp::InitInstance() {
    auto mainWindow =
        std::make_unique<MainWindowParts>(dialog_base::DialogContext{services_, pack_, settings_},
                                          document_, formRecord_, commandLinePath_);
    (void)mainWindow->window().DoModal();
    mainWindow.reset();
    // A quit request ends the main window's loop with a status that its result does not carry.
    return services_.process.QuitStatus();
}

}  // namespace app
