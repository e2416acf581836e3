// SPDX-License-Identifier: GPL-3.0-or-later
#include "packs/PackNames.h"
#include "platform/Dialog.h"
#include "platform/StandardControls.h"
#include "settings/LanguagePack.h"
#include "tests/support/FakePackLoader.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TestPlatform.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using testing::ElementsAre;
using testing_support::FakePackLoader;
using testing_support::TestPlatform;

// A dialog that records the commands it receives.
class RecordingDialog final : public platform::Dialog {
  public:
    // Binds every given command to a handler that notes its number. The number is captured by
    // value because the loop variable is gone by the time a command arrives.
    RecordingDialog(const platform::Services& services, const platform::DialogTemplate& t,
                    const std::set<int>& commands)
        : platform::Dialog(services, t) {
        for (int command : commands) {
            BindCommand(command, [this, command] { received.insert(command); });
        }
    }
    // Binds a command to a handler of the test's own.
    void Bind(int command, std::function<void()> handler) {
        BindCommand(command, std::move(handler));
    }
    // A multiset keeps repeats, so a command sent twice differs from one sent once.
    std::multiset<int> received;
};

// Swaps the real pack files for a fake loader, whose present files and texts each test sets before
// loading. The loader also notes every path it was asked for.
class LanguagePackWithFakeFiles : public testing::Test {
  protected:
    // Only the folder of this path matters: packs are looked for in /opt/vlt first and then in
    // /opt/share/varnholt.
    LanguagePackWithFakeFiles() { test.process.programFile = QStringLiteral("/opt/vlt/varnholt"); }

    platform::Services services() {
        platform::Services s = test.services();
        // Passes on the platform's services with the fake loader in the place of its pack loader.
        // The arguments go by position, so their order must follow the declaration of Services.
        return platform::Services{s.modal, s.messages,   s.files,  s.settings,
                                  loader,  s.inputPanel, s.process};
    }

    TestPlatform test;
    FakePackLoader loader;
};

TEST_F(LanguagePackWithFakeFiles, GivesPresentTextsMissingOnesEmptyAndCutsLongOnes) {
    loader.present = {QStringLiteral("/opt/vlt/vlt_lus.rcc")};
    // The limit is 2047 characters: the text of 3000 is cut down to it, and the one of exactly
    // 2047 must come back whole.
    loader.texts = {{34050, QStringLiteral("Varnholt")},
                    {34051, QString(3000, u'x')},
                    {34052, QString(2047, u'y')}};
    settings::LanguagePack pack(services());
    EXPECT_EQ(pack.PackText(packs::Text::kProgramName), QString()) << "nothing is loaded yet";
    ASSERT_TRUE(pack.LoadLanguagePack());
    EXPECT_EQ(pack.PackText(packs::Text::kProgramName), QStringLiteral("Varnholt"));
    // A number that the pack does not hold gives an empty text and no error.
    EXPECT_EQ(pack.PackText(34999), QString());
    EXPECT_EQ(pack.PackText(34051), QString(2047, u'x'));
    EXPECT_EQ(pack.PackText(packs::Text::kAllTypes), QString(2047, u'y'));
}

TEST_F(LanguagePackWithFakeFiles, EachLookupIsAValueOfItsOwn) {
    loader.present = {QStringLiteral("/opt/vlt/vlt_lus.rcc")};
    loader.texts = {{34057, QStringLiteral("Title")}, {34059, QStringLiteral("Message")}};
    settings::LanguagePack pack(services());
    ASSERT_TRUE(pack.LoadLanguagePack());
    // Both results are held at the same time. If lookups shared one buffer, the second would turn
    // the title into "Message".
    const QString title = pack.PackText(packs::Text::kSafeFileTitle);
    const QString message = pack.PackText(packs::Text::kNoSafeOpened);
    EXPECT_EQ(title, QStringLiteral("Title"));
    EXPECT_EQ(message, QStringLiteral("Message"));
}

