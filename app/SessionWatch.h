// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QDBusPendingCallWatcher;

namespace app {

// Tells when the desktop session locks: the screen saver's ActiveChanged(true) on the session
// bus, or the Lock signal of this process's session object of logind on the system bus. A bus
// that is not there is left out without a word.
class SessionWatch final : public QObject {
    Q_OBJECT

  public:
    explicit SessionWatch(QObject* parent = nullptr);

    // Starts listening on both buses; the session object is looked up without waiting for it.
    void Start();
    // True once the Lock signal of the session object is listened to.
    [[nodiscard]] bool WatchesLogind() const { return watchesLogind_; }

  Q_SIGNALS:
    // The desktop session locked.
    void sessionLocked();

  private Q_SLOTS:
    // Qt D-Bus connects signals to slots by name only, hence these slots.
    void OnScreenSaverActive(bool active);
    void OnLogindLock();

  private:
    void OnSessionFound(QDBusPendingCallWatcher* call);

    bool started_ = false;
    bool watchesLogind_ = false;
};

}  // namespace app
