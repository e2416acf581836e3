// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SafeLock.h"
#include "safe/forms/StrongSafeFile.h"
#include "tests/app/MainWindowFixture.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

using testing_support::AnswerLogin;
using testing_support::ProcessEventsUntil;

// Path the fake manager returns for whichever process is asked about. The logind test sends Lock
// first from a path ending in _9 and then from this one, so the two must stay different.
const QString kSessionPath = QStringLiteral("/org/freedesktop/login1/session/_3");

// A login manager that knows one session, on a connection of its own to the system bus.
class FakeLoginManager final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

  public:
    // Lookups answered so far. The logind test expects exactly 1 by the time the watch is ready.
    int asked = 0;

  public Q_SLOTS:
    // Every process is in the one session.
    QDBusObjectPath GetSessionByPID(uint) {
        ++asked;
        return QDBusObjectPath(kSessionPath);
    }
};

// The lock with the desktop session, on private buses: a session bus (dbus-run-session) and a
// second one started as the system bus with a fake login1; SessionLockTest.sh sets them up.
class SessionLock : public testing_support::MainWindowTest {
  protected:
    // The skip returns from here, and the test body then does not run, so nothing below touches a
    // bus when the variable is not set.
    void SetUp() override {
        if (!qEnvironmentVariableIsSet("VARNHOLT_PRIVATE_BUSES")) {
            GTEST_SKIP() << "needs the private buses of SessionLockTest.sh";
        }
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
        RememberFile(WriteSafe(QStringLiteral("s.vlt"), {{0, {u"mail", u"me", u"pw"}, u""}},
                               u"open sesame"));
        // Queues one login answer, enough for the first Run of a test. A test that starts the
        // program again has to queue its own.
        AnswerLogin(test.ui, QStringLiteral("open sesame"));
    }
    void LockWithSession(bool on) {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(test.settings.Write(QStringLiteral("lockWithSession"), on ? 1 : 0));
    }
    // The screen saver's signal, sent by another program on the session bus.
    static void SendScreenSaver(bool active) {
        // dbus-send is a separate process, so the signal reaches the window through the session
        // bus, from a connection that is not its own. Exit code 0 tells that it was sent, not that
        // the window has handled it, so the callers process events afterwards.
        QProcess send;
        send.start(QStandardPaths::findExecutable(QStringLiteral("dbus-send")),
                   {QStringLiteral("--session"), QStringLiteral("--type=signal"),
                    QStringLiteral("/org/freedesktop/ScreenSaver"),
                    QStringLiteral("org.freedesktop.ScreenSaver.ActiveChanged"),
                    active ? QStringLiteral("boolean:true") : QStringLiteral("boolean:false")});
        ASSERT_TRUE(send.waitForFinished(10000));
        ASSERT_EQ(send.exitCode(), 0) << send.readAllStandardError().toStdString();
    }
};

TEST_F(SessionLock, TheScreenSaverLocksTheSafeOnlyWhenAskedTo) {
    LockWithSession(false);
    Run(QString(), [&](app::CMainDialog& main) {
        SendScreenSaver(true);
        // Here the wait is expected to run out: the signal gets time to arrive and must still
        // change nothing.
        EXPECT_FALSE(ProcessEventsUntil([&] { return main.safeLock().IsLocked(); }, 500));
    });
    LockWithSession(true);
    AnswerLogin(test.ui, QStringLiteral("open sesame"));
    Run(QString(), [&](app::CMainDialog& main) {
        // The inactive signal has to come first. Once the safe is locked, a check that it causes
        // no lock could not be made.
        SendScreenSaver(false);
        EXPECT_FALSE(ProcessEventsUntil([&] { return main.safeLock().IsLocked(); }, 500))
            << "the screen saver ending locks nothing";
        SendScreenSaver(true);
        EXPECT_TRUE(ProcessEventsUntil([&] { return main.safeLock().IsLocked(); }));
        // Locking also takes the entries out of the store; it does more than hide the window's
        // rows.
        EXPECT_EQ(store.EntryCount(), 0U);
    });
}

TEST_F(SessionLock, LogindsLockSignalOfTheSessionLocksTheSafe) {
    // A named connection separate from Qt's shared system bus connection. Service and object are
    // both registered before Run, so the window finds login1 when it starts.
    QDBusConnection fake =
        QDBusConnection::connectToBus(QDBusConnection::SystemBus, QStringLiteral("fake-login1"));
    ASSERT_TRUE(fake.isConnected());
    ASSERT_TRUE(fake.registerService(QStringLiteral("org.freedesktop.login1")));
    FakeLoginManager manager;
    ASSERT_TRUE(fake.registerObject(QStringLiteral("/org/freedesktop/login1"), &manager,
                                    QDBusConnection::ExportAllSlots));
    LockWithSession(true);
    Run(QString(), [&](app::CMainDialog& main) {
        // D-Bus does not keep signals for later subscribers, so a Lock sent before the watch is
        // ready would be lost.
        ASSERT_TRUE(
            ProcessEventsUntil([&] { return main.safeLock().sessionWatch().WatchesLogind(); }));
        EXPECT_EQ(manager.asked, 1);
        // Another session's signal is not this one's.
        (void)fake.send(QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/login1/session/_9"),
            QStringLiteral("org.freedesktop.login1.Session"), QStringLiteral("Lock")));
        EXPECT_FALSE(ProcessEventsUntil([&] { return main.safeLock().IsLocked(); }, 500));
        ASSERT_TRUE(fake.send(QDBusMessage::createSignal(
            kSessionPath, QStringLiteral("org.freedesktop.login1.Session"),
            QStringLiteral("Lock"))));
        EXPECT_TRUE(ProcessEventsUntil([&] { return main.safeLock().IsLocked(); }));
    });
    // The manager is a local object, so it is taken off the bus before it goes. Qt keeps the named
    // connection until it is removed by name.
    fake.unregisterObject(QStringLiteral("/org/freedesktop/login1"));
    (void)fake.unregisterService(QStringLiteral("org.freedesktop.login1"));
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-login1"));
}

}  // namespace

#include "SessionLockTest.moc"