TEST_F(LanguagePackWithFakeFiles, SubstitutesArgumentsIntoItsMarkers) {
    loader.present = {QStringLiteral("/opt/vlt/vlt_lus.rcc")};
    loader.texts = {{34056, QStringLiteral("Password for %s:")}};
    settings::LanguagePack pack(services());
    ASSERT_TRUE(pack.LoadLanguagePack());
    // The argument contains a marker itself. It must be inserted as it is and not be replaced
    // again, so its %s is still there in the result.
    EXPECT_EQ(pack.PackText(packs::Text::kEnterPasswordFor, {QStringLiteral("%s.vlt")}),
              QStringLiteral("Password for %s.vlt:"));
}

TEST_F(LanguagePackWithFakeFiles, LoadsTheStoredLanguageOrFallsBackToUs) {
    // The attempts are the exact paths in the order tried, and indexAfter is the language the pack
    // reports once loading is done.
    struct Case {
        int languageIndex;
        std::set<QString> present;
        std::vector<QString> attempts;
        int indexAfter;
    };
    const QString us = QStringLiteral("/opt/vlt/vlt_lus.rcc");
    const QString de = QStringLiteral("/opt/vlt/vlt_lde.rcc");
    // An installation keeps its packs in the data folder, which is tried after the one beside.
    const QString installedUs = QStringLiteral("/opt/share/varnholt/vlt_lus.rcc");
    const QString installedDe = QStringLiteral("/opt/share/varnholt/vlt_lde.rcc");
    // With index 1 and only the us pack present, the de pack is tried in both folders before the
    // us pack, and the index drops to 0. Indexes 5 and -1 are out of range and go straight to us,
    // without a try at another language. In the last case neither pack is beside the program, so
    // the second folder supplies de.
    const Case cases[] = {
        {1, {us, de}, {de}, 1},
        {0, {us, de}, {us}, 0},
        {1, {us}, {de, installedDe, us}, 0},
        {5, {us, de}, {us}, 0},
        {-1, {us, de}, {us}, 0},
        {1, {installedUs, installedDe}, {de, installedDe}, 1},
    };
    for (const Case& c : cases) {
        loader.present = c.present;
        // The loader is shared by all cases, so the paths of the previous case have to be cleared.
        // The pack itself is new each time.
        loader.attempts.clear();
        settings::LanguagePack pack(services());
        pack.SetLanguageIndex(c.languageIndex);
        EXPECT_TRUE(pack.LoadLanguagePack()) << c.languageIndex;
        EXPECT_EQ(loader.attempts, c.attempts) << c.languageIndex;
        EXPECT_EQ(pack.languageIndex(), c.indexAfter) << c.languageIndex;
    }
    // Falling back to us is a normal outcome and must never end the program.
    EXPECT_FALSE(test.process.terminated.has_value());
}

TEST_F(LanguagePackWithFakeFiles, WithoutUsItSaysSoAndEndsWithStatus255) {
    loader.present = {QStringLiteral("/opt/vlt/vlt_lde.rcc")};
    // The expected message is scripted before loading, because it appears inside LoadLanguagePack.
    test.ui.OnMessage(platform::kAnswerOk, [](const platform::MessageRequest& request) {
        EXPECT_EQ(request.text, QStringLiteral("LangPack dll loading error"));
        EXPECT_EQ(request.owner, nullptr);
        EXPECT_EQ(request.buttons, platform::MessageButtons::kOk);
    });
    settings::LanguagePack pack(services());
    pack.SetLanguageIndex(0);
    EXPECT_FALSE(pack.LoadLanguagePack());
    // The test's process service only notes the status. That is why loading returns false here and
    // the test can carry on.
    EXPECT_EQ(test.process.terminated, 255);
    const QString us = QStringLiteral("/opt/vlt/vlt_lus.rcc");
    const QString installedUs = QStringLiteral("/opt/share/varnholt/vlt_lus.rcc");
    // The us pack is searched twice in both folders, first as the chosen language and then as the
    // fallback, even though the two are the same.
    EXPECT_THAT(loader.attempts, ElementsAre(us, installedUs, us, installedUs))
        << "the de pack is never tried for index 0";
}

TEST_F(LanguagePackWithFakeFiles, AProgramPathWithoutAFolderLoadsNothingAndSaysNothing) {
    // An empty path names no folder to search, so loading returns false without a single attempt.
    // Unlike a us pack that cannot be found, this neither shows a message nor ends the program.
    test.process.programFile = QString();
    settings::LanguagePack pack(services());
    EXPECT_FALSE(pack.LoadLanguagePack());
    EXPECT_TRUE(loader.attempts.empty());
    EXPECT_FALSE(test.process.terminated.has_value());
    EXPECT_EQ(pack.PackText(packs::Text::kProgramName), QString());
}

