// SPDX-License-Identifier: GPL-3.0-or-later
#include "packs/PackNames.h"
#include "platform/ReportList.h"
#include "res/EnterPasswordDialogTemplate.h"
#include "tests/app/MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace {

using testing_support::Press;
using testing_support::TapRow;
using testing_support::Type;

constexpr int kList = 1015;

// Copying from the list with the keys and the row's context menu, on the real clipboard.
class CopyCommands : public testing_support::MainWindowTest {
  protected:
    CopyCommands() { QGuiApplication::clipboard()->setText(QStringLiteral("before")); }
    [[nodiscard]] static QString Held() { return QGuiApplication::clipboard()->text(); }
    // Ctrl and the key in the active main window.
    static void CtrlKey(app::CMainDialog& main, Qt::Key key) {
        main.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
        QTest::keyClick(&main, key, Qt::ControlModifier);
    }
    // Opens the context menu of a row and chooses its item with this text.
    static void ChooseFromRowMenu(app::CMainDialog& main, int row, const QString& item) {
        auto* list = main.ControlAs<platform::ReportList>(kList);
        const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
        QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier, at);
        bool chosen = false;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr) << "no context menu";
            for (QAction* action : menu->actions()) {
                if (action->text().startsWith(item)) {
                    chosen = action->isEnabled();
                    action->trigger();
                }
            }
            menu->close();
        });
        Q_EMIT list->customContextMenuRequested(at);
        EXPECT_TRUE(chosen) << "no enabled item " << item.toStdString();
    }
};

TEST_F(CopyCommands, TheKeysCopyTheSelectedRowsOwnEntryNotTheFirstWithItsTitle) {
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
        QTest::keyClicks(search, QStringLiteral("sho"));
        QTest::keyClick(search, Qt::Key_Down);
        CtrlKey(main, Qt::Key_C);
        EXPECT_EQ(Held(), QStringLiteral("shop-pw"));
    });
}

TEST_F(CopyCommands, NothingIsCopiedWithoutARowOrWithoutANameField) {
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
        EXPECT_EQ(Held(), QStringLiteral("before"));
        test.ui.OnDialog(res::enter_password::kTemplate.id, [](platform::Dialog& d) {
            Type(d, 1020, QStringLiteral("1234"));
            Press(d, 1);
        });
        CtrlKey(main, Qt::Key_C);
        EXPECT_EQ(Held(), QStringLiteral("pw"));
    });
}

TEST_F(CopyCommands, TheRowsContextMenuCopiesToo) {
    RememberFile(WriteSafe(QStringLiteral("two.vlt"),
                           {{0, {u"mail", u"me", u"pw-1"}, u""}, {5, {u"door", u"0815"}, u""}}));
    Run(QString(), [&](app::CMainDialog& main) {
        ChooseFromRowMenu(main, 0, Text(packs::Text::kCopyNameItem));
        EXPECT_EQ(Held(), QStringLiteral("me"));
        ChooseFromRowMenu(main, 1, Text(packs::Text::kCopySecretItem));
        EXPECT_EQ(Held(), QStringLiteral("0815"));
    });
}

// The keyboard's ways to the row menu, each as the window system delivers it.
enum class MenuKey { kMenuKey, kShiftF10 };

// Asks for the row menu with the key on the focused list and gives the top left corner of the
// menu that opened, on the screen; nothing when none opened.
std::optional<QPoint> OpenRowMenuWithKey(app::CMainDialog& main, MenuKey key) {
    std::optional<QPoint> corner;
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            corner = menu->geometry().topLeft();
            menu->close();
        }
    });
    auto* list = main.ControlAs<platform::ReportList>(kList);
    if (key == MenuKey::kShiftF10) {
        QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
    } else {
        // The window system hands the Menu key to the window, which passes it on to the widget
        // with the focus at the point that widget names.
        QContextMenuEvent event(QContextMenuEvent::Keyboard, main.mapFromGlobal(QCursor::pos()),
                                QCursor::pos());
        QApplication::sendEvent(main.windowHandle(), &event);
    }
    // A key that opened nothing leaves the timer waiting.
    QApplication::processEvents();
    return corner;
}

TEST_F(CopyCommands, TheMenuKeyAndShiftF10OpenTheRowMenuAtTheSelectedRow) {
    RememberFile(WriteSafe(QStringLiteral("three.vlt"), {{0, {u"mail", u"me", u"pw-1"}, u""},
                                                         {0, {u"bank", u"I", u"pw-2"}, u""},
                                                         {5, {u"door", u"0815"}, u""}}));
    Run(QString(), [&](app::CMainDialog& main) {
        auto* list = main.ControlAs<platform::ReportList>(kList);
        for (const MenuKey key : {MenuKey::kMenuKey, MenuKey::kShiftF10}) {
            // The Menu key's point comes from the list's current item, which need not be the
            // selected row; the menu belongs at the selected one all the same.
            struct Selected {
                int row;
                bool current;
            };
            for (const auto [row, current] :
                 {Selected{0, true}, Selected{2, true}, Selected{0, false}}) {
                // A closed menu gives the activation back to the window a moment later.
                main.activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
                TapRow(main, kList, row);
                if (!current) {
                    list->selectionModel()->setCurrentIndex(QModelIndex(),
                                                            QItemSelectionModel::NoUpdate);
                }
                list->setFocus();
                ASSERT_EQ(QApplication::focusWidget(), list);
                ASSERT_EQ(list->FirstSelectedRow(), row);
                const QRect rowRect = list->visualItemRect(list->topLevelItem(row));
                const QRect rowOnScreen(list->viewport()->mapToGlobal(rowRect.topLeft()),
                                        rowRect.size());
                const std::optional<QPoint> corner = OpenRowMenuWithKey(main, key);
                const int keyNumber = static_cast<int>(key);
                ASSERT_TRUE(corner.has_value()) << "no menu for key " << keyNumber << ", row "
                                                << row << ", current " << current;
                EXPECT_TRUE(rowOnScreen.contains(*corner))
                    << "key " << keyNumber << ", row " << row << ": the menu opens at ("
                    << corner->x() << ", " << corner->y() << "), the row is at y "
                    << rowOnScreen.top() << " to " << rowOnScreen.bottom();
            }
        }
        // Without a selected row there is no row to open a menu for.
        list->clearSelection();
        EXPECT_FALSE(OpenRowMenuWithKey(main, MenuKey::kShiftF10).has_value());
    });
}

}  // namespace
