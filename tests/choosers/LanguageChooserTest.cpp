// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/settings/LanguageDialog.h"
#include "dialogs/settings/SettingsCommands.h"
#include "packs/PackNames.h"
#include "platform/DropList.h"
#include "platform/MessageBoxes.h"
#include "res/LanguageChooserTemplate.h"
#include "settings_file/Settings.h"
#include "tests/choosers/ChooserFixture.h"
#include "tests/support/ScriptedUi.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using testing_support::ChooserTest;
using testing_support::PressKey;

// Where the packs this program builds lie, and the test's own packs.
QString BuiltPack(const char* code) {
    // The built packs lie beside the test program; "us" gives vlt_lus.rcc in that folder.
    return QCoreApplication::applicationDirPath() +
           QStringLiteral("/vlt_l%1.rcc").arg(QLatin1String(code));
}
QString TestPack(const char* name) {
    // The build must define the macro as a string literal, because it is joined to the file name
    // pattern at compile time.
    return QStringLiteral(VARNHOLT_TEST_PACKS "/%1.rcc").arg(QLatin1String(name));
}

// Reads the entries in the order the list shows them, so the tests check the order as well as the
// contents.
QStringList Items(platform::Dialog& d) {
    const auto* list = d.ControlAs<platform::DropList>(res::language_chooser::kLanguageList);
    QStringList items;
    for (int i = 0; i < list->count(); ++i) {
        items << list->itemText(i);
    }
    return items;
}

// The language chooser in a program folder of its own, which each test fills with pack files.
class LanguageChooser : public ChooserTest {
  protected:
    // The order matters: the base class loads the language pack, which is looked for in the
    // program's folder, so that folder must be set and hold the English pack first.
    void SetUp() override {
        // No such program file is created; only the folder it names is used here.
        test.process.programFile = programFolder.path() + QStringLiteral("/varnholt");
        Put(BuiltPack("us"), QStringLiteral("vlt_lus.rcc"));
        ChooserTest::SetUp();
    }

    // Puts a pack file into the program folder under that name.
    void Put(const QString& source, const QString& name) const {
        // QFile::copy doesn't overwrite, so a test can put only one file under each name. A failed
        // ASSERT ends this helper, not the test that called it.
        ASSERT_TRUE(QFile::copy(source, programFolder.path() + u'/' + name))
            << source.toStdString();
    }

    int RunChooser() { return dialogs::settings::RunLanguageCommand(Context(), mainWindow); }

    // Each test gets a new folder, which is removed with the fixture, so packs from one test can't
    // appear in another's list.
    QTemporaryDir programFolder;
};

// Each file fails for another reason: a pack of an unknown language, a file without the pack mark,
// a language code in capitals, a wrong ending, and a folder with a fitting name. Two names differ
// only in case, so the file system must tell them apart.
TEST_F(LanguageChooser, ListsOnlyFilesThatArePacksOfAKnownLanguage) {
    Put(TestPack("fr"), QStringLiteral("vlt_lfr.rcc"));
    Put(TestPack("nomark"), QStringLiteral("vlt_lde.rcc"));
    Put(BuiltPack("de"), QStringLiteral("vlt_lDE.rcc"));
    Put(BuiltPack("de"), QStringLiteral("vlt_lde.rcc.old"));
    ASSERT_TRUE(QDir(programFolder.path()).mkdir(QStringLiteral("vlt_lit.rcc")));
    test.ui.OnDialog(res::language_chooser::kTemplate.id, [&](platform::Dialog& d) {
        EXPECT_EQ(Items(d), QStringList{QStringLiteral("English")});
        EXPECT_EQ(
            d.ControlAs<platform::DropList>(res::language_chooser::kLanguageList)->currentIndex(),
            0);
        // Only the file without the pack mark costs a beep; the unknown language is silent.
        EXPECT_EQ(test.process.beeps, 1);
        // The hint gets its text although it stays hidden, so visibility and text are checked
        // apart.
        EXPECT_FALSE(d.Control(res::language_chooser::kHint)->isVisible());
        EXPECT_EQ(d.ControlText(res::language_chooser::kHint),
                  pack.PackText(packs::Text::kLanguageHint));
        // Ending the dialog directly skips the question that Done asks, which is why no message
        // box is scripted here.
        d.EndDialog(1);
    });
    EXPECT_EQ(RunChooser(), 1);
}

