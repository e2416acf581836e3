// SPDX-License-Identifier: GPL-3.0-or-later
#include "appearance/AppSettings.h"
#include "appearance/ColorValue.h"
#include "packs/PackNames.h"
#include "platform/DropList.h"
#include "platform/ReportList.h"
#include "res/AboutTemplate.h"
#include "res/BitmapPickerTemplate.h"
#include "res/ColorChoiceTemplate.h"
#include "res/FileChoiceDialogTemplate.h"
#include "res/LanguageChooserTemplate.h"
#include "res/MainDialogTemplate.h"
#include "res/TextViewTemplate.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/support/FakePackLoader.h"

#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

using testing_support::ChooseItem;
using testing_support::PressKey;
using testing_support::TapRow;

// Tests the main window's entry list, type box, item buttons, painted label and menu dialogs.
// Tests put entries straight into the store, which the window does not notice until its list is
// filled or refreshed. They then act on the type box, the rows or the keys and compare what is
// shown. The window remembers a chosen type apart from the box, and several tests depend on when
// one is copied to the other. One test builds its own platform and pack texts, to control the type
// names that fill the box.
QStringList Items(const platform::DropList& list) {
    QStringList items;
    for (int i = 0; i < list.count(); ++i) {
        items << list.itemText(i);
    }
    return items;
}

// The main window's list and type box, on a store the test fills.
class MainWindow : public testing_support::MainWindowTest {
  protected:
    // Fills the store alone; call FillEntryList, RefreshList or ChooseItem afterwards to see the
    // entry. Value 0 is the title, and a code that is not empty gives the row the closed padlock.
    void Add(std::size_t type, const char16_t* title, const char16_t* code = u"") {
        model::Entry entry = store.MakeEntry(type);
        entry.values.Set(0, title);
        entry.SetCode(code);
        store.Append(entry);
    }
    static platform::DropList& TypeBox(app::CMainDialog& main) {
        return *main.ControlAs<platform::DropList>(1021);
    }
    static platform::ReportList& List(app::CMainDialog& main) {
        return *main.ControlAs<platform::ReportList>(1015);
    }
    // Ordered as Delete, Edit, View. The Add button, 1016, is left out because it does not depend
    // on a tapped row.
    static std::vector<bool> ItemButtonsShown(app::CMainDialog& main) {
        return {main.Control(1017)->isVisible(), main.Control(1018)->isVisible(),
                main.Control(1019)->isVisible()};
    }
};

TEST_F(MainWindow, StartsWithItsMenuTextsTypeBoxAndTwoColumns) {
    RunEmpty([&](app::CMainDialog& main) {
        EXPECT_EQ(main.windowTitle(), Text(packs::Text::kProgramName));
        for (const auto& [button, text] :
             {std::pair{1016, packs::Number(packs::Text::kAddButton)},
              std::pair{1017, packs::Number(packs::Text::kDeleteButton)},
              std::pair{1018, packs::Number(packs::Text::kEditButton)},
              std::pair{1019, packs::Number(packs::Text::kViewButton)}}) {
            EXPECT_EQ(main.ControlText(button), Text(text));
        }
        QStringList expected{Text(packs::Text::kAllTypes)};
        for (int number :
             {packs::Number(packs::Text::kTypeLogin), packs::Number(packs::Text::kTypeWebsite),
              packs::Number(packs::Text::kTypeBankAccount),
              packs::Number(packs::Text::kTypeCreditCard),
              packs::Number(packs::Text::kTypeEmailAccount), packs::Number(packs::Text::kTypePin),
              packs::Number(packs::Text::kTypeLicense),
              packs::Number(packs::Text::kTypeIdDocument)}) {
            expected << Text(number);
        }
        // The all-types item is sorted in with the type names, ignoring case, and is not held at
        // the top. Its place therefore depends on the language.
        expected.sort(Qt::CaseInsensitive);
        EXPECT_EQ(Items(TypeBox(main)), expected);
        // All types is selected at the start, wherever the sorting has put it, and the remembered
        // index agrees with the box.
        EXPECT_EQ(TypeBox(main).currentText(), Text(packs::Text::kAllTypes));
        EXPECT_EQ(main.typeIndex(), TypeBox(main).currentIndex());

        platform::ReportList& list = List(main);
        ASSERT_EQ(list.columnCount(), 2);
        EXPECT_EQ(list.headerItem()->text(0), Text(packs::Text::kTitleColumn));
        EXPECT_EQ(list.headerItem()->text(1), Text(packs::Text::kTypeColumn));
        const int width = list.ClientWidth();
        // Multiplied before dividing, in whole numbers, so the fraction is lost once, at the end.
        EXPECT_EQ(list.columnWidth(0), width * 4 / 7);
        // The second column takes what is left, so rounding leaves no gap at the right edge.
        EXPECT_EQ(list.columnWidth(0) + list.columnWidth(1), width);
        EXPECT_TRUE(main.Control(1016)->isVisible());
        EXPECT_EQ(ItemButtonsShown(main), (std::vector<bool>{false, false, false}));
    });
}

