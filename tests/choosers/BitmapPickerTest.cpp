// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/background/BackgroundCommands.h"
#include "dialogs/background/CBitmapPickerDialog.h"
#include "packs/PackNames.h"
#include "platform/DropList.h"
#include "platform/ReportList.h"
#include "res/BitmapPickerTemplate.h"
#include "tests/choosers/AsOtherUser.h"
#include "tests/choosers/ChooserFixture.h"
#include "tests/support/ScriptedUi.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace {

using testing_support::ChooserTest;
using testing_support::Press;
using testing_support::PressKey;

// These control numbers must match the picker's template, as the helpers below find the list and
// the path box by them.
constexpr int kList = 1015;
constexpr int kPathBox = 1026;

// The names the list shows, in order.
QStringList Rows(platform::Dialog& d) {
    // The names are in column 0. The pointer is used unchecked, so these helpers suit only dialogs
    // that have this list.
    const auto* list = d.ControlAs<platform::ReportList>(kList);
    QStringList rows;
    for (int row = 0; row < list->RowCount(); ++row) {
        rows << list->Cell(row, 0);
    }
    return rows;
}

// The path box's entries, in order.
QStringList PathEntries(platform::Dialog& d) {
    const auto* box = d.ControlAs<platform::DropList>(kPathBox);
    QStringList entries;
    for (int i = 0; i < box->count(); ++i) {
        entries << box->itemText(i);
    }
    return entries;
}

// The path box's current entry tells which folder is shown; its other entries are folders visited
// before.
QString ShownFolder(platform::Dialog& d) {
    return d.ControlAs<platform::DropList>(kPathBox)->currentText();
}

// Taps the list row with that name, the nth such row from the top.
void TapName(platform::Dialog& d, const QString& name, int nth = 0) {
    const QStringList rows = Rows(d);
    int row = -1;
    for (int i = 0, seen = 0; i < rows.size(); ++i) {
        // The counter moves only on a row whose name matches, because && skips seen++ otherwise.
        // With "a.bmp.d" at rows 2 and 7, nth 0 gives row 2 and nth 1 gives row 7.
        if (rows.at(i) == name && seen++ == nth) {
            row = i;
            break;
        }
    }
    // If there is no such row, the helper stops here and taps nothing.
    ASSERT_GE(row, 0) << "no row " << name.toStdString();
    testing_support::TapRow(d, kList, row);
}

// A picture whose pixels tell where in it they lie.
QImage Pattern() {
    // The sides 5 and 3 differ, so swapped axes would show. Red grows by 40 per column up to 160
    // and green by 80 per row up to 160, so no two pixels are alike: the one at (2, 1) is (80, 80,
    // 200).
    QImage image(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.setPixel(x, y, qRgb(40 * x, 80 * y, 200));
        }
    }
    return image;
}