// The packs built beside the test binary.
TEST(LanguagePackFiles, BothBuiltPacksLoadWithTheirOwnTexts) {
    TestPlatform test;
    settings::LanguagePack pack(test.services());
    // German is loaded first and English second into the same object, so the English name below
    // also shows that a later load replaces the earlier texts.
    pack.SetLanguageIndex(1);
    ASSERT_TRUE(pack.LoadLanguagePack());
    EXPECT_EQ(pack.PackText(packs::Text::kLanguageName), QStringLiteral("Deutsch"));
    EXPECT_FALSE(pack.PackText(packs::Text::kPackMark).isEmpty());
    pack.SetLanguageIndex(0);
    ASSERT_TRUE(pack.LoadLanguagePack());
    EXPECT_EQ(pack.PackText(packs::Text::kLanguageName), QStringLiteral("English"));
    EXPECT_FALSE(pack.PackPicture(158).isNull());
    EXPECT_FALSE(test.pack.MenuBar().empty());
}

// Puts the program file into the test's own folder, with only that built pack beside it.
void ProgramWithOnlyPack(TestPlatform& test, const QString& packFile) {
    // A failed assertion leaves only this helper, and the calling test goes on. The pack is copied
    // from the folder of the test binary.
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + u'/' + packFile,
                            test.folder() + u'/' + packFile));
    // No program is created there; the path only tells the pack where to look.
    test.process.programFile = test.folder() + QStringLiteral("/varnholt");
}

TEST(LanguagePackFiles, OnlyTheGermanPackBesideTheProgramIsFatal) {
    TestPlatform test;
    ProgramWithOnlyPack(test, QStringLiteral("vlt_lde.rcc"));
    // Answers the message about the failed load with OK.
    test.ui.OnMessage(platform::kAnswerOk);
    settings::LanguagePack pack(test.services());
    pack.SetLanguageIndex(0);
    EXPECT_FALSE(pack.LoadLanguagePack());
    EXPECT_EQ(test.process.terminated, 255);
}

TEST(LanguagePackFiles, AGermanSettingWithoutTheGermanPackFallsBackQuietly) {
    TestPlatform test;
    ProgramWithOnlyPack(test, QStringLiteral("vlt_lus.rcc"));
    settings::LanguagePack pack(test.services());
    pack.SetLanguageIndex(1);
    EXPECT_TRUE(pack.LoadLanguagePack());
    // The stored choice is corrected along with the texts, so the index always names the language
    // in use.
    EXPECT_EQ(pack.languageIndex(), 0);
    EXPECT_EQ(pack.PackText(packs::Text::kLanguageName), QStringLiteral("English"));
    // Nothing was scripted and nothing was shown: the user is not told about the fallback.
    EXPECT_TRUE(test.ui.Messages().empty());
}

