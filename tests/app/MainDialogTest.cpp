#include "app/CMainDialog.h"
#include "appearance/AppSettings.h"
#include "model/EntryStore.h"
#include "platform/DropList.h"
#include "platform/ReportList.h"
#include "platform/Text.h"
#include "settings/LanguagePack.h"
#include "tests/support/FakePackLoader.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TestPlatform.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using testing_support::ChooseItem;
using testing_support::PressKey;
using testing_support::ProcessEventsUntil;
using testing_support::TestPlatform;

QStringList Items(const platform::DropList& list) {
    QStringList items;
    for (int i = 0; i < list.count(); ++i) {
        items << list.itemText(i);
    }
    return items;
}

// Runs the main window until its start-up timer has done its step, then the body, then ends it.
void RunStarted(TestPlatform& test, app::CMainDialog& main,
                const std::function<void(platform::Dialog&)>& body) {
    test.ui.OnDialog(102, [&](platform::Dialog& d) {
        ASSERT_TRUE(ProcessEventsUntil([&] { return !main.startupPending(); }));
        body(d);
        d.EndDialog(1);
    });
    EXPECT_EQ(main.DoModal(), 1);
}

// A main window on the built packs, with its store; each test scripts what happens in it.
class MainWindow : public testing::Test {
  protected:
    model::Entry MakeEntry(std::size_t type, const char16_t* title, const char16_t* code = u"") {
        model::Entry entry = store.MakeEntry(type);
        entry.values.at(0).assign(title);
        entry.code.assign(code);
        return entry;
    }

    platform::DropList& TypeBox(platform::Dialog& d) {
        return *d.ControlAs<platform::DropList>(1021);
    }
    platform::ReportList& List(platform::Dialog& d) {
        return *d.ControlAs<platform::ReportList>(1015);
    }