TEST_F(MainWindow, TheTitleColumnTakesFourSeventhsOfTheListRoundedDownAndTheTypeColumnTheRest) {
    RunEmpty(
        [&](app::CMainDialog& main) {
            // With 236 pixels, 236 * 4 / 7 is 944 / 7, rounded down to 134, and the type column
            // gets 236 - 134 = 102. Any other width would make these numbers meaningless, so the
            // test stops here if it is not met.
            ASSERT_EQ(List(main).ClientWidth(), 236);
            EXPECT_EQ(List(main).columnWidth(0), 134);
            EXPECT_EQ(List(main).columnWidth(1), 102);
        },
        [](app::CMainDialog& main) {
            platform::ReportList& list = List(main);
            // The frame takes its width on both sides, so it is added twice to leave 236 inside.
            // With a frame of 1 the list is set to 238.
            list.setFixedWidth(236 + 2 * list.frameWidth());
        });
}

TEST_F(MainWindow, ListsEntriesOfTheChosenTypeWithTheirPadlocks) {
    RunEmpty([&](app::CMainDialog& main) {
        Add(0, u"mail login", u"secret");
        Add(5, u"door");
        Add(0, u"shop login");
        main.FillEntryList();
        // Rows keep the order of the store; they are not sorted by title or type.
        EXPECT_EQ(Rows(main),
                  (QStringList{QStringLiteral("mail login|") + Text(packs::Text::kTypeLogin),
                               QStringLiteral("door|") + Text(packs::Text::kTypePin),
                               QStringLiteral("shop login|") + Text(packs::Text::kTypeLogin)}));
        // QIcon has no comparison of its own, so expected and shown icons are both drawn at 16
        // pixels and compared as images.
        const QImage locked = QIcon(QStringLiteral(":/res/icon137.png")).pixmap(16).toImage();
        const QImage open = QIcon(QStringLiteral(":/res/icon138.png")).pixmap(16).toImage();
        EXPECT_EQ(List(main).topLevelItem(0)->icon(0).pixmap(16).toImage(), locked);
        EXPECT_EQ(List(main).topLevelItem(1)->icon(0).pixmap(16).toImage(), open);

        // Choosing an item in the box is enough to refill the list; no call to FillEntryList is
        // needed.
        ChooseItem(main, 1021, Text(packs::Text::kTypeLogin));
        EXPECT_EQ(main.typeIndex(), TypeBox(main).currentIndex());
        EXPECT_EQ(Rows(main),
                  (QStringList{QStringLiteral("mail login|") + Text(packs::Text::kTypeLogin),
                               QStringLiteral("shop login|") + Text(packs::Text::kTypeLogin)}));
        ChooseItem(main, 1021, Text(packs::Text::kAllTypes));
        EXPECT_EQ(Rows(main).size(), 3) << "the all-types item shows every entry";

        // Changing the store does not reach the row by itself. RefreshList builds it again, and
        // without a code the padlock is open.
        store.EntryAt(0).SetCode({});
        main.RefreshList();
        EXPECT_EQ(List(main).topLevelItem(0)->icon(0).pixmap(16).toImage(), open);
    });
}