TEST_F(LanguageChooser, APackWithoutItsLanguageNameIsListedUnderItsCode) {
    Put(TestPack("noname"), QStringLiteral("vlt_lde.rcc"));
    test.ui.OnDialog(res::language_chooser::kTemplate.id, [&](platform::Dialog& d) {
        // A missing name is no reason to leave the pack out or to beep; the code from the file
        // name stands in for it.
        EXPECT_EQ(Items(d), (QStringList{QStringLiteral("de"), QStringLiteral("English")}));
        // English is the second entry here, so this shows that the chooser selects the language in
        // force and not simply the first entry.
        EXPECT_EQ(
            d.ControlAs<platform::DropList>(res::language_chooser::kLanguageList)->currentText(),
            QStringLiteral("English"));
        EXPECT_EQ(test.process.beeps, 0);
        d.EndDialog(1);
    });
    EXPECT_EQ(RunChooser(), 1);
}

TEST_F(LanguageChooser, PickingAPackSwitchesAtOnceAndDoneWithNoKeepsRunningAndStoresIt) {
    Put(BuiltPack("de"), QStringLiteral("vlt_lde.rcc"));
    test.ui.OnDialog(res::language_chooser::kTemplate.id, [&](platform::Dialog& d) {
        EXPECT_EQ(Items(d), (QStringList{QStringLiteral("Deutsch"), QStringLiteral("English")}));
        EXPECT_EQ(test.inputPanel.hides, 1) << "the chooser opens with the input panel down";
        // Calls made before this point are dropped, so the comparison below sees only what picking
        // the language causes.
        mainWindow.calls.clear();
        testing_support::ChooseItem(d, res::language_chooser::kLanguageList,
                                    QStringLiteral("Deutsch"));
        // The language index is not the place in the list: Deutsch stands first there, but its
        // index is 1.
        EXPECT_EQ(pack.languageIndex(), 1);
        EXPECT_EQ(pack.PackText(packs::Text::kLanguageName), QStringLiteral("Deutsch"));
        EXPECT_EQ(d.ControlText(res::language_chooser::kHint),
                  pack.PackText(packs::Text::kLanguageHint))
            << "the chooser's own texts follow";
        // The main window's menu and lists follow at once, while ApplyTexts is missing here and
        // comes only with Done.
        EXPECT_EQ(mainWindow.calls,
                  (QStringList{QStringLiteral("RebuildMenuBar"), QStringLiteral("FillTypeBox"),
                               QStringLiteral("FillEntryList")}));
        EXPECT_EQ(test.settings.Read(QStringLiteral("locale")), std::nullopt)
            << "only Done stores the language";
        // Escape does nothing: there is no Cancel.
        PressKey(d, Qt::Key_Escape);
        ASSERT_TRUE(d.IsRunning());
        // Emptied again so that the list checked after the chooser has closed holds only the calls
        // that Done makes.
        mainWindow.calls.clear();
        // The answer must be scripted before close(), as the question comes up while the dialog is
        // closing. Its text is already German because the pack was switched when the item was
        // picked.
        test.ui.OnMessage(platform::kAnswerNo, [&](const platform::MessageRequest& request) {
            EXPECT_EQ(request.text, pack.PackText(packs::Text::kQuitAfterLanguageQuestion));
            EXPECT_TRUE(request.text.startsWith(QStringLiteral("Die Sprache")));
            EXPECT_EQ(request.owner, &d);
            EXPECT_EQ(request.icon, platform::MessageIcon::kQuestion);
            EXPECT_EQ(request.buttons, platform::MessageButtons::kYesNo);
        });
        // Done is the window's close button.
        EXPECT_TRUE(d.close());
    });
    EXPECT_EQ(RunChooser(), 1);
    EXPECT_EQ(test.process.quit, std::nullopt);
    // Done repeats the three calls of the pick and adds ApplyTexts.
    EXPECT_EQ(mainWindow.calls,
              (QStringList{QStringLiteral("RebuildMenuBar"), QStringLiteral("FillTypeBox"),
                           QStringLiteral("FillEntryList"), QStringLiteral("ApplyTexts")}));
    EXPECT_EQ(settings_file::ReadLanguageSetting(test.settings), 1);
    EXPECT_EQ(pack.languageIndex(), 1) << "the program keeps running in German";
}

