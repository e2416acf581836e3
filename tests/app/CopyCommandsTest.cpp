// SPDX-License-Identifier: GPL-3.0-or-later
#include "packs/PackNames.h"
#include "platform/ReportList.h"
#include "res/EnterPasswordDialogTemplate.h"
#include "tests/app/MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using testing_support::Press;
using testing_support::TapRow;
using testing_support::Type;

// Checks that the name and the secret of the selected row reach the clipboard: Ctrl+B copies the
// name, Ctrl+C the secret, and the context menu offers both. Each test writes a safe without a
// password, so the window opens it with no login, then selects a row and compares the clipboard
// text. A row must be selected before a key is pressed, and an entry with a code asks for that
// code before its secret is copied.
constexpr int kList = 1015;

// Copying from the list with the keys and the row's context menu, on the real clipboard.
class CopyCommands : public testing_support::MainWindowTest {
  protected:
    // A known text to start from: finding "before" later proves that nothing was copied.
    CopyCommands() { QGuiApplication::clipboard()->setText(QStringLiteral("before")); }
    [[nodiscard]] static QString Held() { return QGuiApplication::clipboard()->text(); }
    // Ctrl and the key in the active main window.
    static void CtrlKey(app::CMainDialog& main, Qt::Key key) {
        main.activateWindow();
        // A key sent before the window is active may miss its shortcut. A failure here leaves this
        // helper, not the calling test.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
        QTest::keyClick(&main, key, Qt::ControlModifier);
    }
    // Opens the context menu of a row and chooses its item with this text.
    static void ChooseFromRowMenu(app::CMainDialog& main, int row, const QString& item) {
        auto* list = main.ControlAs<platform::ReportList>(kList);
        const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
        QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier, at);
        bool chosen = false;
        // Set up before the menu opens, because the menu runs an event loop of its own and the
        // signal below returns when it closes. The timer fires inside that loop.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr) << "no context menu";
            for (QAction* action : menu->actions()) {
                // Compares the beginning only, so the item's text may go on after the given words.
                if (action->text().startsWith(item)) {
                    // Records whether the item could be used, so a disabled item fails the check
                    // at the end just as a missing one does.
                    chosen = action->isEnabled();
                    action->trigger();
                }
            }
            // Ends the menu's loop even if no item matched; otherwise the test would hang.
            menu->close();
        });
        Q_EMIT list->customContextMenuRequested(at);
        EXPECT_TRUE(chosen) << "no enabled item " << item.toStdString();
    }
};

TEST_F(CopyCommands, TheKeysCopyTheSelectedRowsOwnEntryNotTheFirstWithItsTitle) {
    // The two types keep their fields in different places: the password is value 2 in the first
    // entry and value 3 in the second, after an address. Copying by title or by a fixed position
    // would give the wrong text.
    RememberFile(WriteSafe(QStringLiteral("twins.vlt"),
                           {{0, {u"twin", u"first-user", u"first-pw"}, u""},
                            {1, {u"twin", u"url", u"second-user", u"second-pw"}, u""}}));
    Run(QString(), [&](app::CMainDialog& main) {
        TapRow(main, kList, 1);
        CtrlKey(main, Qt::Key_B);
        EXPECT_EQ(Held(), QStringLiteral("second-user"));
        CtrlKey(main, Qt::Key_C);
        EXPECT_EQ(Held(), QStringLiteral("second-pw"));
        TapRow(main, kList, 0);
        CtrlKey(main, Qt::Key_C);
        EXPECT_EQ(Held(), QStringLiteral("first-pw"));
        EXPECT_EQ(main.currentSafe().modified, 0) << "copying changes nothing";
    });
}