// Both the refill and the refresh put the remembered type back into the box, and the refresh
// does so before it fills, so that the list follows the remembered type.
TEST_F(MainWindow, RefillAndRefreshSelectTheRememberedType) {
    RunEmpty([&](app::CMainDialog& main) {
        Add(0, u"mail");
        Add(5, u"door");
        ChooseItem(main, 1021, Text(packs::Text::kTypePin));
        const int remembered = main.typeIndex();
        platform::DropList& types = TypeBox(main);
        // SetCurSel moves the box without changing the remembered type, so the two now differ,
        // which is the state both calls are tested in.
        types.SetCurSel(types.FindStringExact(Text(packs::Text::kAllTypes)));
        main.FillEntryList();
        // FillEntryList reads the box first and puts the remembered type back afterwards. The list
        // therefore shows both entries while the box already says PIN again.
        EXPECT_EQ(Rows(main).size(), 2) << "the refill shows the box's current type";
        EXPECT_EQ(types.currentIndex(), remembered);
        // Set once more, because the refill has just put the box back to the remembered type.
        types.SetCurSel(types.FindStringExact(Text(packs::Text::kAllTypes)));
        main.RefreshList();
        // RefreshList restores the box first, so the list it fills holds the PIN entry alone.
        EXPECT_EQ(Rows(main), QStringList{QStringLiteral("door|") + Text(packs::Text::kTypePin)});
        EXPECT_EQ(types.currentIndex(), remembered);
    });
}

TEST_F(MainWindow, ATapOnARowShowsTheItemButtonsAndATapBesideThemHidesThem) {
    RunEmpty([&](app::CMainDialog& main) {
        Add(1, u"forum");
        main.FillEntryList();
        EXPECT_EQ(ItemButtonsShown(main), (std::vector<bool>{false, false, false}));
        TapRow(main, 1015, 0);
        // Three things are told apart here: the tapped state, the visible buttons and the
        // highlighted row. A tap on a row sets them together.
        EXPECT_TRUE(main.itemSelected());
        EXPECT_EQ(ItemButtonsShown(main), (std::vector<bool>{true, true, true}));
        EXPECT_EQ(main.GetSelectedTitle(), (std::pair{0, QStringLiteral("forum")}));
        // Row -1 is a tap inside the list but on no row.
        TapRow(main, 1015, -1);
        EXPECT_FALSE(main.itemSelected());
        EXPECT_EQ(ItemButtonsShown(main), (std::vector<bool>{false, false, false}));
        EXPECT_EQ(main.GetSelectedTitle().first, 0) << "the row stays highlighted";
        main.FillEntryList();
        // A refill drops the highlight, and -1 is the answer when no row is selected.
        EXPECT_EQ(main.GetSelectedTitle().first, -1);
    });
}

TEST_F(MainWindow, SelectingARowWithTheKeysLeavesTheButtonsAsTheyWere) {
    RunEmpty([&](app::CMainDialog& main) {
        Add(1, u"first");
        Add(1, u"second");
        main.FillEntryList();
        List(main).setFocus();
        // The Down key moves within the list without a tap. The buttons follow taps, so they stay
        // hidden.
        QTest::keyClick(&List(main), Qt::Key_Down);
        EXPECT_EQ(ItemButtonsShown(main), (std::vector<bool>{false, false, false}));
    });
}

TEST_F(MainWindow, FindsTheFirstEntryWithATitleEvenWhenTheFilterHidesIt) {
    RunEmpty([&](app::CMainDialog& main) {
        Add(2, u"twin");
        Add(3, u"twin");
        // The filter leaves the second "twin", of type 3, as the one row, while the first, of type
        // 2, is hidden.
        ChooseItem(main, 1021, Text(packs::Text::kTypeCreditCard));
        ASSERT_EQ(List(main).RowCount(), 1);
        // The result is a position in the store, not a row: 0 is the hidden entry, which comes
        // first there.
        EXPECT_EQ(main.FindEntryByTitle(QStringLiteral("twin")), std::optional<std::size_t>(0));
        // The title must match in full and in case, so neither "Twin" nor "twi" finds anything.
        EXPECT_EQ(main.FindEntryByTitle(QStringLiteral("Twin")), std::nullopt);
        EXPECT_EQ(main.FindEntryByTitle(QStringLiteral("twi")), std::nullopt);
    });
}