// The texts come from the template: its title first, then each control that names a text or a
// pack picture; controls without one keep their template text.
TEST(ApplyDialogTexts, GivesTheTemplatesTitleControlTextsAndPackPicture) {
    // The four controls cover the cases: 2 has both a template text and a pack text, 1 has only
    // its template text, 34001 has only a pack text, and 34003 has a pack picture. The array is
    // static because a constexpr template that refers to it needs a constant address.
    static constexpr platform::ControlTemplate kControls[] = {
        {.id = 2,
         .kind = &platform::kButton,
         .x = 0,
         .y = 0,
         .cx = 10,
         .cy = 10,
         .text = u"template text",
         .packText = 34174},
        {.id = 1,
         .kind = &platform::kButton,
         .x = 20,
         .y = 0,
         .cx = 10,
         .cy = 10,
         .text = u"template text"},
        {.id = 34001,
         .kind = &platform::kCenteredLabel,
         .x = 0,
         .y = 20,
         .cx = 50,
         .cy = 10,
         .packText = 34011},
        {.id = 34003,
         .kind = &platform::kPicture,
         .x = 0,
         .y = 40,
         .cx = 15,
         .cy = 13,
         .packPicture = 158},
    };
    static constexpr platform::DialogTemplate kWithTitle{.id = 904,
                                                         .cx = 100,
                                                         .cy = 100,
                                                         .caption = u"template title",
                                                         .titleBarOk = false,
                                                         .controls = kControls,
                                                         .packTitle = 34180};
    // The same caption without a packTitle, to show that the template's own title then stays.
    static constexpr platform::DialogTemplate kWithoutTitle{.id = 905,
                                                            .cx = 100,
                                                            .cy = 100,
                                                            .caption = u"template title",
                                                            .titleBarOk = false,
                                                            .controls = kControls};
    TestPlatform test;
    settings::LanguagePack pack(test.services());
    ASSERT_TRUE(pack.LoadLanguagePack());

    platform::Dialog titled(test.services(), kWithTitle);
    pack.ApplyDialogTexts(titled);
    EXPECT_EQ(titled.windowTitle(), pack.PackText(packs::Text::kOpenSafeTitle));
    EXPECT_EQ(titled.ControlText(2), pack.PackText(packs::Text::kTryAgainButton));
    // A text the pack lacks comes back empty, so the comparison above would also hold for two
    // empty strings. This check rules that out.
    EXPECT_FALSE(titled.ControlText(2).isEmpty());
    EXPECT_EQ(titled.ControlText(1), QStringLiteral("template text"));
    EXPECT_EQ(titled.ControlText(34001), pack.PackText(packs::Text::kLanguageHint));
    EXPECT_FALSE(titled.ControlAs<QLabel>(34003)->pixmap().isNull());

    platform::Dialog untitled(test.services(), kWithoutTitle);
    pack.ApplyDialogTexts(untitled);
    EXPECT_EQ(untitled.windowTitle(), QStringLiteral("template title"));
}

TEST(RebuildMenuBar, EveryPackSendsEveryCommandFromItsMenus) {
    // Every command the menus must offer, thirteen in all. The same set is bound in the dialog and
    // compared with what arrives.
    const std::set<int> expected{packs::Number(packs::Command::kNewSafe),
                                 packs::Number(packs::Command::kOpen),
                                 packs::Number(packs::Command::kSave),
                                 packs::Number(packs::Command::kSaveAs),
                                 packs::Number(packs::Command::kExit),
                                 packs::Number(packs::Command::kSetPassword),
                                 packs::Number(packs::Command::kButtonsBelowList),
                                 packs::Number(packs::Command::kQuickGuide),
                                 packs::Number(packs::Command::kPrivacyScreen),
                                 packs::Number(packs::Command::kBackgroundColor),
                                 packs::Number(packs::Command::kBackgroundPicture),
                                 packs::Number(packs::Command::kAbout),
                                 packs::Number(packs::Command::kLanguage)};
    for (int language : {0, 1}) {
        TestPlatform test;
        settings::LanguagePack pack(test.services());
        pack.SetLanguageIndex(language);
        ASSERT_TRUE(pack.LoadLanguagePack());
        // The dialog has no controls, so whatever it receives comes from the menu bar.
        const platform::DialogTemplate empty{903, 100, 100, u"", false, {}};
        RecordingDialog dialog(test.services(), empty, expected);
        pack.RebuildMenuBar(dialog);
        pack.RebuildMenuBar(dialog);  // a rebuild replaces the bar, it does not add to it
        ASSERT_NE(dialog.MenuBar(), nullptr);
        // No events are processed between the rebuilds and this count, so the old bar must already
        // have left the dialog's children, even if it is deleted later.
        EXPECT_EQ(dialog.findChildren<QMenuBar*>().size(), 1);
        // Only one level below the bar is walked, so each expected command has to sit directly in
        // one of the top menus.
        for (QAction* menu : dialog.MenuBar()->actions()) {
            EXPECT_FALSE(menu->text().isEmpty());
            for (QAction* item : menu->menu()->actions()) {
                if (!item->isSeparator()) {
                    EXPECT_FALSE(item->text().isEmpty());
                    item->trigger();
                }
            }
        }
        EXPECT_TRUE(dialog.received.empty()) << "commands wait until the menu lets go";
        // Triggering an item only queues its command. This delivers the queued calls to the dialog
        // without running an event loop.
        QCoreApplication::sendPostedEvents(&dialog, QEvent::MetaCall);
        // The comparison counts repeats, so each command must arrive exactly once: a second item
        // for the same command fails as surely as an absent one.
        EXPECT_EQ(dialog.received, (std::multiset<int>(expected.begin(), expected.end())))
            << "language " << language;
    }
}