// The picture chooser over a data folder that each test fills with folders and files.
class PictureChooser : public ChooserTest {
  protected:
    [[nodiscard]] QString Path(const QString& name) const {
        return dataFolder.path() + u'/' + name;
    }
    // mkpath also creates missing parents and succeeds for a folder that already exists.
    void Folder(const QString& name) const { ASSERT_TRUE(QDir().mkpath(Path(name))); }
    // The file stays empty, which is enough for the listing, as that goes by name. It must lie in
    // a folder that exists already.
    void File(const QString& name) const {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    void Picture(const QString& name) const { ASSERT_TRUE(Pattern().save(Path(name), "BMP")); }

    // Runs the command with the step and returns what the main window was asked.
    QStringList RunCommand(const std::function<void(platform::Dialog&)>& step) {
        // The step has to be registered before the command, which opens the dialog and returns
        // when it is over. Clearing the calls keeps those of an earlier run out of the result.
        test.ui.OnDialog(res::bitmap_picker::kTemplate.id, step);
        mainWindow.calls.clear();
        dialogs::background::RunBackgroundPictureCommand(Context(), mainWindow);
        return mainWindow.calls;
    }

    // The main window is repainted only after a choice, while the list is refreshed in either
    // case. A comparison with these lists also checks the order.
    const QStringList kChosen{QStringLiteral("RepaintAll"), QStringLiteral("RefreshList")};
    const QStringList kNothingChosen{QStringLiteral("RefreshList")};
};

// Left out are the hidden folder, the link to a folder, the hidden ".bmp", "c.BMP" for its letter
// case and "n.txt". "x.bmp.old" is listed because ".bmp" may stand anywhere in the name, which is
// also why the folder "a.bmp.d" appears twice, once among the folders and once among the pictures.
// Capitals sort before small letters, since "Z" is 0x5A and "a" is 0x61.
TEST_F(PictureChooser, ListsPlainFoldersThenPicturesEachInCodeUnitOrder) {
    for (const char* name : {"beta", "alpha", "Alpha", "Zed", "a.bmp.d", ".hidden"}) {
        Folder(QString::fromLatin1(name));
    }
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("beta")), Path(QStringLiteral("linked"))));
    for (const char* name : {"b.bmp", "Z.bmp", "a.bmp", "x.bmp.old", ".bmp", "c.BMP", "n.txt"}) {
        File(QString::fromLatin1(name));
    }
    test.ui.OnDialog(res::bitmap_picker::kTemplate.id, [&](platform::Dialog& d) {
        EXPECT_EQ(d.windowTitle(), pack.PackText(packs::Text::kBackgroundPictureTitle));
        auto* list = d.ControlAs<platform::ReportList>(kList);
        EXPECT_EQ(list->headerItem()->text(0), pack.PackText(packs::Text::kPictureListHeading));
        EXPECT_EQ(list->columnWidth(0), list->contentsRect().width()) << "one column across";
        EXPECT_EQ(PathEntries(d), QStringList{dataFolder.path()});
        EXPECT_EQ(ShownFolder(d), dataFolder.path());
        EXPECT_EQ(Rows(d), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Zed"),
                                        QStringLiteral("a.bmp.d"), QStringLiteral("alpha"),
                                        QStringLiteral("beta"), QStringLiteral("Z.bmp"),
                                        QStringLiteral("a.bmp"), QStringLiteral("a.bmp.d"),
                                        QStringLiteral("b.bmp"), QStringLiteral("x.bmp.old")}));
        EXPECT_FALSE(list->topLevelItem(0)->icon(0).isNull());
        // Control 1027 cancels the dialog, which makes DoModal return 2.
        Press(d, 1027);
    });
    EXPECT_EQ(dialogs::background::CBitmapPickerDialog(Context()).DoModal(), 2);
}

TEST_F(PictureChooser, AFolderTheUserMayNotWriteIsNotListed) {
    // Permission bits do not bind root, so the check would fail there. The child process runs this
    // same test under another user, skips this branch and does the real work below.
    if (::geteuid() == 0) {
        // Root may write to every folder.
        EXPECT_TRUE(testing_support::RunCurrentTestAsOtherUser());
        return;
    }
    Folder(QStringLiteral("locked"));
    Folder(QStringLiteral("open"));
    // Mode 0555 keeps the folder readable and takes only the right to write, so nothing else can
    // explain its absence from the list.
    ASSERT_EQ(::chmod(QFile::encodeName(Path(QStringLiteral("locked"))).constData(), 0555), 0);
    test.ui.OnDialog(res::bitmap_picker::kTemplate.id, [](platform::Dialog& d) {
        EXPECT_EQ(Rows(d), QStringList{QStringLiteral("open")});
        Press(d, 1027);
    });
    EXPECT_EQ(dialogs::background::CBitmapPickerDialog(Context()).DoModal(), 2);
}

// Two folders that differ only in letter case make a careless comparison visible: it would select
// the wrong entry or fail to add the second one. This needs a file system that tells the two names
// apart.
TEST_F(PictureChooser, RevisitingAFolderSelectsItsOwnEntryComparedWithLetterCase) {
    Folder(QStringLiteral("Pics"));
    Folder(QStringLiteral("pics"));
    File(QStringLiteral("Pics/upper.bmp"));
    File(QStringLiteral("pics/lower.bmp"));
    const QString upper = Path(QStringLiteral("Pics"));
    const QString lower = Path(QStringLiteral("pics"));
    test.ui.OnDialog(res::bitmap_picker::kTemplate.id, [&](platform::Dialog& d) {
        TapName(d, QStringLiteral("Pics"));
        EXPECT_EQ(ShownFolder(d), upper);
        EXPECT_EQ(Rows(d), QStringList{QStringLiteral("upper.bmp")});
        // Control 1025 goes up one folder.
        Press(d, 1025);
        EXPECT_EQ(ShownFolder(d), dataFolder.path());
        TapName(d, QStringLiteral("pics"));
        EXPECT_EQ(ShownFolder(d), lower);
        EXPECT_EQ(Rows(d), QStringList{QStringLiteral("lower.bmp")});
        Press(d, 1025);
        TapName(d, QStringLiteral("Pics"));
        // After three visits the box still has three entries, as coming back to "Pics" selects its
        // old entry instead of adding another. The entries stay in the order of the first visits.
        EXPECT_EQ(PathEntries(d), (QStringList{dataFolder.path(), upper, lower}));
        EXPECT_EQ(ShownFolder(d), upper);
        // Choosing an entry of the path box shows that folder.
        testing_support::ChooseItem(d, kPathBox, lower);
        EXPECT_EQ(Rows(d), QStringList{QStringLiteral("lower.bmp")});
        Press(d, 1027);
    });
    EXPECT_EQ(dialogs::background::CBitmapPickerDialog(Context()).DoModal(), 2);
}