TEST_F(MainWindow, EnterAndEscapeDoNothing) {
    RunEmpty([&](app::CMainDialog& main) {
        PressKey(main, Qt::Key_Return);
        // In a plain QDialog Escape rejects the dialog. Here it would end the whole program, so
        // the window must ignore it.
        PressKey(main, Qt::Key_Escape);
        EXPECT_TRUE(main.IsRunning());
    });
    EXPECT_TRUE(stillRunning);
}

TEST_F(MainWindow, AfterALanguageChangeEntriesShowTheirTypeInTheNewLanguage) {
    RunEmpty([&](app::CMainDialog& main) {
        Add(4, u"inbox");
        pack.SetLanguageIndex(1);
        ASSERT_TRUE(pack.LoadLanguagePack());
        // The type box is filled from the newly loaded pack before the list is. The entry was made
        // under the old language, so its type name must be looked up again and not kept from then.
        main.FillTypeBox();
        main.FillEntryList();
        EXPECT_EQ(Rows(main),
                  QStringList{QStringLiteral("inbox|") + Text(packs::Text::kTypeEmailAccount)});
        // Filtering must work with the new name too, not just the display.
        ChooseItem(main, 1021, Text(packs::Text::kTypeEmailAccount));
        EXPECT_EQ(Rows(main).size(), 1);
    });
}

// The label sits left of the type box, from 75 to 5 pixels left of it, 4 pixels lower.
TEST_F(MainWindow, PaintsTheTypeBoxLabelLeftOfTheBox) {
    appSettings.SetBackgroundColor(0x00FF00u);
    RunEmpty([&](app::CMainDialog& main) {
        appSettings.SetBackgroundColor(0x00FF00u);
        // RGB32 has no transparency, so a pixel differs from the background by its colour alone.
        const QImage shot = main.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect box = main.Control(1021)->geometry();
        const QColor background = appearance::ColorFromValue(0x00FF00u);
        QRect painted;
        // Searches everything left of the box, from 3 pixels above its top to 7 below its bottom,
        // which is more than the label may cover. Paint outside its place is found this way and
        // fails the limits below.
        for (int y = box.top() - 3; y < box.bottom() + 8; ++y) {
            for (int x = 0; x < box.left(); ++x) {
                if (QColor(shot.pixel(x, y)) != background) {
                    // Grows the rectangle to take in each differing pixel. It starts out null, and
                    // uniting a null rectangle with another gives that other one.
                    painted |= QRect(x, y, 1, 1);
                }
            }
        }
        ASSERT_FALSE(painted.isEmpty());
        // The limits leave a pixel of room at the left and the top. For a box whose left edge is
        // at 100, paint must lie between 24 and 95.
        EXPECT_GE(painted.left(), box.left() - 76);
        EXPECT_LE(painted.right(), box.left() - 5);
        EXPECT_GE(painted.top(), box.top() + 3);
        EXPECT_LE(painted.bottom(), box.bottom() + 4);
    });
}