// Both packs put the file commands on their keys, shown in the menus; no other item has one.
TEST(RebuildMenuBar, EveryPackGivesTheFileCommandsTheirShortcuts) {
    const std::map<int, QString> expected{
        {packs::Number(packs::Command::kNewSafe), QStringLiteral("Ctrl+N")},
        {packs::Number(packs::Command::kOpen), QStringLiteral("Ctrl+O")},
        {packs::Number(packs::Command::kSave), QStringLiteral("Ctrl+S")},
        {packs::Number(packs::Command::kSaveAs), QStringLiteral("Ctrl+Shift+S")},
        {packs::Number(packs::Command::kExit), QStringLiteral("Ctrl+Q")}};
    for (int language : {0, 1}) {
        TestPlatform test;
        settings::LanguagePack pack(test.services());
        pack.SetLanguageIndex(language);
        ASSERT_TRUE(pack.LoadLanguagePack());
        const platform::DialogTemplate empty{903, 100, 100, u"", false, {}};
        platform::Dialog dialog(test.services(), empty);
        pack.RebuildMenuBar(dialog);
        // Collects every item that has a shortcut, keyed by the command number in its data.
        // Comparing the whole map also catches a shortcut on a command that should have none.
        std::map<int, QString> found;
        for (QAction* item : dialog.MenuBar()->findChildren<QAction*>()) {
            if (!item->shortcut().isEmpty()) {
                // The portable form reads the same in every language and on every platform, so one
                // table serves both packs.
                found[item->data().toInt()] = item->shortcut().toString(QKeySequence::PortableText);
                // Qt shows whatever follows a tab in an item's text as its keys, so a tab here
                // would mean they were written into the pack's text.
                EXPECT_FALSE(item->text().contains(u'\t')) << "the keys are not in the text";
            }
        }
        EXPECT_EQ(found, expected) << "language " << language;
    }
}

// A command that rebuilds the menu bar, as a language change does, deletes the item that sent
// it; it runs only after the item has finished sending.
TEST(RebuildMenuBar, ACommandMayRebuildTheBarItCameFrom) {
    TestPlatform test;
    settings::LanguagePack pack(test.services());
    ASSERT_TRUE(pack.LoadLanguagePack());
    const platform::DialogTemplate empty{904, 100, 100, u"", false, {}};
    RecordingDialog dialog(test.services(), empty, {});
    int rebuilds = 0;
    // The handler replaces the bar that holds the item which sent the command, just as a language
    // change would.
    dialog.Bind(packs::Number(packs::Command::kLanguage), [&] {
        pack.RebuildMenuBar(dialog);
        ++rebuilds;
    });
    pack.RebuildMenuBar(dialog);
    // The second round uses the bar built by the handler in the first, so a rebuilt bar must be
    // able to send and be replaced as well.
    for (int round = 1; round <= 2; ++round) {
        // QPointer becomes null when its object is deleted, which lets the end of the round check
        // that the old bar is gone.
        const QPointer<QMenuBar> before = dialog.MenuBar();
        QAction* item = nullptr;
        for (QAction* action : before->findChildren<QAction*>()) {
            // The search also returns the actions that open the menus. These carry a menu of their
            // own and are passed over.
            if (action->menu() == nullptr &&
                action->data().toInt() == packs::Number(packs::Command::kLanguage)) {
                item = action;
            }
        }
        ASSERT_NE(item, nullptr);
        item->trigger();
        // The count has not moved yet. Running the handler directly would replace the bar in the
        // middle of the item's own signal.
        EXPECT_EQ(rebuilds, round - 1) << "the item is still sending";
        QCoreApplication::sendPostedEvents(&dialog, QEvent::MetaCall);
        EXPECT_EQ(rebuilds, round);
        // Deferred deletions normally wait for the event loop, which does not run here, so they
        // are carried out by hand. The null receiver covers all objects, since the old bar is no
        // longer reached through the dialog.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(before.isNull()) << "the old bar is gone";
        ASSERT_NE(dialog.MenuBar(), nullptr);
    }
}

}  // namespace
