// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on a desktop: a window that grows, the search box, and the keys and mouse
// gestures beside the taps.
#include "packs/PackNames.h"
#include "platform/DropList.h"
#include "platform/ReportList.h"
#include "res/EntryDialogTemplate.h"
#include "res/LanguageChooserTemplate.h"
#include "tests/app/MainWindowFixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testing_support::ChooseItem;
using testing_support::Press;
using testing_support::PressKey;
using testing_support::ScriptedUi;
using testing_support::TapRow;
using testing_support::Type;

// The tests reach the window's controls by these numbers. List and Search below dereference the
// result of ControlAs at once, so kList has to name a ReportList and kSearch a QLineEdit.
constexpr int kTypeBox = 1021;
constexpr int kList = 1015;
constexpr int kAdd = 1016;
constexpr int kDelete = 1017;
constexpr int kEdit = 1018;
constexpr int kView = 1019;
constexpr int kSearch = 1090;

// Compared for exact equality with pixels of a grabbed image. qRgb sets the alpha to 0xFF, which
// is also what pixel() returns for a Format_RGB32 image, so no masking is needed.
constexpr QRgb kGrey = qRgb(0xC0, 0xC0, 0xC0);

// Fixture for the desktop tests. Entries go straight into the store, and the helpers then read the
// window back through its real widgets, so a test sees what a user would see.
class DesktopWindow : public testing_support::MainWindowTest {
  protected:
    // Stores an entry of the given type, with value 0 as the title the list shows. It bypasses the
    // window: the rows stay as they are and the safe isn't marked as modified until the test calls
    // FillEntryList or uses a command.
    void Add(std::size_t type, const std::vector<std::u16string>& values,
             const char16_t* code = u"") {
        model::Entry entry = store.MakeEntry(type);
        // Fields beyond the given values keep what MakeEntry put there, so a test names just the
        // leading fields it cares about.
        for (std::size_t i = 0; i < values.size(); ++i) {
            entry.values.Set(i, values[i]);
        }
        entry.SetCode(code);
        store.Append(entry);
    }
    static platform::ReportList& List(app::CMainDialog& main) {
        return *main.ControlAs<platform::ReportList>(kList);
    }
    static QLineEdit& Search(app::CMainDialog& main) { return *main.ControlAs<QLineEdit>(kSearch); }
    // True when all three buttons are visible. A false result therefore means that at least one is
    // hidden, not that all of them are.
    static bool ItemButtonsShown(app::CMainDialog& main) {
        return main.Control(kDelete)->isVisible() && main.Control(kEdit)->isVisible() &&
               main.Control(kView)->isVisible();
    }
    // The titles of the rows.
    static QStringList Titles(app::CMainDialog& main) {
        QStringList titles;
        // Reads from top to bottom, so comparing the result with an expected list checks the order
        // of the rows as well as which ones are there.
        for (int row = 0; row < List(main).RowCount(); ++row) {
            titles << List(main).Cell(row, 0);
        }
        return titles;
    }
    // Makes the window active, as the window system does for the window the user works in, so
    // that its shortcuts apply.
    static void Activate(app::CMainDialog& main) {
        // activateWindow only asks for activation, which arrives later as an event. Without the
        // wait below, a shortcut sent next could find the window still inactive and be dropped.
        main.activateWindow();
        ASSERT_TRUE(testing_support::ProcessEventsUntil(
            [&] { return QApplication::activeWindow() == &main; }));
    }
    // Sends a key with modifiers to the focused control of the window, as the keyboard does.
    static void Keys(app::CMainDialog& main, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        // focusWidget is the child that holds the window's focus. When there is none the window
        // gets the key itself, so keyClick is never handed a null widget.
        QWidget* target = main.focusWidget() != nullptr ? main.focusWidget() : &main;
        QTest::keyClick(target, key, modifiers);
    }
    // Resizes the window and lets it lay itself out.
    static void ResizeTo(app::CMainDialog& main, QSize size) {
        // The layout may be finished by queued events, hence the processing before anything is
        // measured. A size below the minimum would be raised by Qt and fail the check that
        // follows.
        main.resize(size);
        QCoreApplication::processEvents();
        ASSERT_EQ(main.size(), size);
    }
};

