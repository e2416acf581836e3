// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SessionWatch.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QString>

#include <unistd.h>

namespace app {
namespace {

const QString kLogin1 = QStringLiteral("org.freedesktop.login1");

}  // namespace

SessionWatch::SessionWatch(QObject* parent) : QObject(parent) {}

void SessionWatch::Start() {
    // A second call would look up the session again and ask for the same connections once more.
    if (started_) {
        return;
    }
    started_ = true;
    QDBusConnection session = QDBusConnection::sessionBus();
    if (session.isConnected()) {
        (void)session.connect(QString(), QStringLiteral("/org/freedesktop/ScreenSaver"),
                              QStringLiteral("org.freedesktop.ScreenSaver"),
                              QStringLiteral("ActiveChanged"), this,
                              SLOT(OnScreenSaverActive(bool)));
    }
    QDBusConnection system = QDBusConnection::systemBus();
    if (!system.isConnected()) {
        return;
    }
    QDBusMessage ask = QDBusMessage::createMethodCall(
        kLogin1, QStringLiteral("/org/freedesktop/login1"), kLogin1 + QStringLiteral(".Manager"),
        QStringLiteral("GetSessionByPID"));
    // GetSessionByPID takes an unsigned 32-bit number; a plain int would go out as another D-Bus
    // type and the call would not match.
    ask << static_cast<uint>(::getpid());
    auto* call = new QDBusPendingCallWatcher(system.asyncCall(ask), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, &SessionWatch::OnSessionFound);
}

void SessionWatch::OnSessionFound(QDBusPendingCallWatcher* call) {
    // Deleted later, because this runs inside the watcher's own signal.
    call->deleteLater();
    const QDBusPendingReply<QDBusObjectPath> reply = *call;
    // A process outside any logind session gets an error here; the screen saver signal is then all
    // that can report a lock.
    if (reply.isError()) {
        return;
    }
    watchesLogind_ = QDBusConnection::systemBus().connect(
        kLogin1, reply.value().path(), kLogin1 + QStringLiteral(".Session"), QStringLiteral("Lock"),
        this, SLOT(OnLogindLock()));
}

void SessionWatch::OnScreenSaverActive(bool active) {
    // The false that marks the end is passed over, as the end of the screen saver opens no safe.
    if (active) {
        Q_EMIT sessionLocked();
    }
}

void SessionWatch::OnLogindLock() {
    // One lock of the session can come in both ways; SafeLock::Lock drops the second while the
    // first is pending or done.
    Q_EMIT sessionLocked();
}

}  // namespace app
