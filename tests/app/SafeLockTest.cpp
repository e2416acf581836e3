// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SafeLock.h"
#include "packs/PackNames.h"
#include "platform/ReportList.h"
#include "res/ConfirmationDialogTemplate.h"
#include "res/EnterPasswordDialogTemplate.h"
#include "res/EntryDialogTemplate.h"
#include "res/LoginDialogTemplate.h"
#include "res/MainDialogTemplate.h"
#include "res/WrongPasswordDialogTemplate.h"
#include "safe/forms/StrongSafeFile.h"
#include "settings_file/SettingsKeys.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/memory/MemorySearch.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

using testing_support::AnswerLogin;
using testing_support::Press;
using testing_support::RunMenuCommand;
using testing_support::TapRow;
using testing_support::Type;

// The controls of the main window.
constexpr int kTypeBox = res::main_dialog::kTypeBox;
constexpr int kList = res::main_dialog::kEntryList;
constexpr int kAdd = res::main_dialog::kAdd;
constexpr int kDelete = res::main_dialog::kDelete;
constexpr int kEdit = res::main_dialog::kEdit;
constexpr int kView = res::main_dialog::kView;
constexpr int kSearch = res::main_dialog::kSearch;

// The umlaut is one unit in UTF-16 but the two bytes C3 A4 in UTF-8, so the memory search needs
// both spellings.
constexpr std::u16string_view kPassword = u"Quokka-Tr\u00E4ume-4711";
constexpr std::string_view kPasswordUtf8 = "Quokka-Tr\xC3\xA4ume-4711";
// Even plain ASCII text differs in memory between the two encodings, as UTF-16 takes two bytes a
// character.
constexpr std::u16string_view kValue = u"Haselnuss-Geheimnis-0815";
constexpr std::string_view kValueUtf8 = "Haselnuss-Geheimnis-0815";

// The lock of a safe with a password, through the seam; the sealing uses the cheapest key
// derivation, as the strong form's tests do.
class SafeLockTest : public testing_support::MainWindowTest {
  protected:
    // Opens a safe of two logins under the password.
    void OpenSafe() {
        // Nothing opens yet: the file is written and remembered and the login answer is queued,
        // and the next Run uses them. One call serves one start, so a test with two runs calls
        // this twice.
        RememberFile(WriteSafe(
            QStringLiteral("locked.vlt"),
            {{0, {u"mail", u"me", u"pw-mail"}, u""}, {0, {u"bank", u"I", u"pw-bank"}, u"1234"}},
            u"open sesame"));
        AnswerLogin(test.ui, QStringLiteral("open sesame"));
    }
    // Locks with the menu command and waits for the sealing.
    static void LockNow(app::CMainDialog& main) {
        RunMenuCommand(main, packs::Command::kLock);
        // The command returns before the sealing is done, so the events have to be worked. A
        // timeout fails the test but leaves only this helper; the caller continues.
        ASSERT_TRUE(
            testing_support::ProcessEventsUntil([&] { return main.safeLock().IsLocked(); }));
    }
    // Menu items carry their command number as data, and the search goes down into submenus. Gives
    // nullptr when no item has the number.
    [[nodiscard]] static QAction* Item(app::CMainDialog& main, packs::Command command) {
        for (QAction* item : main.MenuBar()->findChildren<QAction*>()) {
            if (item->data().toInt() == packs::Number(command)) {
                return item;
            }
        }
        return nullptr;
    }
    [[nodiscard]] static QPushButton* UnlockButton(app::CMainDialog& main) {
        return main.findChild<QPushButton*>(QStringLiteral("unlockButton"));
    }
};