TEST_F(PictureChooser, AFolderNamedLikeAPictureOpensFromEitherOfItsRows) {
    Folder(QStringLiteral("a.bmp.d"));
    File(QStringLiteral("a.bmp.d/inside.bmp"));
    // The folder has a row among the folders and another among the pictures. A fresh dialog is
    // used for each, and both must open the folder instead of choosing it as a picture.
    for (const int nth : {0, 1}) {
        test.ui.OnDialog(res::bitmap_picker::kTemplate.id, [&](platform::Dialog& d) {
            TapName(d, QStringLiteral("a.bmp.d"), nth);
            EXPECT_EQ(ShownFolder(d), Path(QStringLiteral("a.bmp.d")));
            EXPECT_EQ(Rows(d), QStringList{QStringLiteral("inside.bmp")});
            Press(d, 1027);
        });
        EXPECT_EQ(dialogs::background::CBitmapPickerDialog(Context()).DoModal(), 2);
    }
}

TEST_F(PictureChooser, UpFromTheRootStaysAtTheRoot) {
    test.ui.OnDialog(res::bitmap_picker::kTemplate.id, [&](platform::Dialog& d) {
        // The number of slashes is the number of steps up to the root: "/tmp/abc" has two, and two
        // presses lead through "/tmp" to "/".
        const int depth = static_cast<int>(dataFolder.path().count(u'/'));
        for (int i = 0; i < depth; ++i) {
            Press(d, 1025);
        }
        ASSERT_EQ(ShownFolder(d), QStringLiteral("/"));
        const QStringList entries = PathEntries(d);
        // The box holds the starting folder and one entry for each step up. The further press at
        // the root must add none.
        EXPECT_EQ(entries.size(), depth + 1);
        Press(d, 1025);
        EXPECT_EQ(ShownFolder(d), QStringLiteral("/"));
        EXPECT_EQ(PathEntries(d), entries);
        Press(d, 1027);
    });
    EXPECT_EQ(dialogs::background::CBitmapPickerDialog(Context()).DoModal(), 2);
}

// The choice has to reach three places: the record, the store and the look of a dialog opened
// afterwards.
TEST_F(PictureChooser, AChosenPictureIsStoredAndTheNextDialogsBackground) {
    Picture(QStringLiteral("tile.bmp"));
    const QStringList calls =
        RunCommand([](platform::Dialog& d) { TapName(d, QStringLiteral("tile.bmp")); });
    EXPECT_EQ(calls, kChosen);
    EXPECT_EQ(appSettings.picturePath(), Path(QStringLiteral("tile.bmp")));
    EXPECT_EQ(Stored(QStringLiteral("Bitmap")), Path(QStringLiteral("tile.bmp")));
    const QImage next = NextDialog();
    const QImage tile = Pattern();
    for (int y = 0; y < next.height(); ++y) {
        for (int x = 0; x < next.width(); ++x) {
            // The picture is tiled from the upper left corner without scaling, so the pixel at (7,
            // 4) must equal the tile's pixel at (2, 1). ASSERT stops at the first difference
            // instead of reporting every pixel.
            ASSERT_EQ(next.pixel(x, y), tile.pixel(x % 5, y % 3)) << x << "," << y;
        }
    }
}