// A type whose name begins another item, ignoring case, gets no item of its own.
TEST(MainWindowTypeBox, SkipsTypeNamesThatBeginAnItemAlreadyThere) {
    testing_support::TestPlatform test;
    testing_support::FakePackLoader loader;
    test.process.programFile = QStringLiteral("/opt/vlt/varnholt");
    loader.present = {QStringLiteral("/opt/vlt/vlt_lus.rcc")};
    // Taken in this order, "Cards" is added, "card" and "Card" begin it and are skipped, and "ALL"
    // begins "All types". "Cardholder" is added because it begins no item, though "Card" begins
    // it. "Notes" is added once; its double and "Note" are skipped.
    loader.texts = {{packs::Number(packs::Text::kAllTypes), QStringLiteral("All types")},
                    {packs::Number(packs::Text::kTypeLogin), QStringLiteral("Cards")},
                    {packs::Number(packs::Text::kTypeWebsite), QStringLiteral("card")},
                    {packs::Number(packs::Text::kTypeBankAccount), QStringLiteral("ALL")},
                    {packs::Number(packs::Text::kTypeCreditCard), QStringLiteral("Card")},
                    {packs::Number(packs::Text::kTypeEmailAccount), QStringLiteral("Cardholder")},
                    {packs::Number(packs::Text::kTypePin), QStringLiteral("Notes")},
                    {packs::Number(packs::Text::kTypeLicense), QStringLiteral("Notes")},
                    {packs::Number(packs::Text::kTypeIdDocument), QStringLiteral("Note")}};
    const platform::Services services = test.services(loader);
    settings::LanguagePack pack(services);
    model::SafeDocument document;
    testing_support::MemoryFormRecord formRecord;
    appearance::AppSettings appSettings(test.settings, pack, test.folder());
    app::MainWindowParts parts({services, pack, appSettings}, document, formRecord, QString());
    app::CMainDialog& main = parts.window();
    test.ui.OnDialog(res::main_dialog::kTemplate.id, [&](platform::Dialog& d) {
        // The window finishes starting after it is shown, so the box is read once that work is
        // done.
        ASSERT_TRUE(testing_support::ProcessEventsUntil([&] { return !main.startupPending(); }));
        // Four of the nine texts are left, in sorted order and not in the order they were added.
        EXPECT_EQ(Items(*d.ControlAs<platform::DropList>(1021)),
                  (QStringList{QStringLiteral("All types"), QStringLiteral("Cardholder"),
                               QStringLiteral("Cards"), QStringLiteral("Notes")}));
        d.EndDialog(1);
    });
    // Set up before DoModal, because this dialog comes up while the window starts; button 2 closes
    // it.
    test.ui.OnDialog(res::file_choice::kTemplate.id,
                     [](platform::Dialog& d) { testing_support::Press(d, 2); });
    EXPECT_EQ(main.DoModal(), 1);
}

}  // namespace

namespace {

// Each dialog command of the menu opens its dialog; closing it leaves the window running.
TEST_F(MainWindow, TheMenusDialogCommandsOpenTheirDialogs) {
    // One row of the table: the menu command, the dialog it must open and the title expected
    // there.
    struct Case {
        packs::Command command;
        int templateId;
        std::optional<packs::Text> title;  // none: not checked here
    };
    const Case cases[] = {
        {packs::Command::kQuickGuide, res::text_view::kTemplate.id, packs::Text::kQuickGuideTitle},
        {packs::Command::kPrivacyScreen, res::text_view::kTemplate.id,
         packs::Text::kPrivacyScreenTitle},
        {packs::Command::kAbout, res::about::kTemplate.id, packs::Text::kAboutTitle},
        {packs::Command::kBackgroundColor, res::color_choice::kTemplate.id,
         packs::Text::kBackgroundColorTitle},
        {packs::Command::kBackgroundPicture, res::bitmap_picker::kTemplate.id,
         packs::Text::kBackgroundPictureTitle},
        {packs::Command::kLanguage, res::language_chooser::kTemplate.id, std::nullopt}};
    RunEmpty([&](app::CMainDialog& main) {
        for (const Case& c : cases) {
            // The handler is tied to the template, so a command that opened another dialog would
            // not meet it. It has to be in place before the command runs.
            test.ui.OnDialog(c.templateId, [this, c](platform::Dialog& d) {
                if (c.title) {
                    EXPECT_EQ(d.windowTitle(), Text(*c.title)) << packs::Number(c.command);
                }
                // The answer is prepared for the language chooser alone. Set up for the others, it
                // would stay unused and be there for a later message.
                if (c.templateId == res::language_chooser::kTemplate.id) {
                    // Done asks whether to quit; No keeps the program running.
                    test.ui.OnMessage(platform::kAnswerNo);
                }
                EXPECT_TRUE(d.close()) << packs::Number(c.command);
            });
            testing_support::RunMenuCommand(main, c.command);
            // Checked after each command, so that the number printed tells which dialog ended the
            // window.
            EXPECT_TRUE(main.IsRunning()) << packs::Number(c.command);
        }
    });
}

}  // namespace
