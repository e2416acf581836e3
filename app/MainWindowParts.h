// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/BackupCommands.h"
#include "app/CMainDialog.h"
#include "app/CopyCommands.h"
#include "app/CurrentSafe.h"
#include "app/EntryCommands.h"
#include "app/ExchangeCommands.h"
#include "app/FileCommands.h"
#include "app/SafeLock.h"
#include "dialogs/password/CBusyDialog.h"
#include "dialogs/password/CConfirmationDialog.h"
#include "dialogs/password/CEnterPasswordDialog.h"
#include "dialogs/password/CFileChangedDialog.h"
#include "dialogs/password/CFileChoiceDialog.h"
#include "dialogs/password/CLoginDialog.h"
#include "dialogs/password/CWrongPasswordDialog.h"
#include "entry_ui/CEntryDialog.h"
#include "entry_ui/CTextViewDialog.h"
#include "entry_ui/SecretClipboard.h"

#include <QString>

namespace model {
class FormRecord;
class SafeDocument;
}  // namespace model

namespace app {

// Where the program is put together: the main window, the dialogs it owns and the commands of
// its menu and buttons, each made with what it needs and handed to the window. The window is
// made first and goes last, since the dialogs and commands are its children.
class MainWindowParts final {
  public:
    // The parts over the process-wide objects, the open safe and the record of each safe's
    // strongest form; commandLinePath is the file named on the command line, empty when none
    // is.
    MainWindowParts(const dialog_base::DialogContext& context, model::SafeDocument& document,
                    model::FormRecord& formRecord, QString commandLinePath);
    MainWindowParts(const MainWindowParts&) = delete;
    MainWindowParts& operator=(const MainWindowParts&) = delete;

    // The main window, ready to run.
    [[nodiscard]] CMainDialog& window() { return window_; }

  private:
    CurrentSafe safe_;
    CMainDialog window_;
    dialogs::password::CConfirmationDialog confirmation_;
    dialogs::password::CFileChoiceDialog fileChoice_;
    dialogs::password::CLoginDialog login_;
    dialogs::password::CWrongPasswordDialog wrongPassword_;
    dialogs::password::CFileChangedDialog fileChanged_;
    dialogs::password::CBusyDialog busy_;
    entry_ui::CTextViewDialog textView_;
    dialogs::password::CEnterPasswordDialog enterPassword_;
    entry_ui::CEntryDialog entryDialog_;
    FileCommands files_;
    BackupCommands backups_;
    EntryCommands entries_;
    ExchangeCommands exchange_;
    entry_ui::SecretClipboard clipboard_;
    CopyCommands copies_;
    SafeLock lock_;
};

}  // namespace app