// Without the mouse: Ctrl+F, a few letters, Down to the first shown row, Ctrl+C.
TEST_F(CopyCommands, ASearchThenDownThenTheKeyCopiesTheShownRowsPassword) {
    RememberFile(WriteSafe(QStringLiteral("keys.vlt"), {{0, {u"mail", u"anna", u"mail-pw"}, u""},
                                                        {0, {u"shop", u"bert", u"shop-pw"}, u""}}));
    Run(QString(), [&](app::CMainDialog& main) {
        CtrlKey(main, Qt::Key_F);
        auto* search = main.ControlAs<QLineEdit>(1090);
        ASSERT_EQ(main.focusWidget(), search);
        // Matches "shop" alone, so the first shown row is the second entry of the safe. Copying by
        // row number without regard to the search would give "mail-pw".
        QTest::keyClicks(search, QStringLiteral("sho"));
        QTest::keyClick(search, Qt::Key_Down);
        CtrlKey(main, Qt::Key_C);
        EXPECT_EQ(Held(), QStringLiteral("shop-pw"));
    });
}

TEST_F(CopyCommands, NothingIsCopiedWithoutARowOrWithoutANameField) {
    // This type has a title and a secret but no name, so Ctrl+B has nothing to copy while Ctrl+C
    // works.
    RememberFile(WriteSafe(QStringLiteral("pin.vlt"), {{5, {u"card", u"4711"}, u""}}));
    Run(QString(), [&](app::CMainDialog& main) {
        CtrlKey(main, Qt::Key_C);
        EXPECT_EQ(Held(), QStringLiteral("before")) << "no row is selected";
        TapRow(main, kList, 0);
        CtrlKey(main, Qt::Key_B);
        EXPECT_EQ(Held(), QStringLiteral("before")) << "a PIN has no name field";
        CtrlKey(main, Qt::Key_C);
        EXPECT_EQ(Held(), QStringLiteral("4711"));
    });
}

TEST_F(CopyCommands, AnEntryWithACodeAsksForItFirst) {
    // The last string is the entry's code, asked for in addition to any password of the safe.
    RememberFile(WriteSafe(QStringLiteral("coded.vlt"), {{0, {u"bank", u"me", u"pw"}, u"1234"}}));
    Run(QString(), [&](app::CMainDialog& main) {
        TapRow(main, kList, 0);
        test.ui.OnDialog(res::enter_password::kTemplate.id, [this](platform::Dialog& d) {
            EXPECT_EQ(d.windowTitle(), Text(packs::Text::kPassword));
            Type(d, 1020, QStringLiteral("4321"));
            Press(d, 1);
        });
        test.ui.OnMessage(platform::kAnswerOk, [this](const platform::MessageRequest& request) {
            EXPECT_EQ(request.text, Text(packs::Text::kWrongPassword));
        });
        CtrlKey(main, Qt::Key_C);
        // A wrong code must leave the clipboard as it was.
        EXPECT_EQ(Held(), QStringLiteral("before"));
        // The second try asks again, and the right code lets the secret through.
        test.ui.OnDialog(res::enter_password::kTemplate.id, [](platform::Dialog& d) {
            Type(d, 1020, QStringLiteral("1234"));
            Press(d, 1);
        });
        CtrlKey(main, Qt::Key_C);
        EXPECT_EQ(Held(), QStringLiteral("pw"));
    });
}

TEST_F(CopyCommands, TheRowsContextMenuCopiesToo) {
    // Two types again: the name comes from the login, and the secret from an entry that has no
    // name field.
    RememberFile(WriteSafe(QStringLiteral("two.vlt"),
                           {{0, {u"mail", u"me", u"pw-1"}, u""}, {5, {u"door", u"0815"}, u""}}));
    Run(QString(), [&](app::CMainDialog& main) {
        ChooseFromRowMenu(main, 0, Text(packs::Text::kCopyNameItem));
        EXPECT_EQ(Held(), QStringLiteral("me"));
        ChooseFromRowMenu(main, 1, Text(packs::Text::kCopySecretItem));
        EXPECT_EQ(Held(), QStringLiteral("0815"));
    });
}

}  // namespace