TEST_F(LanguageChooser, DoneAndYesOffersTheChangesForSavingThenQuitsTheProgram) {
    // Both rounds answer Yes to quitting. They differ in whether the main window lets the program
    // go: false means the caller must stop, so the chooser returns the plain OK result.
    for (const bool saved : {true, false}) {
        // The test's process record outlives a round, so the quit code of the first round would
        // otherwise be taken for one from the second.
        test.process.quit.reset();
        mainWindow.saveAnswer = saved;
        test.ui.OnDialog(res::language_chooser::kTemplate.id, [&](platform::Dialog& d) {
            mainWindow.calls.clear();
            test.ui.OnMessage(platform::kAnswerYes);
            PressKey(d, Qt::Key_Return);
        });
        EXPECT_EQ(RunChooser(), saved ? dialogs::settings::kQuitResult : platform::kDialogOk);
        // Only the last call counts here, since Done updates the main window before it asks about
        // saving. The arguments are the numbers of the two questions, not their texts.
        EXPECT_EQ(mainWindow.calls.last(),
                  QStringLiteral("AskToSaveChanges %1 %2")
                      .arg(packs::Number(packs::Text::kSaveNewSafeQuestion))
                      .arg(packs::Number(packs::Text::kSaveNamedSafeQuestion)));
        EXPECT_EQ(test.process.quit,
                  saved ? std::optional<int>(dialogs::settings::kQuitResult) : std::nullopt);
        // The language is stored in both rounds, even when the quit is called off.
        EXPECT_EQ(settings_file::ReadLanguageSetting(test.settings), 0);
    }
    // With no pack file found the list is empty, yet Done stores the language in force before
    // loading the pack fails and ends the program.
    settings_file::WriteLanguageSetting(test.settings, 1);
    ASSERT_TRUE(QFile::remove(programFolder.path() + QStringLiteral("/vlt_lus.rcc")));
    test.ui.OnDialog(res::language_chooser::kTemplate.id, [&](platform::Dialog& d) {
        EXPECT_TRUE(Items(d).isEmpty());
        // Two message boxes need an answer this time, against one in each round above.
        test.ui.OnMessage(platform::kAnswerOk);
        test.ui.OnMessage(platform::kAnswerNo);
        PressKey(d, Qt::Key_Return);
    });
    EXPECT_EQ(RunChooser(), 1);
    EXPECT_EQ(settings_file::ReadLanguageSetting(test.settings), 0);
    // The test's process only records the end of the program, which is why RunChooser still
    // returns and can be checked.
    EXPECT_TRUE(test.process.terminated.has_value()) << "no pack can be loaded at all";
}

TEST_F(LanguageChooser, PaintsItsOwnDarkGreyBackground) {
    // Red as the program's background makes sure that grey can only come from the chooser itself.
    appSettings.SetBackgroundColor(0x000000FF);
    test.ui.OnDialog(res::language_chooser::kTemplate.id, [](platform::Dialog& d) {
        const QImage look = d.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The points lie one pixel inside two opposite corners, clear of the outermost edge.
        for (const QPoint at : {QPoint(1, 1), QPoint(look.width() - 2, look.height() - 2)}) {
            EXPECT_EQ(look.pixelColor(at), QColor(64, 64, 64)) << at.x() << "," << at.y();
        }
        d.EndDialog(1);
    });
    EXPECT_EQ(RunChooser(), 1);
}

}  // namespace