    void Tap(platform::Dialog& d, int row) {
        platform::ReportList& list = List(d);
        const QPoint at = row >= 0 ? list.visualItemRect(list.topLevelItem(row)).center()
                                   : QPoint(5, list.viewport()->height() - 5);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    std::vector<bool> ItemButtonsShown(platform::Dialog& d) {
        return {d.Control(1017)->isVisible(), d.Control(1018)->isVisible(),
                d.Control(1019)->isVisible()};
    }

    TestPlatform test;
    settings::LanguagePack pack{test.services()};
    model::EntryStore store;
    appearance::AppSettings appSettings{test.settings, pack, test.folder()};
    app::CMainDialog main{{test.services(), pack, appSettings}, store, QString()};
};

TEST_F(MainWindow, StartsWithItsMenuTextsTypeBoxAndTwoColumns) {
    test.ui.OnDialog(102, [&](platform::Dialog& d) {
        EXPECT_TRUE(main.startupPending());
        ASSERT_TRUE(ProcessEventsUntil([&] { return !main.startupPending(); }));
        EXPECT_EQ(d.windowTitle(), pack.PackText(34050));
        for (const auto& [button, text] : {std::pair{1016, 34165}, std::pair{1017, 34166},
                                           std::pair{1018, 34167}, std::pair{1019, 34168}}) {
            EXPECT_EQ(d.ControlText(button), pack.PackText(text));
        }
        QStringList expected{pack.PackText(34052)};
        for (int number : {34070, 34074, 34080, 34088, 34095, 34102, 34105, 34111}) {
            expected << pack.PackText(number);
        }
        expected.sort(Qt::CaseInsensitive);
        EXPECT_EQ(Items(TypeBox(d)), expected);
        EXPECT_EQ(TypeBox(d).currentText(), pack.PackText(34052));
        EXPECT_EQ(main.typeIndex(), TypeBox(d).currentIndex());

        platform::ReportList& list = List(d);
        ASSERT_EQ(list.columnCount(), 2);
        EXPECT_EQ(list.headerItem()->text(0), pack.PackText(34120));
        EXPECT_EQ(list.headerItem()->text(1), pack.PackText(34121));
        const int width = list.ClientWidth();
        EXPECT_EQ(list.columnWidth(0), width * 4 / 7);
        EXPECT_EQ(list.columnWidth(0) + list.columnWidth(1), width);
        EXPECT_TRUE(d.Control(1016)->isVisible());
        EXPECT_EQ(ItemButtonsShown(d), (std::vector<bool>{false, false, false}));

        d.EndDialog(1);
    });
    EXPECT_EQ(main.DoModal(), 1);
}

TEST_F(MainWindow, ListsEntriesOfTheChosenTypeWithTheirPadlocks) {
    RunStarted(test, main, [&](platform::Dialog& d) {
        store.Append(MakeEntry(0, u"mail login", u"secret"));
        store.Append(MakeEntry(5, u"door"));
        store.Append(MakeEntry(0, u"shop login"));
        main.FillEntryList();
        platform::ReportList& list = List(d);
        ASSERT_EQ(list.RowCount(), 3);
        EXPECT_EQ(list.Cell(0, 0), QStringLiteral("mail login"));
        EXPECT_EQ(list.Cell(0, 1), pack.PackText(34070));
        EXPECT_EQ(list.Cell(1, 1), pack.PackText(34102));
        EXPECT_EQ(list.Cell(2, 0), QStringLiteral("shop login"));
        const QIcon locked(QStringLiteral(":/res/icon137.png"));
        EXPECT_EQ(list.topLevelItem(0)->icon(0).pixmap(16).toImage(), locked.pixmap(16).toImage());
        EXPECT_NE(list.topLevelItem(2)->icon(0).pixmap(16).toImage(), locked.pixmap(16).toImage());

        platform::DropList& types = TypeBox(d);
        ChooseItem(d, 1021, pack.PackText(34070));
        EXPECT_EQ(main.typeIndex(), types.currentIndex());
        ASSERT_EQ(list.RowCount(), 2);
        EXPECT_EQ(list.Cell(1, 0), QStringLiteral("shop login"));
    });
}

TEST_F(MainWindow, ATapOnARowShowsTheItemButtonsAndATapBesideThemHidesThem) {
    RunStarted(test, main, [&](platform::Dialog& d) {
        store.Append(MakeEntry(1, u"forum"));
        main.FillEntryList();
        Tap(d, 0);
        EXPECT_TRUE(main.itemSelected());
        EXPECT_EQ(ItemButtonsShown(d), (std::vector<bool>{true, true, true}));
        EXPECT_EQ(main.GetSelectedTitle(), (std::pair{0, QStringLiteral("forum")}));
        Tap(d, -1);
        EXPECT_FALSE(main.itemSelected());
        EXPECT_EQ(ItemButtonsShown(d), (std::vector<bool>{false, false, false}));
        main.FillEntryList();
        EXPECT_EQ(main.GetSelectedTitle().first, -1);
    });
}

TEST_F(MainWindow, FindsTheFirstEntryWithATitleEvenWhenTheFilterHidesIt) {
    RunStarted(test, main, [&](platform::Dialog& d) {
        store.Append(MakeEntry(2, u"twin"));
        store.Append(MakeEntry(3, u"twin"));
        ChooseItem(d, 1021, pack.PackText(34088));
        ASSERT_EQ(List(d).RowCount(), 1);
        EXPECT_EQ(main.FindEntryByTitle(QStringLiteral("twin")), std::optional<std::size_t>(0));
        EXPECT_EQ(main.FindEntryByTitle(QStringLiteral("Twin")), std::nullopt);
        EXPECT_EQ(main.FindEntryByTitle(QStringLiteral("twi")), std::nullopt);
    });
}

TEST_F(MainWindow, EnterAndEscapeDoNothingAndACloseRequestEndsTheProcess) {
    RunStarted(test, main, [&](platform::Dialog& d) {
        PressKey(d, Qt::Key_Return);
        PressKey(d, Qt::Key_Escape);
        EXPECT_TRUE(d.IsRunning());
        EXPECT_FALSE(test.process.exited.has_value());
        d.close();
        EXPECT_EQ(test.process.exited, 0);
    });
}

TEST_F(MainWindow, AfterALanguageChangeEntriesShowTheirTypeInTheNewLanguage) {
    RunStarted(test, main, [&](platform::Dialog& d) {
        store.Append(MakeEntry(4, u"inbox"));
        pack.SetLanguageIndex(1);
        ASSERT_TRUE(pack.LoadLanguagePack());
        main.FillTypeBox();
        main.FillEntryList();
        ASSERT_EQ(List(d).RowCount(), 1);
        EXPECT_EQ(List(d).Cell(0, 1), pack.PackText(34095));
        ChooseItem(d, 1021, pack.PackText(34095));
        EXPECT_EQ(List(d).RowCount(), 1);
    });
}

// A type whose name begins another item, ignoring case, gets no item of its own.
TEST(MainWindowTypeBox, SkipsTypeNamesThatBeginAnItemAlreadyThere) {
    TestPlatform test;
    testing_support::FakePackLoader loader;
    test.process.programFile = QStringLiteral("/opt/vlt/varnholt");
    loader.present = {QStringLiteral("/opt/vlt/vlt_lus.rcc")};
    loader.texts = {{34052, QStringLiteral("All types")}, {34070, QStringLiteral("Cards")},
                    {34074, QStringLiteral("card")},      {34080, QStringLiteral("ALL")},
                    {34088, QStringLiteral("Card")},      {34095, QStringLiteral("Cardholder")},
                    {34102, QStringLiteral("Notes")},     {34105, QStringLiteral("Notes")},
                    {34111, QStringLiteral("Note")}};
    const platform::Services services = test.services(loader);
    settings::LanguagePack pack(services);
    model::EntryStore store;
    appearance::AppSettings appSettings(test.settings, pack, test.folder());
    app::CMainDialog main({services, pack, appSettings}, store, QString());
    RunStarted(test, main, [&](platform::Dialog& d) {
        EXPECT_EQ(Items(*d.ControlAs<platform::DropList>(1021)),
                  (QStringList{QStringLiteral("All types"), QStringLiteral("Cardholder"),
                               QStringLiteral("Cards"), QStringLiteral("Notes")}));
    });
}

}  // namespace
