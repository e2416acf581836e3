// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/BusyWork.h"
#include "platform/Dialog.h"
#include "platform/DialogUnits.h"
#include "platform/DropList.h"
#include "platform/ReportList.h"
#include "platform/StandardControls.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TestPlatform.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <tuple>

namespace {

using platform::ControlTemplate;
using platform::DialogTemplate;
using testing_support::Press;
using testing_support::PressKey;
using testing_support::TestPlatform;

// Numbers 1 and 2 are the ones the dialog treats as OK and Cancel; Enter, Escape and a close
// request end up at them in the tests below.
constexpr ControlTemplate kProbeControls[] = {
    {.id = 1020, .kind = &platform::kEdit, .x = 7, .y = 22, .cx = 125, .cy = 14},
    {.id = 2, .kind = &platform::kButton, .x = 7, .y = 43, .cx = 50, .cy = 14, .text = u"Cancel"},
    {.id = 1,
     .kind = &platform::kDefaultButton,
     .x = 82,
     .y = 43,
     .cx = 50,
     .cy = 14,
     .text = u"OK"},
    {.id = 3, .kind = &platform::kButton, .x = 7, .y = 60, .cx = 50, .cy = 14, .text = u"Other"},
};
constexpr DialogTemplate kProbe{901, 139, 80, u"Probe", false, kProbeControls};
// Has the same controls and size, but keeps the OK of the title bar. Its own number lets a script
// tell the two dialogs apart when both are open.
constexpr DialogTemplate kProbeWithTitleOk{902, 139, 80, u"Probe", true, kProbeControls};

// A dialog that records its handlers; button 3 ends it with -300, and OK can be made inert
// as the main window's is.
class ProbeDialog final : public platform::Dialog {
  public:
    ProbeDialog(const platform::Services& services, const DialogTemplate& dialogTemplate)
        : platform::Dialog(services, dialogTemplate) {
        // -300 is no button's number, so it shows that the value given to EndDialog comes out of
        // DoModal unchanged.
        BindCommand(3, [this] { EndDialog(-300); });
    }
    bool inertOk = false;
    int initialised = 0;