// Changes an entry in ways the file on disk does not have, locks, and compares after unlocking.
// What comes back must therefore stem from the sealed state in memory and not from reading the
// file again.
TEST_F(SafeLockTest, ALockWipesEverythingAndTheRightPasswordBringsBackTheUnsavedChanges) {
    OpenSafe();
    Run(QString(), [&](app::CMainDialog& main) {
        // An unsaved change, and details beyond the fields.
        store.EntryAt(0).values.Set(2, u"pw-changed");
        model::EntryDetails& details = store.EntryAt(0).details.Edit();
        details.notes.assign(u"a note");
        details.extras.push_back({safe::SecretText(u"PIN"), safe::SecretText(u"4321"), true, 7});
        details.history.push_back({5, model::EntryValues{u"old", u"me", u"pw"}, {}, {}});
        store.EntryAt(0).created = 3;
        store.EntryAt(0).modified = 9;
        // Copied after the edits and before the lock. The lock empties the store, so the details
        // reference above must not be used after it.
        const model::Entry before = store.EntryAt(0);
        main.currentSafe().modified = 1;
        LockNow(main);
        EXPECT_EQ(store.EntryCount(), 0U);
        EXPECT_TRUE(Rows(main).isEmpty());
        EXPECT_TRUE(document.password().empty());
        ASSERT_NE(UnlockButton(main), nullptr);
        EXPECT_TRUE(UnlockButton(main)->isVisible());
        EXPECT_EQ(UnlockButton(main)->text(), Text(packs::Text::kUnlockButton));
        // Save is off as well: with the store empty, it would have no entries to write.
        for (const packs::Command command : {packs::Command::kSave, packs::Command::kLock,
                                             packs::Command::kNewSafe, packs::Command::kExit}) {
            EXPECT_FALSE(Item(main, command)->isEnabled())
                << packs::Number(command) << " while locked";
        }

        // A wrong password, Try again, then the right one.
        test.ui.OnDialog(res::login::kTemplate.id, [](platform::Dialog& d) {
            // The box starts empty, so the password from the start-up is not offered again.
            EXPECT_EQ(d.ControlText(1020), QString());
            Type(d, 1020, QStringLiteral("open wrongly"));
            testing_support::PressKey(d, Qt::Key_Return);
        });
        // Button 2 is Try again, which leads back to a new login dialog; that is why a second
        // login answer is queued next.
        test.ui.OnDialog(res::wrong_password::kTemplate.id,
                         [](platform::Dialog& d) { Press(d, 2); });
        AnswerLogin(test.ui, QStringLiteral("open sesame"));
        // The three dialogs run inside this click, so their answers had to be queued before it.
        UnlockButton(main)->click();

        EXPECT_FALSE(main.safeLock().IsLocked());
        EXPECT_FALSE(UnlockButton(main)->isVisible());
        ASSERT_EQ(store.EntryCount(), 2U);
        EXPECT_TRUE(store.EntryAt(0).values[2] == std::u16string_view(u"pw-changed"));
        EXPECT_TRUE(store.EntryAt(1).code() == std::u16string_view(u"1234"));
        // The entry returns as the same entry: its id is kept, and the times 3 and 9 are not
        // replaced by the time of unlocking.
        EXPECT_EQ(store.EntryAt(0).id, before.id);
        EXPECT_TRUE(model::IsGiven(store.EntryAt(0).id));
        EXPECT_EQ(store.EntryAt(0).created, 3);
        EXPECT_EQ(store.EntryAt(0).modified, 9);
        EXPECT_TRUE(store.EntryAt(0).details == before.details);
        // Still the one old version added above; unlocking does not count as a change that adds to
        // the history.
        EXPECT_EQ(store.EntryAt(0).details.Get().history.size(), 1U);
        EXPECT_EQ(main.currentSafe().modified, 1) << "still unsaved";
        EXPECT_TRUE(document.password() == std::u16string_view(u"open sesame"));
        EXPECT_EQ(Rows(main).size(), 2);
        EXPECT_TRUE(Item(main, packs::Command::kSave)->isEnabled());
        EXPECT_TRUE(Item(main, packs::Command::kLock)->isEnabled());
    });
    // The first login belongs to the start-up. The other three dialogs are the failed try, its
    // message and the try that succeeds.
    EXPECT_EQ(test.ui.DialogsRun(),
              (std::vector<int>{res::main_dialog::kTemplate.id, res::login::kTemplate.id,
                                res::login::kTemplate.id, res::wrong_password::kTemplate.id,
                                res::login::kTemplate.id}));
}