// At every size the controls keep their template distances to the edges they follow, the Title
// column takes what the Type column does not, and the grid follows the columns.
TEST_F(DesktopWindow, GrowsWithItsControlsAndGridFollowingTheLayoutRules) {
    RunEmpty([&](app::CMainDialog& main) {
        for (const char16_t* title : {u"one", u"two", u"three"}) {
            Add(0, {title});
        }
        main.FillEntryList();
        const QSize smallest = main.minimumSize();
        EXPECT_EQ(main.size(), smallest) << "the window starts at its template size";
        // QWIDGETSIZE_MAX is Qt's value for a widget without an upper limit, so this says that the
        // window may grow freely in both directions.
        EXPECT_EQ(main.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        const int typeWidth = List(main).columnWidth(1);
        const QRect client = main.ClientRect();
        // Gives a control's distances to the four client edges, reading the client area anew on
        // each call so that it stays right after a resize. QRect::right() is left + width - 1 for
        // both rectangles, so that one pixel cancels out: a client 300 wide has right 299, and a
        // control ending at 289 gives 10.
        const auto margins = [&](int id) {
            const QRect r = main.ControlClientRect(id);
            return QMargins(r.left(), r.top(), main.ClientRect().right() - r.right(),
                            main.ClientRect().bottom() - r.bottom());
        };
        // These are measured at the template size, before any resize, and are the reference for
        // the sizes in the loop.
        const QMargins listMargins = margins(kList);
        const QMargins typeBoxMargins = margins(kTypeBox);
        const QMargins searchMargins = margins(kSearch);
        const QMargins addMargins = margins(kAdd);
        const QMargins viewMargins = margins(kView);
        const QSize buttonSize = main.ControlClientRect(kAdd).size();
        // The smallest size comes first to check the reference against itself. The last size is
        // smaller than the one before it, so the layout is tested while shrinking as well as while
        // growing.
        for (const QSize size : {smallest, smallest + QSize(260, 190), smallest + QSize(37, 3)}) {
            ResizeTo(main, size);
            // All four distances stay fixed, so the list takes up the whole growth in width and in
            // height.
            EXPECT_EQ(margins(kList), listMargins) << size.width();
            // With left and right both fixed the type box stretches with the window. The search
            // box below is held to its right and top distances, and the buttons each to one side
            // and the bottom.
            EXPECT_EQ(margins(kTypeBox).right(), typeBoxMargins.right());
            EXPECT_EQ(margins(kTypeBox).left(), typeBoxMargins.left());
            EXPECT_EQ(margins(kSearch).right(), searchMargins.right());
            EXPECT_EQ(margins(kSearch).top(), searchMargins.top());
            EXPECT_EQ(margins(kAdd).left(), addMargins.left());
            EXPECT_EQ(margins(kAdd).bottom(), addMargins.bottom()) << "buttons stay below the list";
            EXPECT_EQ(margins(kView).right(), viewMargins.right());
            EXPECT_EQ(margins(kView).bottom(), viewMargins.bottom());
            // Delete is compared with the size Add had at the start: the buttons are equally
            // large, and growing the window doesn't stretch them.
            EXPECT_EQ(main.ControlClientRect(kDelete).size(), buttonSize);
            EXPECT_GT(main.ControlClientRect(kAdd).top(), main.ControlClientRect(kList).bottom());

            platform::ReportList& list = List(main);
            EXPECT_EQ(list.columnWidth(1), typeWidth) << "the Title column takes the extra";
            // The two columns fill the client width exactly, which leaves neither a gap at the
            // right nor anything to scroll sideways.
            EXPECT_EQ(list.columnWidth(0) + list.columnWidth(1), list.ClientWidth());

            // The colours are read from a picture of the viewport, since the grid is drawn and has
            // no widget to ask. The conversion gives pixel() values that compare directly with
            // kGrey.
            const QImage area =
                list.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            // Column 0 covers x from 0 to its width - 1, so its edge line lies in its last pixel:
            // at 199 for a width of 200.
            const int edge = list.columnWidth(0) - 1;
            for (int y = 0; y < area.height(); ++y) {
                // An ASSERT, so that a missing line is reported once, at its first pixel, and not
                // again for the whole height of the area.
                ASSERT_EQ(area.pixel(edge, y), kGrey) << "column edge at " << edge << ", " << y;
            }
            // The three rows give the height used to predict the ruling of the empty space below
            // them. The check for a positive height protects the division that follows.
            const int rowHeight = list.visualItemRect(list.topLevelItem(0)).height();
            ASSERT_GT(rowHeight, 0);
            // A full page of rows is ruled, the last line at the area's bottom edge or above.
            const int rows = area.height() / rowHeight;
            // More than three lines means that the ruling goes on below the three filled rows.
            EXPECT_GT(rows, 3);
            for (int k = 1; k <= rows && k * rowHeight < area.height(); ++k) {
                EXPECT_EQ(area.pixel(area.width() - 2, k * rowHeight), kGrey) << k;
                EXPECT_EQ(area.pixel(2, k * rowHeight), kGrey) << k;
            }
            EXPECT_NE(area.pixel(area.width() - 2, rowHeight / 2), kGrey) << "no line inside a row";
        }
        // client was copied before the first resize, so it still holds the size the window opened
        // with.
        EXPECT_EQ(client.size(), main.TemplateClientSize());
        // Qt raises a requested size to the widget's minimum, so asking for 50 less in each
        // direction must end at the smallest size.
        main.resize(smallest - QSize(50, 50));
        EXPECT_EQ(main.size(), smallest) << "never smaller than the template";
    });
}

// A larger window remembered from an earlier run comes back, and its list's Type column is as
// wide as in the smallest window.
TEST_F(DesktopWindow, RemembersItsSizeAndPlaceForTheNextRun) {
    // Declared outside the runs, because the second window is compared with what the first one
    // measured.
    QSize smallest;
    int typeWidth = 0;
    // Both runs use the fixture's settings, so what the first window leaves there is what the
    // second one starts from.
    RunEmpty([&](app::CMainDialog& main) {
        smallest = main.minimumSize();
        typeWidth = List(main).columnWidth(1);
        main.move(40, 30);
        ResizeTo(main, smallest + QSize(120, 80));
    });
    RunEmpty([&](app::CMainDialog& main) {
        EXPECT_EQ(main.size(), smallest + QSize(120, 80));
        EXPECT_EQ(main.pos(), QPoint(40, 30));
        EXPECT_EQ(List(main).columnWidth(1), typeWidth);
        // The extra 120 pixels of width go to the Title column, as they do when the user drags the
        // window larger.
        EXPECT_EQ(List(main).columnWidth(0), List(main).ClientWidth() - typeWidth);
    });
}

// The unusable strings fail in different ways: a size number of zero, letters, three numbers where
// five are expected, a 7 as the last number, and a width far too large. In each case the window
// opens at its minimum size.
TEST_F(DesktopWindow, AStoredPlacementThatDoesNotFitIsIgnored) {
    for (const QString& stored :
         {QStringLiteral("10 10 0 300 0"), QStringLiteral("a b c d e"), QStringLiteral("1 2 3"),
          QStringLiteral("10 10 400 400 7"), QStringLiteral("10 10 999999999 400 0")}) {
        // Written before the run, since the window takes its placement from the settings as it
        // starts. It also replaces whatever the run before has left under this key.
        ASSERT_TRUE(test.settings.Write(QStringLiteral("WindowPlacement"), stored));
        RunEmpty([&](app::CMainDialog& main) {
            EXPECT_EQ(main.size(), main.minimumSize()) << stored.toStdString();
        });
    }
    // This one is well formed but asks for 5 by 5, so it is the minimum size and not the parsing
    // that decides.
    ASSERT_TRUE(
        test.settings.Write(QStringLiteral("WindowPlacement"), QStringLiteral("0 0 5 5 0")));
    RunEmpty([&](app::CMainDialog& main) {
        EXPECT_EQ(main.size(), main.minimumSize()) << "a stored size below the smallest grows";
    });
}

TEST_F(DesktopWindow, TheSearchBoxFiltersAsTheUserTypesTogetherWithTheTypeBox) {
    RunEmpty([&](app::CMainDialog& main) {
        // The entries overlap on purpose: "mail" is in a title and in an address, "anna" is in
        // three entries of which one has a code, and 4711 stands only in a PIN's second field.
        Add(0, {u"Mail", u"anna@example.org", u"hunter2"});
        Add(5, {u"Door", u"4711"});
        Add(1, {u"Shop", u"https://mail.example.org", u"anna", u"pw"});
        Add(0, {u"Vault room", u"anna"}, u"1234");
        main.FillEntryList();
        EXPECT_EQ(Search(main).placeholderText(), Text(packs::Text::kSearchPlaceholder));
        // A keystroke drops the selection as a refill does, also when every row stays.
        TapRow(main, kList, 1);
        // Makes sure that the buttons were there, as otherwise their absence after the keystroke
        // would prove nothing.
        ASSERT_TRUE(ItemButtonsShown(main));
        // All four entries contain an "o": Mail in its "example.org", the others in their titles.
        // The rows stay the same, so the lost selection can only come from the refill.
        Type(main, kSearch, QStringLiteral("o"));
        EXPECT_EQ(Titles(main).size(), 4);
        EXPECT_FALSE(ItemButtonsShown(main));
        EXPECT_FALSE(main.itemSelected());
        EXPECT_EQ(main.GetSelectedTitle().first, -1);
        TapRow(main, kList, 1);
        Type(main, kSearch, QStringLiteral("MAIL"));
        EXPECT_FALSE(ItemButtonsShown(main));
        // Case is ignored, and fields beside the title count: Shop is found through the "mail" in
        // its address.
        EXPECT_EQ(Titles(main), (QStringList{QStringLiteral("Mail"), QStringLiteral("Shop")}));
        Type(main, kSearch, QStringLiteral("anna"));
        EXPECT_EQ(Titles(main), (QStringList{QStringLiteral("Mail"), QStringLiteral("Shop")}))
            << "not the entry with a code by its name";
        Type(main, kSearch, QStringLiteral("4711"));
        EXPECT_EQ(Titles(main), QStringList()) << "a PIN's secret field is not searched";
        Type(main, kSearch, QStringLiteral("a"));
        // Both filters apply together. Shop and Vault room have an "a" as Mail does, but Shop is
        // of another type and drops out.
        ChooseItem(main, kTypeBox, Text(packs::Text::kTypeLogin));
        EXPECT_EQ(Titles(main),
                  (QStringList{QStringLiteral("Mail"), QStringLiteral("Vault room")}));
        // Clearing the search lifts only its own filter. The type box still holds back Door and
        // Shop.
        Type(main, kSearch, QString());
        EXPECT_EQ(Titles(main),
                  (QStringList{QStringLiteral("Mail"), QStringLiteral("Vault room")}));
        ChooseItem(main, kTypeBox, Text(packs::Text::kAllTypes));
        EXPECT_EQ(Titles(main).size(), 4);
    });
}

// Ctrl+F, a few letters, Down: the first found row is selected with its buttons; Escape in the
// box clears it and Enter does nothing, as everywhere in the window.
TEST_F(DesktopWindow, TheSearchBoxIsWorkedFromTheKeyboard) {
    RunEmpty([&](app::CMainDialog& main) {
        Add(1, {u"Forum"});
        Add(1, {u"Bank"});
        Add(1, {u"Bakery"});
        main.FillEntryList();
        Activate(main);
        // Puts the focus elsewhere first, so that finding it in the search box afterwards is the
        // work of Ctrl+F.
        main.Control(kAdd)->setFocus();
        Keys(main, Qt::Key_F, Qt::ControlModifier);
        ASSERT_EQ(main.focusWidget(), &Search(main));
        QTest::keyClicks(&Search(main), QStringLiteral("ba"));
        EXPECT_EQ(Titles(main), (QStringList{QStringLiteral("Bank"), QStringLiteral("Bakery")}));
        EXPECT_FALSE(ItemButtonsShown(main));
        PressKey(main, Qt::Key_Down);
        EXPECT_EQ(main.focusWidget(), &List(main));
        // The row number counts within the filtered list: Bank was added second but is row 0 now
        // that Forum is filtered out.
        EXPECT_EQ(main.GetSelectedTitle(), (std::pair{0, QStringLiteral("Bank")}));
        EXPECT_TRUE(main.itemSelected());
        EXPECT_TRUE(ItemButtonsShown(main));

        Keys(main, Qt::Key_F, Qt::ControlModifier);
        // Coming back by Ctrl+F selects the old text, so that the next letters typed replace it.
        EXPECT_EQ(Search(main).selectedText(), QStringLiteral("ba"));
        PressKey(main, Qt::Key_Return);
        EXPECT_TRUE(main.IsRunning());
        PressKey(main, Qt::Key_Escape);
        EXPECT_EQ(Search(main).text(), QString());
        EXPECT_EQ(Titles(main).size(), 3);
        // The box is empty by now, so this Escape has nothing to clear. In a plain QDialog it
        // would close the window, which must not happen here.
        PressKey(main, Qt::Key_Escape);
        EXPECT_TRUE(main.IsRunning());

        // With no row left, Down must leave the focus in the box and select nothing.
        QTest::keyClicks(&Search(main), QStringLiteral("zzz"));
        PressKey(main, Qt::Key_Down);
        EXPECT_EQ(main.focusWidget(), &Search(main)) << "no row to go to";
        EXPECT_FALSE(main.itemSelected());
    });
    EXPECT_TRUE(stillRunning);
}

TEST_F(DesktopWindow, ADoubleClickOnARowViewsItsEntry) {
    RunEmpty([&](app::CMainDialog& main) {
        Add(0, {u"Mail", u"anna"});
        Add(0, {u"Shop", u"bert"});
        main.FillEntryList();
        // Scripted before the double click, because the dialog opens and is answered while the
        // click is still being handled.
        test.ui.OnDialog(res::entry::kTemplate.id, [&](platform::Dialog& d) {
            EXPECT_EQ(d.windowTitle(),
                      pack.PackText(packs::Text::kViewEntryTitle, {QStringLiteral("Shop")}));
            EXPECT_FALSE(d.Control(1)->isVisible()) << "viewed, not edited";
            Press(d, 2);
        });
        platform::ReportList& list = List(main);
        // visualItemRect is in viewport coordinates, so the click has to go to the viewport and
        // not to the list around it.
        const QPoint at = list.visualItemRect(list.topLevelItem(1)).center();
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_EQ(test.ui.Remaining(), 0U);
        EXPECT_EQ(main.currentSafe().modified, 0);
        // Five pixels above the bottom edge lies below the two rows, where there is no entry to
        // open.
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::NoModifier,
                           QPoint(5, list.viewport()->height() - 5));
        EXPECT_EQ(test.ui.Remaining(), 0U) << "beside the rows nothing opens";
    });
}

