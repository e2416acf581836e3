// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/SealedEntries.h"
#include "app/SessionWatch.h"
#include "dialog_base/DialogContext.h"

#include <QObject>
#include <QTimer>

class QMenuBar;
class QWidget;

namespace model {
class EntryStore;
class SafeDocument;
}  // namespace model

namespace dialogs::password {
class CLoginDialog;
class CWrongPasswordDialog;
}  // namespace dialogs::password

namespace app {

class CMainDialog;

// Locking a safe with a password while the user is away: on the Lock command, after the idle
// minutes of the settings, and when the desktop session locks (when the user asked for it). A
// lock closes every open dialog without applying it, seals the entries, unsaved changes
// included, under the password, wipes the clear entries, the list and the password, and covers
// the window; unlocking asks for the same password in the login and brings everything back.
class SafeLock final : public QObject {
    Q_OBJECT

  public:
    SafeLock(const dialog_base::DialogContext& context, model::EntryStore& store,
             model::SafeDocument& document, CMainDialog& window,
             dialogs::password::CLoginDialog& login,
             dialogs::password::CWrongPasswordDialog& wrongPassword);
    ~SafeLock() override;

    // True when the current safe may be locked: it has a password and is not locked.
    [[nodiscard]] bool CanLock() const;
    // True while the safe is locked.
    [[nodiscard]] bool IsLocked() const { return locked_; }
    // Locks the safe: its dialogs close at once, the sealing follows once they have let go
    // (and once a running file operation has ended). Nothing when it cannot be locked.
    void Lock();
    // Shows the login for the safe's file until the right password or a cancel; true when
    // the safe is unlocked afterwards.
    bool Unlock();

    // Whether a lock of the desktop session locks the safe; off when missing.
    [[nodiscard]] bool LocksWithSession() const;
    // Switches that setting.
    void ToggleLockWithSession();
    // The idle minutes after which the safe locks (0: never).
    [[nodiscard]] int IdleMinutes() const;
    // The pending idle lock in milliseconds, or -1 when none is pending.
    [[nodiscard]] int PendingIdleMs() const;
    // Puts the lock items of the menu bar as the safe is: Lock only for a safe that can be
    // locked, the session item's check mark, and every item off while locked. The idle time is
    // read again from the settings.
    void ShowMenuState(QMenuBar* menuBar);
    // What watches the desktop session.
    [[nodiscard]] SessionWatch& sessionWatch() { return session_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Ends every dialog, message box, chooser and menu that is open; true when none was.
    bool CloseOpenDialogs();
    // True while a file operation runs or its dialogs are open: the entries are in flux then.
    [[nodiscard]] bool FileWorkRunning() const;
    // Seals once nothing is open any more, or tries again a moment later.
    void SealWhenFree();
    void Seal();
    void OnSessionLocked();
    // Starts the idle countdown again, as any input does.
    void RestartIdleTimer();
    void ShowCover(bool shown);
    [[nodiscard]] QString FileName() const;

    const dialog_base::DialogContext context_;
    model::EntryStore& store_;
    model::SafeDocument& document_;
    CMainDialog& window_;
    dialogs::password::CLoginDialog& login_;
    dialogs::password::CWrongPasswordDialog& wrongPassword_;
    SealedEntries sealed_;
    SessionWatch session_;
    QTimer idleTimer_{this};  // named, so that a test finds it
    QTimer retryTimer_;
    QWidget* cover_;  // a child of the window
    // The idle time in milliseconds as last read; 0: no idle lock.
    int idleMs_ = 0;
    bool locked_ = false;
    bool pending_ = false;
};

}  // namespace app