// Covers both ways to the login dialog while locked, the unlock button and the close button.
// Cancelling either one must leave the window running and the entries sealed.
TEST_F(SafeLockTest, CancellingTheUnlockStaysLockedAndTheCloseButtonAsksFirst) {
    OpenSafe();
    Run(QString(), [&](app::CMainDialog& main) {
        LockNow(main);
        test.ui.OnDialog(res::login::kTemplate.id, [](platform::Dialog& d) { Press(d, 2); });
        UnlockButton(main)->click();
        EXPECT_TRUE(main.safeLock().IsLocked());
        // The window's close button cannot reach the save question while the entries are sealed.
        test.ui.OnDialog(res::login::kTemplate.id, [](platform::Dialog& d) { Press(d, 2); });
        main.CloseRequest(true);
        EXPECT_TRUE(main.IsRunning());
        EXPECT_TRUE(main.safeLock().IsLocked());
        AnswerLogin(test.ui, QStringLiteral("open sesame"));
        // This time the password is right, so the request unlocks first and then finds the safe
        // unchanged.
        main.CloseRequest(true);
        EXPECT_FALSE(main.IsRunning()) << "unchanged, so it ends without a question";
    });
}

TEST_F(SafeLockTest, OnlyASafeWithAPasswordIsLocked) {
    RunEmpty([&](app::CMainDialog& main) {
        EXPECT_FALSE(Item(main, packs::Command::kLock)->isEnabled());
        // Calls the lock directly, because the disabled menu item would not let the request
        // through.
        main.safeLock().Lock();
        // Here the wait is meant to run out: 100 ms give a lock that comes late the chance to show
        // itself.
        EXPECT_FALSE(
            testing_support::ProcessEventsUntil([&] { return main.safeLock().IsLocked(); }, 100));
    });
}

// Leaves two kinds of edit pending in the entry dialog, a field and a code, and locks from within
// it. Both must be gone after unlocking.
TEST_F(SafeLockTest, ALockClosesAnOpenEntryDialogWithoutApplyingIt) {
    OpenSafe();
    Run(QString(), [&](app::CMainDialog& main) {
        test.ui.OnDialog(res::entry::kTemplate.id, [&](platform::Dialog& d) {
            test.ui.OnDialog(res::enter_password::kTemplate.id, [](platform::Dialog& prompt) {
                Type(prompt, 1020, QStringLiteral("not applied"));
                Press(prompt, 1);
            });
            // Control 1026 is the third field, 1024 + 2, which is checked below as values[2].
            QTest::mouseClick(d.Control(1026), Qt::LeftButton);
            // A code goes into the entry at once; only the dialog's Cancel takes it back.
            test.ui.OnDialog(res::confirmation::kTemplate.id, [](platform::Dialog& code) {
                Type(code, 1036, QStringLiteral("9999"));
                Type(code, 1037, QStringLiteral("9999"));
                Press(code, 1);
            });
            Press(d, 1033);
            // The dialog is closed within this call, while the sealing comes later; hence the wait
            // after the dialog has returned.
            main.safeLock().Lock();
            EXPECT_FALSE(d.IsRunning()) << "the lock does not wait for an answer";
        });
        // The row is selected first so that the button has an entry to open. The press returns
        // once the dialog has ended.
        TapRow(main, 1015, 0);
        Press(main, 1018);
        ASSERT_TRUE(
            testing_support::ProcessEventsUntil([&] { return main.safeLock().IsLocked(); }));
        AnswerLogin(test.ui, QStringLiteral("open sesame"));
        UnlockButton(main)->click();
        ASSERT_EQ(store.EntryCount(), 2U);
        // Unlocking returns what was sealed, so the old password and the empty code show that the
        // dialog was cancelled before the sealing and not after it.
        EXPECT_TRUE(store.EntryAt(0).values[2] == std::u16string_view(u"pw-mail"));
        EXPECT_TRUE(store.EntryAt(0).code().empty());
    });
}

