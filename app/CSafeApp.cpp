// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CSafeApp.h"

#include "app/MainWindowParts.h"
#include "pack_file/PackFile.h"
#include "platform/MessageBoxes.h"
#include "platform/Process.h"
#include "safe/files/BackupCopies.h"
#include "safe/files/BackupEnvironment.h"
#include "settings_file/Settings.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <memory>

namespace app {
namespace {

// The services for the out-of-memory handler, which the model calls without context.
const platform::Services* gServices = nullptr;

void OnOutOfMemory() {
    if (gServices != nullptr) {
        platform::MessageRequest request;
        request.text = QStringLiteral("out of memory");
        (void)gServices->messages.Show(request);
        gServices->process.Exit(1);
    }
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
    gServices = &services_;
    model::SetOutOfMemoryHandler(&OnOutOfMemory);
    safe::SetDocumentsFolder(
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdU16String());
    // Opt-in: keep the newest N copies of each safe; missing, 0 or unreadable keeps them all.
    safe::SetBackupRetention(settings_file::ReadBackupKeep(services.settings));
}

CSafeApp::~CSafeApp() {
    model::SetOutOfMemoryHandler(nullptr);
    gServices = nullptr;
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