TEST_F(PictureChooser, ClearAndEnterGiveTheColourAndCancelChangesNothing) {
    Picture(QStringLiteral("tile.bmp"));
    struct Case {
        const char* name;
        std::function<void(platform::Dialog&)> step;
        bool chosen;
    };
    const Case cases[] = {
        {"clear", [](platform::Dialog& d) { Press(d, 1033); }, true},
        {"enter", [](platform::Dialog& d) { PressKey(d, Qt::Key_Return); }, true},
        {"cancel", [](platform::Dialog& d) { Press(d, 1027); }, false},
        {"escape", [](platform::Dialog& d) { PressKey(d, Qt::Key_Escape); }, false},
        {"close", [](platform::Dialog& d) { EXPECT_TRUE(d.close()); }, false},
    };
    constexpr std::uint32_t kColour = 0x00336699;
    for (const Case& c : cases) {
        // The state is built anew for each row, because a row that clears the picture would spoil
        // the next one. The colour comes first, since setting it drops the picture, and the write
        // makes the store agree with the record before the command runs.
        appSettings.SetBackgroundColor(kColour);
        appSettings.SetBackgroundPicture(Path(QStringLiteral("tile.bmp")));
        appSettings.WriteSettings();
        EXPECT_EQ(RunCommand(c.step), c.chosen ? kChosen : kNothingChosen) << c.name;
        // A choice without a picture is stored as a star; the ways of leaving without a choice
        // keep the old path in both record and store.
        const QString expected = c.chosen ? QStringLiteral("*") : Path(QStringLiteral("tile.bmp"));
        EXPECT_EQ(appSettings.picturePath(), expected) << c.name;
        EXPECT_EQ(Stored(QStringLiteral("Bitmap")), expected) << c.name;
        EXPECT_EQ(appSettings.GetBackgroundColor(), kColour) << c.name << ": the colour stays";
        EXPECT_EQ(Stored(QStringLiteral("Color")), QString::number(kColour)) << c.name;
    }
}

TEST_F(PictureChooser, ClearReturnsAStarEnterNothingAndAVanishedEntryItsPath) {
    Folder(QStringLiteral("gone"));
    // The three steps are queued for the same template and used in that order, one by each DoModal
    // call below.
    test.ui.OnDialog(res::bitmap_picker::kTemplate.id, [](platform::Dialog& d) { Press(d, 1033); });
    test.ui.OnDialog(res::bitmap_picker::kTemplate.id,
                     [](platform::Dialog& d) { PressKey(d, Qt::Key_Return); });
    // A folder removed between the listing and the tap is taken as a file.
    test.ui.OnDialog(res::bitmap_picker::kTemplate.id, [this](platform::Dialog& d) {
        // The folder is removed inside the step, when the list has already been filled, so its row
        // is still there to tap.
        ASSERT_TRUE(QDir().rmdir(Path(QStringLiteral("gone"))));
        TapName(d, QStringLiteral("gone"));
    });
    dialogs::background::CBitmapPickerDialog cleared(Context());
    EXPECT_EQ(cleared.DoModal(), 1);
    EXPECT_EQ(cleared.chosenPath(), QStringLiteral("*"));
    dialogs::background::CBitmapPickerDialog entered(Context());
    EXPECT_EQ(entered.DoModal(), 1);
    // Enter ends the dialog with 1 but leaves the path empty, unlike the clear button's star. When
    // run through the command, both end with the colour and a stored star.
    EXPECT_EQ(entered.chosenPath(), QString());
    dialogs::background::CBitmapPickerDialog vanished(Context());
    EXPECT_EQ(vanished.DoModal(), 1);
    EXPECT_EQ(vanished.chosenPath(), Path(QStringLiteral("gone")));
}

// A named pipe with a picture's name is listed like any other entry, but choosing it neither
// blocks nor gives a picture.
TEST_F(PictureChooser, ANamedPipeIsChosenWithoutWaitingAndGivesTheColour) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path(QStringLiteral("pipe.bmp"))).constData(), 0600), 0);
    // The second pipe lacks ".bmp" in its name and must not show up, so the name decides what is
    // listed, even for pipes.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path(QStringLiteral("pipe"))).constData(), 0600), 0);
    const QStringList calls = RunCommand([](platform::Dialog& d) {
        EXPECT_EQ(Rows(d), QStringList{QStringLiteral("pipe.bmp")});
        TapName(d, QStringLiteral("pipe.bmp"));
    });
    // To the main window this counts as a choice like any other, so it is repainted although no
    // picture could be loaded.
    EXPECT_EQ(calls, kChosen);
    EXPECT_EQ(appSettings.GetBackgroundPicture(), nullptr);
    EXPECT_EQ(appSettings.picturePath(), QStringLiteral("*"));
}

}  // namespace