// Runs the window twice, first without the setting and then with it, because the idle time is
// expected from the start of the second window.
TEST_F(SafeLockTest, IdleMinutesLockAfterTheirTimeAndOnlyWhenSet) {
    OpenSafe();
    Run(QString(), [&](app::CMainDialog& main) {
        EXPECT_EQ(main.safeLock().PendingIdleMs(), -1) << "off by default";
    });
    ASSERT_TRUE(test.settings.Write(settings_file::kLockMinutesKey, 5));
    // The first run used up the queued login answer, so the safe is written and its login scripted
    // again.
    OpenSafe();
    Run(QString(), [&](app::CMainDialog& main) {
        auto* idle = main.findChild<QTimer*>(QStringLiteral("idleLock"));
        ASSERT_NE(idle, nullptr);
        // The setting is in minutes and the timer in milliseconds: 5 becomes 300000.
        EXPECT_EQ(main.safeLock().PendingIdleMs(), 5 * 60 * 1000);
        // Five minutes pass at once.
        idle->start(1);
        ASSERT_TRUE(
            testing_support::ProcessEventsUntil([&] { return main.safeLock().IsLocked(); }));
        EXPECT_EQ(store.EntryCount(), 0U);
    });
}

// The idle timer may run out while there is no password. That must neither lock nor switch the
// feature off for good, since a password can be set later.
TEST_F(SafeLockTest, AnIdleTimeWithoutAPasswordLocksNothingAndInputStartsItAgain) {
    ASSERT_TRUE(test.settings.Write(settings_file::kLockMinutesKey, 2));
    RunEmpty([&](app::CMainDialog& main) {
        auto* idle = main.findChild<QTimer*>(QStringLiteral("idleLock"));
        ASSERT_NE(idle, nullptr);
        idle->start(1);
        // Waits for the timer itself, as there is no lock to wait for. It is stopped afterwards,
        // so a pending time can only come from a new start.
        ASSERT_TRUE(testing_support::ProcessEventsUntil([&] { return !idle->isActive(); }));
        EXPECT_FALSE(main.safeLock().IsLocked());
        // Set on the document directly, without a dialog. From here on a lock is possible.
        document.SetPassword(safe::SecretText(u"now with one"));
        QTest::mouseMove(&main, QPoint(10, 10));
        QTest::keyClick(&main, Qt::Key_Shift);
        // Two minutes again, 120000 ms, and no longer the 1 ms used above: the input brought back
        // the time from the setting.
        EXPECT_EQ(main.safeLock().PendingIdleMs(), 2 * 60 * 1000) << "the user's input";
    });
}

TEST_F(SafeLockTest, TheSessionItemSwitchesItsSetting) {
    OpenSafe();
    Run(QString(), [&](app::CMainDialog& main) {
        EXPECT_FALSE(Item(main, packs::Command::kLockWithSession)->isChecked()) << "off by default";
        // One command has to change two things together, the lock's own state and the check mark
        // in the menu.
        RunMenuCommand(main, packs::Command::kLockWithSession);
        EXPECT_TRUE(main.safeLock().LocksWithSession());
        EXPECT_TRUE(Item(main, packs::Command::kLockWithSession)->isChecked());
    });
}

// Searches the process's memory for the password and a field value before and after a lock. The
// first count proves that the search works, and the second must be zero.
TEST_F(SafeLockTest, AfterALockNeitherThePasswordNorAValueIsInMemory) {
    testing_support::MemorySearch search;
    search.AddText(kPassword, kPasswordUtf8);
    search.AddText(kValue, kValueUtf8);
    RunEmpty([&](app::CMainDialog& main) {
        // An empty read of this very process copies nothing and only tries the call. Where it is
        // refused, the test is skipped instead of failing.
        if (::process_vm_readv(::getpid(), nullptr, 0, nullptr, 0, 0) != 0) {
            GTEST_SKIP() << "this process may not read its own memory";
        }
        for (int i = 0; i < 10; ++i) {
            model::Entry entry = store.MakeEntry(0);
            entry.values.Set(0, u"title");
            entry.values.Set(2, kValue);
            store.Append(std::move(entry));
        }
        document.SetPassword(safe::SecretText(kPassword));
        main.currentSafe().modified = 1;
        // Filling the list puts the entries to use in the window too, so the lock has more to
        // clear than the store.
        main.FillEntryList();
        // Ten entries hold the value and the document holds the password, which makes 11. More
        // hits are allowed, as further copies may exist.
        EXPECT_GE(search.Count(), 11) << "the search finds what is there";
        main.safeLock().Lock();
        ASSERT_TRUE(
            testing_support::ProcessEventsUntil([&] { return main.safeLock().IsLocked(); }));
        EXPECT_EQ(search.Count(), 0);
    });
}

