// SPDX-License-Identifier: GPL-3.0-or-later
#include "entry_ui/SecretClipboard.h"
#include "settings_file/SettingsKeys.h"

#include "tests/support/ScriptedUi.h"
#include "tests/support/TestPlatform.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <memory>

namespace {

using entry_ui::SecretClipboard;

// The format that clipboard managers following the KDE convention look for. The value "secret"
// asks them to keep the content out of their history.
const QString kHint = QStringLiteral("x-kde-passwordManagerHint");

safe::SecretText Secret(const QString& text) {
    return safe::SecretText(text.toStdU16String());
}

// The real clipboard of the platform the tests run on, with the settings of one test.
class SecretClipboardTest : public testing::Test {
  protected:
    // The clipboard is shared by the whole process and, on a desktop, with other programs.
    // Clearing it first keeps the content left by an earlier test out of this one.
    void SetUp() override { QGuiApplication::clipboard()->clear(); }
    // To be called before the SecretClipboard under test is constructed, as the tests here do, so
    // that the delay is in the settings from the start.
    void SetDelay(const QVariant& seconds) {
        ASSERT_TRUE(test.settings.Write(settings_file::kClipboardSecondsKey, seconds));
    }
    [[nodiscard]] static QString Held() { return QGuiApplication::clipboard()->text(); }

    testing_support::TestPlatform test;
};

TEST_F(SecretClipboardTest, ACopyIsMarkedAsASecretForClipboardHistories) {
    SecretClipboard clipboard(test.settings);
    // The letters outside ASCII show that the text survives the way from UTF-16 into the
    // clipboard.
    clipboard.Copy(Secret(QStringLiteral("pässwörd-1")));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Fatal, because the next lines read through this pointer. The clipboard owns the object, so
    // the test must not delete it.
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), QStringLiteral("pässwörd-1"));
    EXPECT_EQ(data->data(kHint), QByteArrayLiteral("secret"));
}

TEST_F(SecretClipboardTest, TheDelayComesFromTheSettings) {
    struct Case {
        // No value means that the key is not written at all, which differs from a stored value
        // that cannot be read.
        std::optional<QVariant> stored;
        // -1 says that no clearing is scheduled.
        int pendingMs;
    };
    const Case cases[] = {
        {std::nullopt, 10000},                      // missing: ten seconds
        {QVariant(3), 3000},                        // as an integer
        {QVariant(QStringLiteral(" 25 ")), 25000},  // as its text
        {QVariant(0), -1},                          // never
        {QVariant(-4), 10000},                      // unreadable: the default
        {QVariant(QStringLiteral("soon")), 10000},  // unreadable: the default
        {QVariant(999999), 3600000},                // cut to an hour
    };
    for (const Case& c : cases) {
        // Each case gets fresh settings, so a value stored by one case cannot reach the next.
        testing_support::TestPlatform own;
        if (c.stored) {
            ASSERT_TRUE(own.settings.Write(settings_file::kClipboardSecondsKey, *c.stored));
        }
        SecretClipboard clipboard(own.settings);
        clipboard.Copy(Secret(QStringLiteral("v")));
        // Read right after the copy, so the full delay is expected: " 25 " gives 25 * 1000 =
        // 25000, and 999999 seconds are first cut to 3600, giving 3600000.
        EXPECT_EQ(clipboard.PendingClearMs(), c.pendingMs)
            << (c.stored ? c.stored->toString().toStdString() : "missing");
    }
}

TEST_F(SecretClipboardTest, ClearingTakesOnlyTheCopiedValueOff) {
    SecretClipboard clipboard(test.settings);
    clipboard.Copy(Secret(QStringLiteral("mine")));
    // Stands in for the timer. The value is still the copied one, so it goes, and the scheduled
    // clearing goes with it.
    clipboard.ClearIfStillOurs();
    EXPECT_EQ(Held(), QString());
    EXPECT_EQ(clipboard.PendingClearMs(), -1);

    clipboard.Copy(Secret(QStringLiteral("mine")));
    // Replaces the copied value as another program would. From here on the content is not ours,
    // and clearing must leave it alone.
    QGuiApplication::clipboard()->setText(QStringLiteral("someone else's"));
    clipboard.ClearIfStillOurs();
    EXPECT_EQ(Held(), QStringLiteral("someone else's"));
}

// Copying an empty value must not wipe what the user has on the clipboard, and with nothing copied
// there is nothing to schedule.
TEST_F(SecretClipboardTest, AnEmptyValueCopiesNothing) {
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    SecretClipboard clipboard(test.settings);
    clipboard.Copy(safe::SecretText());
    EXPECT_EQ(Held(), QStringLiteral("kept"));
    EXPECT_EQ(clipboard.PendingClearMs(), -1);
}