TEST_F(DesktopWindow, TheDeleteKeyOnASelectedRowAsksBeforeItDeletes) {
    RunEmpty([&](app::CMainDialog& main) {
        Add(1, {u"Forum"});
        Add(1, {u"Bank"});
        main.FillEntryList();
        List(main).setFocus();
        // The list has the focus but no selected row, which must end the command before the
        // question is asked.
        QTest::keyClick(&List(main), Qt::Key_Delete);
        EXPECT_EQ(test.ui.Messages().size(), 0U) << "no row selected: nothing is asked";
        TapRow(main, kList, 1);
        // The default is No, so that a hasty Enter doesn't delete. The test answers Yes explicitly
        // to get past it.
        test.ui.OnMessage(platform::kAnswerYes, [&](const platform::MessageRequest& request) {
            EXPECT_EQ(request.text, Text(packs::Text::kDeleteEntryQuestion));
            EXPECT_EQ(request.defaultAnswer, platform::kAnswerNo);
        });
        QTest::keyClick(&List(main), Qt::Key_Delete);
        EXPECT_EQ(Titles(main), QStringList{QStringLiteral("Forum")});
        EXPECT_EQ(main.currentSafe().modified, 1);
    });
}

}  // namespace

namespace {

// A language change through the chooser gives the list's headings the new pack's texts at once,
// as it does the buttons.
TEST_F(DesktopWindow, ListHeadingsFollowALanguageChangeAtOnce) {
    RunEmpty([&](app::CMainDialog& main) {
        // Kept before the change, since Text answers from the pack in use and gives the German
        // word afterwards.
        const QString englishTitle = Text(packs::Text::kTitleColumn);
        test.ui.OnDialog(res::language_chooser::kTemplate.id, [&](platform::Dialog& d) {
            ChooseItem(d, res::language_chooser::kLanguageList, QStringLiteral("Deutsch"));
            // Queued before close(), so that the answer is ready for a message that comes up while
            // the chooser closes.
            test.ui.OnMessage(platform::kAnswerNo);
            EXPECT_TRUE(d.close());
        });
        testing_support::RunMenuCommand(main, packs::Command::kLanguage);
        ASSERT_EQ(pack.languageIndex(), 1);
        const QTreeWidgetItem* headings = List(main).headerItem();
        // Shows that the heading really changed. The comparison with Text alone would also hold if
        // both had stayed English.
        EXPECT_NE(headings->text(0), englishTitle);
        EXPECT_EQ(headings->text(0), Text(packs::Text::kTitleColumn));
        EXPECT_EQ(headings->text(1), Text(packs::Text::kTypeColumn));
        EXPECT_EQ(Search(main).placeholderText(), Text(packs::Text::kSearchPlaceholder));
        EXPECT_EQ(main.ControlText(kAdd), Text(packs::Text::kAddButton));
    });
}

}  // namespace