// Tries to get past the lock by focus, mouse, keys, menu and direct commands. The yardsticks are
// the list of dialogs shown, the entry count and the file's bytes, each of which must stay as it
// was under the lock.
TEST_F(SafeLockTest, BeneathTheCoverNoControlTakesTheFocusAndNoCommandReachesTheEntries) {
    OpenSafe();
    Run(QString(), [&](app::CMainDialog& main) {
        const QString file = appSettings.GetLastFilePath();
        const QByteArray before = ReadFile(file);
        main.activateWindow();
        // Keyboard focus needs an active window, so the focus checks below would mean nothing
        // before this.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
        // Selects an entry, so that Delete, Edit and View would have something to act on if they
        // got through.
        TapRow(main, kList, 0);
        LockNow(main);
        // Taken after the lock, because the start-up has already shown dialogs of its own.
        const std::vector<int> dialogsBefore = test.ui.DialogsRun();

        QWidget* unlock = UnlockButton(main);
        for (const int id : {kTypeBox, kSearch, kList, kAdd, kDelete, kEdit, kView}) {
            EXPECT_FALSE(main.Control(id)->isEnabled()) << "control " << id << " while locked";
        }
        EXPECT_EQ(QApplication::focusWidget(), unlock);
        // With the other controls disabled, Tab and Backtab have nowhere else to go and must end
        // on the unlock button again.
        for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Backtab}) {
            QTest::keyClick(QApplication::focusWidget(), key);
            EXPECT_EQ(QApplication::focusWidget(), unlock) << "after key " << key;
        }

        // Every way to a command: the button, the window's keys, the menu and the command
        // itself. None may open a dialog or touch the sealed entries or the file.
        QTest::mouseClick(main.Control(kAdd), Qt::LeftButton);
        for (const QKeySequence& keys :
             {QKeySequence(Qt::CTRL | Qt::Key_N), QKeySequence(Qt::CTRL | Qt::Key_S),
              QKeySequence(Qt::CTRL | Qt::Key_F), QKeySequence(Qt::CTRL | Qt::Key_B),
              QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_Return)}) {
            QTest::keySequence(&main, keys);
        }
        // Sends the buttons' commands to the window itself, which passes by their disabled state.
        // The window has to refuse them on its own.
        for (const int button : {kAdd, kDelete, kEdit, kView}) {
            main.Command(button);
        }
        for (const packs::Command command :
             {packs::Command::kSave, packs::Command::kNewSafe, packs::Command::kImport,
              packs::Command::kExport, packs::Command::kSetPassword,
              packs::Command::kRestoreFromBackup, packs::Command::kPrivacyScreen}) {
            // A menu item that is off ignores its trigger.
            if (QAction* item = Item(main, command)) {
                item->trigger();
            }
            // The same for menu commands: triggering a disabled item does nothing, so the command
            // is also sent directly.
            main.Command(packs::Number(command));
        }
        // Lets posted events run, so that a dialog opened with a delay is counted as well.
        QApplication::processEvents();
        EXPECT_EQ(test.ui.DialogsRun(), dialogsBefore) << "a dialog opened while locked";
        EXPECT_TRUE(main.safeLock().IsLocked());
        EXPECT_EQ(store.EntryCount(), 0U);
        EXPECT_EQ(ReadFile(file), before);

        AnswerLogin(test.ui, QStringLiteral("open sesame"));
        UnlockButton(main)->click();
        ASSERT_FALSE(main.safeLock().IsLocked());
        // The same controls as before, so one that the lock disables and the unlocking forgets is
        // noticed here.
        for (const int id : {kTypeBox, kSearch, kList, kAdd, kDelete, kEdit, kView}) {
            EXPECT_TRUE(main.Control(id)->isEnabled()) << "control " << id << " after unlocking";
        }
        EXPECT_EQ(store.EntryCount(), 2U);
        EXPECT_EQ(main.currentSafe().modified, 0) << "nothing changed while locked";
    });
}

}  // namespace