  protected:
    void OnInitDialog() override { ++initialised; }
    // The base class is not called, so with inertOk set nothing ends the dialog and it goes on
    // running.
    void OnOK() override {
        if (!inertOk) {
            EndDialog(1);
        }
    }
};

TEST(DialogUnits, ConvertLikeMulDivForEachEdge) {
    const platform::BaseUnits units{7, 14};
    struct Case {
        int units;
        int x;
        int y;
    };
    // With base units of 7 by 14, x is units * 7 / 4 and y is units * 14 / 8, the same factor of
    // 1.75. Results are rounded to the nearest pixel with halves up: 2 gives 3.5 and so 4, 3 gives
    // 5.25 and so 5, and 153 gives 267.75 and so 268.
    for (const Case c : {Case{0, 0, 0}, Case{2, 4, 4}, Case{3, 5, 5}, Case{4, 7, 7},
                         Case{16, 28, 28}, Case{135, 236, 236}, Case{153, 268, 268}}) {
        EXPECT_EQ(platform::DialogUnitsToPixelsX(c.units, units), c.x) << c.units;
        EXPECT_EQ(platform::DialogUnitsToPixelsY(c.units, units), c.y) << c.units;
    }
    // Left is 5.25, so 5, and top is 35. Right is 133 units or 232.75, so 233, and bottom is 122
    // units or 213.5, so 214; that leaves a width of 228 and a height of 179.
    EXPECT_EQ(platform::DialogRectToPixels(3, 20, 130, 102, units), QRect(5, 35, 228, 179));
}

TEST(DialogUnits, DialogFontHasTheLayoutsBaseUnits) {
    // Every pixel position in a dialog follows from these two numbers, so a different font would
    // move and resize all controls.
    const platform::BaseUnits units = platform::BaseUnitsOf(platform::DialogFont());
    EXPECT_EQ(units.cx, 7);
    EXPECT_EQ(units.cy, 14);
}

TEST(Dialog, PlacesControlsByNumberAndMapsScreenRectangles) {
    TestPlatform test;
    ProbeDialog dialog(test.services(), kProbe);
    // Asks the dialog for its units rather than writing 7 and 14, so this test depends on the
    // placing alone and not on the font.
    const platform::BaseUnits units = dialog.Units();
    const QRect field = platform::DialogRectToPixels(7, 22, 125, 14, units);
    EXPECT_EQ(dialog.ControlClientRect(1020), field);
    // On the screen the field lies 16 dialog units lower than in the client area, and at the same
    // x; at 7 by 14 that is 28 pixels.
    EXPECT_EQ(dialog.ControlScreenRect(1020),
              field.translated(0, platform::DialogUnitsToPixelsY(16, units)));
    EXPECT_EQ(dialog.size(), QSize(platform::DialogUnitsToPixelsX(139, units),
                                   platform::DialogUnitsToPixelsY(80, units)));
    EXPECT_NE(dialog.ControlAs<QLineEdit>(1020), nullptr);
    // A number that the template does not hold gives a null pointer, so callers can ask for a
    // control that may be absent.
    EXPECT_EQ(dialog.Control(4242), nullptr);
}

TEST(Dialog, ScriptedRunReturnsTheResultTheStepEndsWith) {
    TestPlatform test;
    ProbeDialog dialog(test.services(), kProbe);
    // Steps for one template are used up in the order they were queued, one for each run: the
    // first DoModal gets button 3 and the second gets OK.
    test.ui.OnDialog(kProbe.id, [](platform::Dialog& d) { Press(d, 3); });
    test.ui.OnDialog(kProbe.id, [](platform::Dialog& d) { Press(d, 1); });
    EXPECT_EQ(dialog.DoModal(), -300);
    EXPECT_EQ(dialog.DoModal(), 1);
    // The same object can be run again, and OnInitDialog is called at the start of each run, so it
    // must cope with being called twice.
    EXPECT_EQ(dialog.initialised, 2);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(Dialog, NestedDialogsRunInsideTheOuterStep) {
    TestPlatform test;
    ProbeDialog outer(test.services(), kProbe);
    ProbeDialog inner(test.services(), kProbeWithTitleOk);
    int innerResult = 0;
    // The inner DoModal runs to its end within this step while the outer dialog is still open. Its
    // own step is queued below, which is early enough because nothing runs before outer.DoModal().
    test.ui.OnDialog(kProbe.id, [&](platform::Dialog& d) {
        innerResult = inner.DoModal();
        Press(d, 2);
    });
    test.ui.OnDialog(kProbeWithTitleOk.id, [](platform::Dialog& d) { Press(d, 3); });
    EXPECT_EQ(outer.DoModal(), 2);
    EXPECT_EQ(innerResult, -300);
    // The dialogs are listed in the order they opened, so the outer one comes first although it
    // ended last.
    EXPECT_EQ(test.ui.DialogsRun(), (std::vector<int>{kProbe.id, kProbeWithTitleOk.id}));
}

TEST(Dialog, UnscriptedDialogFailsWithItsTemplateNumberInsteadOfHanging) {
    TestPlatform test;
    ProbeDialog dialog(test.services(), kProbe);
    int result = 0;
    // The macro catches the failure that the scripted run reports and demands this text in it, so
    // the expected failure does not fail the test itself.
    EXPECT_NONFATAL_FAILURE(result = dialog.DoModal(), "dialog 901 opened without a script step");
    EXPECT_EQ(result, testing_support::kUnscripted);
    EXPECT_FALSE(dialog.IsRunning());
}

TEST(Dialog, StepThatLeavesItsDialogOpenFails) {
    TestPlatform test;
    ProbeDialog dialog(test.services(), kProbe);
    // A step that presses nothing returns with the dialog still running; the run must then end by
    // itself with a failure and the value kLeftOpen.
    test.ui.OnDialog(kProbe.id, [](platform::Dialog&) {});
    int result = 0;
    EXPECT_NONFATAL_FAILURE(result = dialog.DoModal(), "the script left dialog 901 open");
    EXPECT_EQ(result, testing_support::kLeftOpen);
}

TEST(Dialog, EnterRunsOkAndEscapeRunsCancelFromAField) {
    TestPlatform test;
    ProbeDialog dialog(test.services(), kProbe);
    // Key_Return is the main key and Key_Enter the one on the keypad; both must reach OK.
    for (const auto& [key, expected] : {std::pair{Qt::Key_Return, 1}, std::pair{Qt::Key_Enter, 1},
                                        std::pair{Qt::Key_Escape, 2}}) {
        test.ui.OnDialog(kProbe.id, [key = key](platform::Dialog& d) {
            // With the focus in the line edit, the key has to pass through a control that handles
            // keys of its own before the dialog sees it.
            d.ControlAs<QLineEdit>(1020)->setFocus();
            QTest::keyClick(d.Control(1020), key);
        });
        EXPECT_EQ(dialog.DoModal(), expected) << key;
    }
}

TEST(Dialog, EnterOnAFocusedButtonStillRunsOk) {
    TestPlatform test;
    ProbeDialog dialog(test.services(), kProbe);
    test.ui.OnDialog(kProbe.id,
                     [](platform::Dialog& d) { QTest::keyClick(d.Control(3), Qt::Key_Return); });
    // If Return had clicked the focused button 3, the result would be -300.
    EXPECT_EQ(dialog.DoModal(), 1);
}

TEST(Dialog, EnterDoesNothingWhenOkDoesNothing) {
    TestPlatform test;
    ProbeDialog dialog(test.services(), kProbe);
    dialog.inertOk = true;
    test.ui.OnDialog(kProbe.id, [](platform::Dialog& d) {
        PressKey(d, Qt::Key_Return);
        EXPECT_TRUE(d.IsRunning());
        // The dialog is still open after Return, so the step has to end it through Cancel or the
        // run would fail as left open.
        Press(d, 2);
    });
    EXPECT_EQ(dialog.DoModal(), 2);
}

TEST(Dialog, CloseRequestRunsOkOnlyWhereTheTitleBarOkIsKept) {
    TestPlatform test;
    ProbeDialog plain(test.services(), kProbe);
    ProbeDialog withOk(test.services(), kProbeWithTitleOk);
    EXPECT_FALSE(plain.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(withOk.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    // close() returns true when the request was accepted. Without the title bar's OK it counts as
    // Cancel and gives 2; with it, it counts as OK and gives 1.
    test.ui.OnDialog(kProbe.id, [](platform::Dialog& d) { EXPECT_TRUE(d.close()); });
    test.ui.OnDialog(kProbeWithTitleOk.id, [](platform::Dialog& d) { EXPECT_TRUE(d.close()); });
    EXPECT_EQ(plain.DoModal(), 2);
    EXPECT_EQ(withOk.DoModal(), 1);
}

TEST(Dialog, RefusedCloseRequestKeepsTheDialogOpen) {
    TestPlatform test;
    ProbeDialog dialog(test.services(), kProbeWithTitleOk);
    dialog.inertOk = true;
    test.ui.OnDialog(kProbeWithTitleOk.id, [](platform::Dialog& d) {
        // OnOK does nothing here, so the dialog is still running after the request; the close
        // event is refused and close() returns false.
        EXPECT_FALSE(d.close());
        EXPECT_TRUE(d.IsRunning());
        Press(d, 2);
    });
    EXPECT_EQ(dialog.DoModal(), 2);
}

TEST(DropList, KeepsItemsSortedAndFindsPrefixesWithoutCase) {
    platform::DropList list(true);
    for (const char16_t* text : {u"Notes", u"bank", u"All types", u"Cards"}) {
        list.AddString(QString::fromUtf16(text));
    }
    QStringList items;
    for (int i = 0; i < list.count(); ++i) {
        items << list.itemText(i);
    }
    // Sorting ignores case: by character codes the small b of bank would come after Notes.
    EXPECT_EQ(items, (QStringList{QStringLiteral("All types"), QStringLiteral("bank"),
                                  QStringLiteral("Cards"), QStringLiteral("Notes")}));
    // FindString matches the start of an item without regard to case, so BA finds bank. Banks
    // finds nothing, since the item is shorter than the text sought.
    EXPECT_EQ(list.FindString(QStringLiteral("BA")), 1);
    EXPECT_EQ(list.FindString(QStringLiteral("all")), 0);
    EXPECT_EQ(list.FindString(QStringLiteral("Banks")), -1);
    // The exact search does regard case, unlike the search by prefix.
    EXPECT_EQ(list.FindStringExact(QStringLiteral("cards")), -1);
    EXPECT_EQ(list.FindStringExact(QStringLiteral("Cards")), 2);
    // count() is one past the last index; such a choice leaves nothing selected rather than the
    // last item.
    list.SetCurSel(list.count());
    EXPECT_EQ(list.GetCurSel(), -1);
}

}  // namespace

namespace {

// One control of every standard kind, for the wiring between a control and its dialog.
constexpr ControlTemplate kWiringControls[] = {
    {.id = 10, .kind = &platform::kEdit, .x = 2, .y = 2, .cx = 80, .cy = 14},
    {.id = 11, .kind = &platform::kDropList, .x = 2, .y = 20, .cx = 80, .cy = 60},
    {.id = 12, .kind = &platform::kReportList, .x = 2, .y = 40, .cx = 120, .cy = 80},
    {.id = 13, .kind = &platform::kButton, .x = 90, .y = 2, .cx = 40, .cy = 14, .text = u"Go"},
    {.id = 1, .kind = &platform::kDefaultButton, .x = 90, .y = 20, .cx = 40, .cy = 14},
};
// Shown without DoModal in the fixture below, so no script step is needed for it.
constexpr DialogTemplate kWiring{906, 140, 130, u"Wiring", false, kWiringControls};

// Records every command and notification it receives, as "what id argument".
class WiringDialog final : public platform::Dialog {
  public:
    explicit WiringDialog(const platform::Services& services)
        : platform::Dialog(services, kWiring) {
        using platform::Notification;
        for (const auto& [id, what, name] : {std::tuple{10, Notification::kChange, "change"},
                                             std::tuple{10, Notification::kSetFocus, "focus"},
                                             std::tuple{10, Notification::kContextMenu, "menu"},
                                             std::tuple{11, Notification::kSelChange, "selchange"},
                                             std::tuple{11, Notification::kCloseUp, "closeup"},
                                             std::tuple{12, Notification::kClick, "click"}}) {
            BindNotify(id, what, [this, id = id, name = name](int argument) {
                events << QStringLiteral("%1 %2 %3").arg(QLatin1String(name)).arg(id).arg(argument);
            });
        }
        BindCommand(13, [this] { events << QStringLiteral("command 13"); });
        // The bound command takes the place of ending the dialog, so Enter can be tested while the
        // dialog stays open.
        BindCommand(1, [this] { events << QStringLiteral("command 1"); });
    }
    QStringList events;
};

// A shown, active dialog whose controls a test works with the mouse and the keys.
class Wiring : public testing::Test {
  protected:
    void SetUp() override {
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        auto* rows = dialog.ControlAs<platform::ReportList>(12);
        rows->AddColumn(QStringLiteral("Title"), 100);
        for (const char* title : {"first", "second"}) {
            rows->AddRow(QString::fromLatin1(title), QIcon());
        }
        auto* list = dialog.ControlAs<platform::DropList>(11);
        for (const char* item : {"alpha", "beta", "gamma"}) {
            list->AddString(QString::fromLatin1(item));
        }
        // Showing the dialog and filling its lists may send notifications, so the record starts
        // empty only after both.
        dialog.events.clear();
    }

    TestPlatform test;
    WiringDialog dialog{test.services()};
};

TEST_F(Wiring, AFieldReportsItsFocusTypingAndContextMenuGesture) {
    QWidget* field = dialog.Control(10);
    // The field may already hold the focus after showing, and setting it again would report
    // nothing; moving it away first makes sure of a change.
    dialog.Control(11)->setFocus();
    ASSERT_TRUE(
        testing_support::ProcessEventsUntil([&] { return dialog.Control(11)->hasFocus(); }));
    dialog.events.clear();
    field->setFocus();
    ASSERT_TRUE(testing_support::ProcessEventsUntil([&] { return field->hasFocus(); }));
    QTest::keyClicks(field, QStringLiteral("ab"));
    // The event carries the same point twice, in the field's own coordinates and in the screen's.
    // sendEvent delivers it before returning and takes no ownership, so it can live on the stack.
    QContextMenuEvent gesture(QContextMenuEvent::Mouse, QPoint(3, 3),
                              field->mapToGlobal(QPoint(3, 3)));
    QApplication::sendEvent(field, &gesture);
    // Typing ab gives two changes, one for each character.
    EXPECT_EQ(dialog.events,
              (QStringList{QStringLiteral("focus 10 0"), QStringLiteral("change 10 0"),
                           QStringLiteral("change 10 0"), QStringLiteral("menu 10 0")}));
}

TEST_F(Wiring, ADropListReportsTheUsersChoiceButNotAChoiceByProgram) {
    auto* list = dialog.ControlAs<platform::DropList>(11);
    list->SetCurSel(0);
    EXPECT_TRUE(dialog.events.isEmpty());
    list->setFocus();
    // Down in a closed list moves the choice from 0 to 1 at once. The list reports the new index
    // and then a close-up, so a handler of either one sees a finished choice.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(dialog.events,
              (QStringList{QStringLiteral("selchange 11 1"), QStringLiteral("closeup 11 1")}));
}

TEST_F(Wiring, AListReportsTapsOnRowsAndBesideThemAndKeepsItsHighlight) {
    auto* rows = dialog.ControlAs<platform::ReportList>(12);
    // visualItemRect is in the viewport's coordinates, which is why the clicks are sent to the
    // viewport and not to the list.
    const QPoint second = rows->visualItemRect(rows->topLevelItem(1)).center();
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier, second);
    // In a plain Qt tree with extended selection, a click with Control would switch the row off.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::ControlModifier, second);
    EXPECT_EQ(rows->FirstSelectedRow(), 1) << "a ctrl-click must not deselect the row";
    // Five pixels above the bottom edge lies below the two rows, so the tap hits no row and is
    // reported with -1.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(5, rows->viewport()->height() - 5));
    EXPECT_EQ(rows->FirstSelectedRow(), 1) << "a tap beside the rows keeps the highlight";
    EXPECT_EQ(dialog.events,
              (QStringList{QStringLiteral("click 12 1"), QStringLiteral("click 12 1"),
                           QStringLiteral("click 12 -1")}));
}

TEST_F(Wiring, ButtonsSendTheirNumberAndEnterGoesThroughABoundCommandOne) {
    QTest::mouseClick(dialog.Control(13), Qt::LeftButton);
    // The key goes to the field, not to a button; the dialog turns it into command 1 and the
    // handler bound in the constructor records it.
    QTest::keyClick(dialog.Control(10), Qt::Key_Return);
    EXPECT_EQ(dialog.events,
              (QStringList{QStringLiteral("command 13"), QStringLiteral("command 1")}));
}

constexpr ControlTemplate kTwiceControls[] = {
    {.id = 7, .kind = &platform::kButton, .x = 0, .y = 0, .cx = 10, .cy = 10},
    {.id = 7, .kind = &platform::kEdit, .x = 0, .y = 20, .cx = 10, .cy = 10},
};
constexpr DialogTemplate kTwice{907, 50, 50, u"Twice", false, kTwiceControls};

TEST(DialogDeathTest, ATemplateWithAControlNumberTwiceIsRefused) {
    // This style runs the test program anew for the child process instead of going on from a fork,
    // which matters where other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The platform and the dialog are made inside the statement, so they exist only in the child
    // that is expected to die. The text is matched against what the child writes to its error
    // stream.
    EXPECT_DEATH(
        {
            TestPlatform test;
            const platform::Dialog dialog(test.services(), kTwice);
        },
        "dialog template 907 holds control 7 twice");
}

}  // namespace

namespace {

// A command of a menu may replace the very menu bar it came from (a language change does):
// the old bar must outlive the menu's handling of the key that chose the command.
TEST(Dialog, AMenuCommandCanReplaceItsOwnMenuBar) {
    TestPlatform test;
    ProbeDialog dialog(test.services(), kProbe);
    auto* first = new QMenuBar;
    QMenu* menu = first->addMenu(QStringLiteral("Menu"));
    QAction* item = menu->addAction(QStringLiteral("Rebuild"));
    // The dialog takes the bar over; the end of the test shows that a replaced bar is deleted
    // without any help from the caller.
    dialog.SetMenuBar(first);
    dialog.show();
    // A QPointer becomes null when its object is deleted, so the bar's life can be checked without
    // touching freed memory.
    QPointer<QMenuBar> old(first);
    bool replaced = false;
    QObject::connect(item, &QAction::triggered, &dialog, [&] {
        dialog.SetMenuBar(new QMenuBar);
        replaced = true;
        EXPECT_FALSE(old.isNull()) << "deleted while its menu is still handling the key";
    });
    // popup() returns at once, unlike exec(), so the test can go on to send the key itself.
    menu->popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    // Return triggers the active entry of a menu, so the entry has to be made active first.
    menu->setActiveAction(item);
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_TRUE(replaced);
    EXPECT_EQ(dialog.findChildren<QMenuBar*>().size(), 1);
    // A deferred deletion waits for the event loop; delivering these events by hand shows that the
    // old bar was only kept for a while and not leaked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
}

}  // namespace

namespace {

// Slow work runs on a thread of its own while the event loop goes on (the window keeps
// painting), under a busy cursor that is taken away again.
TEST(RunWhileBusy, RunsTheWorkOffTheUserInterfaceThreadWhileEventsGoOn) {
    const std::thread::id uiThread = std::this_thread::get_id();
    // The timer sets the flag on the user interface thread while the work reads it on another, so
    // it must be atomic.
    std::atomic<bool> ticked{false};
    std::atomic<bool> cursorWhileBusy{false};
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &tick, [&] {
        // The cursor is looked at from a timer event, because that is the one place where this
        // test runs code while the work is still going on.
        cursorWhileBusy = QApplication::overrideCursor() != nullptr;
        ticked = true;
    });
    tick.start(5);
    // A plain variable is enough, since the work writes it and the test reads it only after
    // RunWhileBusy has returned.
    std::thread::id workThread;
    const int result = platform::RunWhileBusy([&] {
        workThread = std::this_thread::get_id();
        // The work ends only once the event loop has run the timer meanwhile.
        for (int i = 0; i < 400 && !ticked; ++i) {
            // At most 400 waits of 5 ms, about two seconds; if no event was handled by then the
            // work gives -1, so a blocked event loop fails the test instead of hanging it.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return ticked ? 42 : -1;
    });
    EXPECT_EQ(result, 42);
    EXPECT_NE(workThread, uiThread);
    EXPECT_TRUE(cursorWhileBusy);
    // The override cursor must be gone once the call returns, or it would stay over the whole
    // application.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