TEST_F(SecretClipboardTest, TheTimerClearsAfterTheDelayAndTheEndClearsAtOnce) {
    SetDelay(1);
    {
        SecretClipboard clipboard(test.settings);
        clipboard.Copy(Secret(QStringLiteral("short-lived")));
        EXPECT_EQ(Held(), QStringLiteral("short-lived"));
        // Waits inside the block, while the object still exists, so it is the timer and not the
        // destructor that clears. The limit of five seconds leaves ample room for a delay of one.
        EXPECT_TRUE(testing_support::ProcessEventsUntil([] { return Held().isEmpty(); }, 5000));
    }
    // Zero switches the timer off, which leaves the destructor at the end of the next block as the
    // only thing that can clear.
    SetDelay(0);
    {
        SecretClipboard clipboard(test.settings);
        clipboard.Copy(Secret(QStringLiteral("until the end")));
        EXPECT_EQ(clipboard.PendingClearMs(), -1);
    }
    EXPECT_EQ(Held(), QString()) << "the end of the program clears what it copied";
}

// The same under a real X server, read back by another program: xclip. The ctest entry runs
// this suite under xvfb-run on the xcb platform; elsewhere it is skipped.
class SecretClipboardX11 : public SecretClipboardTest {
  protected:
    // GTEST_SKIP returns from here and keeps the test body from running, so a body can rely on
    // xclip_ being set. The base set-up comes last, after both conditions are met.
    void SetUp() override {
        if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
            GTEST_SKIP() << "needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)";
        }
        xclip_ = QStandardPaths::findExecutable(QStringLiteral("xclip"));
        if (xclip_.isEmpty()) {
            GTEST_SKIP() << "needs xclip";
        }
        SecretClipboardTest::SetUp();
    }
    // What xclip reads of the clipboard for a target; the event loop runs meanwhile, since the
    // program that copied serves the reading.
    [[nodiscard]] QByteArray Read(const QString& target) const {
        QProcess xclip;
        xclip.start(xclip_, {QStringLiteral("-o"), QStringLiteral("-selection"),
                             QStringLiteral("clipboard"), QStringLiteral("-t"), target});
        // A blocking wait would stop the event loop. Under X11 the owner of the selection has to
        // answer the request itself, so xclip would wait for this process while this process
        // waited for xclip.
        EXPECT_TRUE(testing_support::ProcessEventsUntil(
            [&] { return xclip.state() == QProcess::NotRunning; }, 10000));
        // A failed read gives an empty result, which is also how the tests recognise a cleared
        // clipboard.
        return xclip.exitCode() == 0 ? xclip.readAllStandardOutput() : QByteArray();
    }

    QString xclip_;
};

TEST_F(SecretClipboardX11, AnotherProgramReadsTheValueAndItsHintUntilTheDelayEnds) {
    // The delay has to be long enough for the three reads below, each of which starts a process.
    SetDelay(2);
    SecretClipboard clipboard(test.settings);
    clipboard.Copy(Secret(QStringLiteral("x11-secret")));
    EXPECT_EQ(Read(QStringLiteral("UTF8_STRING")), QByteArrayLiteral("x11-secret"));
    EXPECT_EQ(Read(kHint), QByteArrayLiteral("secret"));
    // TARGETS is the X11 request for the list of formats the owner offers, so the hint must be
    // announced there as well as readable.
    EXPECT_TRUE(Read(QStringLiteral("TARGETS")).contains(kHint.toUtf8()));
    EXPECT_TRUE(testing_support::ProcessEventsUntil(
        [&] { return Read(QStringLiteral("UTF8_STRING")).isEmpty(); }, 8000));
}

TEST_F(SecretClipboardX11, AValueAnotherProgramCopiedMeanwhileStays) {
    // Without a timer, the explicit call below is the only clearing that can happen during the
    // test.
    SetDelay(0);
    SecretClipboard clipboard(test.settings);
    clipboard.Copy(Secret(QStringLiteral("x11-secret")));
    QProcess xclip;
    xclip.start(xclip_,
                {QStringLiteral("-i"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    xclip.write("theirs");
    // xclip reads its input to the end, so the channel has to be closed before it takes over the
    // clipboard.
    xclip.closeWriteChannel();
    // The takeover happens in another process at a time of its own. Clearing before it is visible
    // would still find our value and prove nothing.
    ASSERT_TRUE(testing_support::ProcessEventsUntil(
        [&] { return Read(QStringLiteral("UTF8_STRING")) == "theirs"; }, 10000));
    clipboard.ClearIfStillOurs();
    EXPECT_EQ(Read(QStringLiteral("UTF8_STRING")), QByteArrayLiteral("theirs"));
}

}  // namespace