namespace {

// The file commands' keys reach the window from its menus; the file chooser of a safe without
// a file starts in the documents folder.
TEST_F(DesktopWindow, TheFileCommandsRunFromTheirKeys) {
    RunEmpty([&](app::CMainDialog& main) {
        Activate(main);
        // std::nullopt stands for a cancelled chooser, so no file is opened and the safe still has
        // none when the save command is tried.
        test.ui.OnFileChooser(std::nullopt,
                              [&](ScriptedUi::FileMode mode, const platform::FileRequest& request) {
                                  EXPECT_EQ(mode, ScriptedUi::FileMode::kOpen);
                                  EXPECT_EQ(request.folder, documents.path());
                              });
        Keys(main, Qt::Key_O, Qt::ControlModifier);
        QCoreApplication::processEvents();
        // Nothing left in the script means that the key did open the chooser.
        EXPECT_EQ(test.ui.Remaining(), 0U) << "Ctrl+O opens";

        test.ui.OnMessage(platform::kAnswerNo);  // no password: save without one
        test.ui.OnFileChooser(std::nullopt,
                              [&](ScriptedUi::FileMode mode, const platform::FileRequest& request) {
                                  EXPECT_EQ(mode, ScriptedUi::FileMode::kSave);
                                  EXPECT_EQ(request.folder, documents.path());
                              });
        Keys(main, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCoreApplication::processEvents();
        EXPECT_EQ(test.ui.Remaining(), 0U) << "Ctrl+Shift+S saves under a name";

        Keys(main, Qt::Key_Q, Qt::ControlModifier);
        QCoreApplication::processEvents();
        EXPECT_FALSE(main.IsRunning()) << "Ctrl+Q exits";
    });
    // Here the program has ended by Ctrl+Q, unlike after the runs that leave their window open.
    EXPECT_FALSE(stillRunning);
}

// Once the safe has a file, the open chooser starts where it chooses itself, as before.
TEST_F(DesktopWindow, TheOpenChooserOfANamedSafeStartsWhereItChooses) {
    // An entry is written as its type, its values and its code. The remembered file is what the
    // window opens when it starts, so the safe has a name before the command runs.
    RememberFile(WriteSafe(QStringLiteral("named.vlt"), {{1, {u"forum"}, u""}}));
    Run(QString(), [&](app::CMainDialog& main) {
        test.ui.OnFileChooser(std::nullopt,
                              [](ScriptedUi::FileMode, const platform::FileRequest& request) {
                                  // An empty folder leaves the starting place to the chooser.
                                  EXPECT_TRUE(request.folder.isEmpty());
                              });
        testing_support::RunMenuCommand(main, packs::Command::kOpen);
    });
}

}  // namespace

namespace {

// The search works the same in every language: here in German, on a safe from a file.
TEST_F(DesktopWindow, TheSearchFindsEntriesInEveryLanguage) {
    // Set before the run, since the language is picked at the start. 1 is the index that choosing
    // Deutsch in the language chooser leads to.
    ASSERT_TRUE(test.settings.Write(QStringLiteral("locale"), 1));
    RememberFile(WriteSafe(QStringLiteral("de.vlt"), {{0, {u"Mail account", u"me"}, u""},
                                                      {5, {u"Front door", u"4711"}, u""}}));
    Run(QString(), [&](app::CMainDialog& main) {
        ASSERT_EQ(pack.languageIndex(), 1);
        ASSERT_EQ(Titles(main).size(), 2);
        QTest::keyClicks(&Search(main), QStringLiteral("mail"));
        EXPECT_EQ(Titles(main), QStringList{QStringLiteral("Mail account")});
    });
}

}  // namespace

namespace {

// After New has emptied the list, a search shows what the store holds, not the old rows.
TEST_F(DesktopWindow, ASearchAfterTheRowsWereDeletedShowsTheStore) {
    RunEmpty([&](app::CMainDialog& main) {
        Add(1, {u"Forum"});
        main.FillEntryList();
        // Empties the list on screen while the store keeps Forum. The search then has to rebuild
        // the rows from the store, since hiding and showing existing rows would find nothing.
        main.DeleteAllRows();
        QTest::keyClicks(&Search(main), QStringLiteral("for"));
        EXPECT_EQ(Titles(main), QStringList{QStringLiteral("Forum")});
    });
}

}  // namespace
