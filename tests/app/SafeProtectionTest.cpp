// SPDX-License-Identifier: GPL-3.0-or-later
#include "appearance/AppSettings.h"
#include "model/EntryDetails.h"
#include "packs/PackNames.h"
#include "safe/forms/StrongSafeFile.h"
#include "tests/app/MainWindowFixture.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using testing_support::AnswerLogin;
using testing_support::RunMenuCommand;

// How the program keeps a safe in the strong form: the offer to move a weak safe, the warning
// about a file that came back weaker than before.
class SafeProtection : public testing_support::MainWindowTest {
  protected:
    bool IsStrong(const QString& path) {
        return safe::IsStrongSafeFile(QFile::encodeName(path).toStdString());
    }
    // Gives the first entry of the open safe notes, one extra field and two previous versions.
    void GiveDetails() {
        model::EntryDetails& details = store.EntryAt(0).details.Edit();
        details.notes = safe::SecretText(u"the old door");
        details.extras.push_back({safe::SecretText(u"PIN"), safe::SecretText(u"12"), true, 0});
        details.history.resize(2);
    }
    // Expects the next message box to be the notice of what a legacy save left out.
    void ExpectLossesNotice(const QStringList& counts) {
        test.ui.OnMessage(platform::kAnswerOk, [this, counts](const platform::MessageRequest& r) {
            EXPECT_EQ(r.text, pack.PackText(packs::Text::kLegacyLosses, counts));
            EXPECT_EQ(r.icon, platform::MessageIcon::kInformation);
            EXPECT_EQ(r.buttons, platform::MessageButtons::kOk);
        });
    }
};

TEST_F(SafeProtection, AWeakSafeIsOfferedTheStrongFormOnceWithYesForEnter) {
    for (const int answer : {platform::kAnswerYes, platform::kAnswerNo}) {
        const QString path =
            WriteSafe(QStringLiteral("weak-%1.vlt").arg(answer), {{1, {u"forum"}, u""}}, u"pw");
        RememberFile(path);
        store.Clear();
        AnswerLogin(test.ui, QStringLiteral("pw"));
        Run(QString(), [&](app::CMainDialog& main) {
            AddUnsaved(main, u"first");
            test.ui.OnMessage(answer, [&](const platform::MessageRequest& request) {
                EXPECT_EQ(request.text,
                          pack.PackText(packs::Text::kStrongOffer, {QFileInfo(path).fileName()}));
                EXPECT_EQ(request.buttons, platform::MessageButtons::kYesNo);
                EXPECT_EQ(request.defaultAnswer, platform::kAnswerYes);
            });
            if (answer == platform::kAnswerYes) {
                // Its copies from the openings are in the older form: kept.
                test.ui.OnMessage(platform::kAnswerNo);
            }
            RunMenuCommand(main, packs::Command::kSave);
            EXPECT_EQ(main.currentSafe().modified, 0);
            AddUnsaved(main, u"second");
            RunMenuCommand(main, packs::Command::kSave);  // asked once only
        });
        EXPECT_EQ(IsStrong(path), answer == platform::kAnswerYes) << answer;
        // Started again, the safe is either strong now or its answer is remembered.
        store.Clear();
        AnswerLogin(test.ui, QStringLiteral("pw"));
        Run(QString(), [&](app::CMainDialog& main) {
            ASSERT_EQ(store.EntryCount(), 3U);
            AddUnsaved(main, u"third");
            if (answer == platform::kAnswerYes) {
                test.ui.OnMessage(platform::kAnswerNo);
            }
            RunMenuCommand(main, packs::Command::kSave);
        });
        EXPECT_EQ(IsStrong(path), answer == platform::kAnswerYes) << answer;
        EXPECT_EQ(test.ui.Remaining(), 0U);
    }
}

// Turning strong protection off is the user's choice: no save offers it back.
TEST_F(SafeProtection, NoOfferAfterTheUserTurnedStrongProtectionOff) {
    const QString path = WriteStrongSafe(QStringLiteral("mine.vlt"), {{1, {u"x"}, u""}}, u"pw");
    RememberFile(path);
    AnswerLogin(test.ui, QStringLiteral("pw"));
    Run(QString(), [&](app::CMainDialog& main) {
        test.ui.OnMessage(platform::kAnswerYes);
        RunMenuCommand(main, packs::Command::kStrongProtection);
        RunMenuCommand(main, packs::Command::kSave);
        AddUnsaved(main, u"more");
        RunMenuCommand(main, packs::Command::kSave);
    });
    EXPECT_TRUE(ReadFile(path).startsWith("JWCC"));
    EXPECT_EQ(test.ui.Messages().size(), 1U);
}

// A save in a legacy form tells once per opened safe what it left out; a safe that loses
// nothing is saved without it.
TEST_F(SafeProtection, ALegacySaveTellsOnceWhatItLeavesOut) {
    const QString path = WriteStrongSafe(QStringLiteral("mine.vlt"), {{1, {u"x"}, u""}}, u"pw");
    const QString other = WriteSafe(QStringLiteral("other.vlt"), {{1, {u"y"}, u""}}, u"pw");
    RememberFile(path);
    AnswerLogin(test.ui, QStringLiteral("pw"));
    Run(QString(), [&](app::CMainDialog& main) {
        GiveDetails();
        main.currentSafe().modified = 1;
        RunMenuCommand(main, packs::Command::kSave);  // the strong form keeps them
        EXPECT_EQ(test.ui.Messages().size(), 0U);
        test.ui.OnMessage(platform::kAnswerYes);  // turn strong protection off
        RunMenuCommand(main, packs::Command::kStrongProtection);
        ExpectLossesNotice(
            {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("0")});
        RunMenuCommand(main, packs::Command::kSave);
        EXPECT_EQ(test.ui.Remaining(), 0U);
        AddUnsaved(main, u"more");
        RunMenuCommand(main, packs::Command::kSave);  // told once only
        EXPECT_EQ(test.ui.Remaining(), 0U);

        // Another safe opened is told again; before it has details, it loses nothing.
        test.ui.OnFileChooser(other);
        AnswerLogin(test.ui, QStringLiteral("pw"));
        RunMenuCommand(main, packs::Command::kOpen);
        AddUnsaved(main, u"plain");
        test.ui.OnMessage(platform::kAnswerNo);  // no strong form
        RunMenuCommand(main, packs::Command::kSave);
        EXPECT_EQ(test.ui.Remaining(), 0U);
        GiveDetails();
        main.currentSafe().modified = 1;
        ExpectLossesNotice(
            {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("0")});
        RunMenuCommand(main, packs::Command::kSave);
    });
    EXPECT_TRUE(ReadFile(path).startsWith("JWCC"));
    EXPECT_TRUE(ReadFile(other).startsWith("JWCC"));
    EXPECT_EQ(test.ui.Remaining(), 0U);
}

// A strong safe replaced by a weaker file (a plain one, or an older copy) is named with both
// forms before anything opens; No opens nothing. A deliberate move lowers the record.
TEST_F(SafeProtection, AFileWeakerThanBeforeIsAskedAboutWithNoForEnter) {
    const QString path = WriteStrongSafe(QStringLiteral("mine.vlt"), {{1, {u"x"}, u""}}, u"pw");
    RememberFile(path);
    AnswerLogin(test.ui, QStringLiteral("pw"));
    Run(QString(), [](app::CMainDialog&) {});

    struct Case {
        std::u16string password;  // of the planted file
        int form;                 // the text naming its form
    };
    for (const Case& c : {Case{u"", packs::Number(packs::Text::kFormJwnn)},
                          Case{u"pw", packs::Number(packs::Text::kFormJwcc)}}) {
        (void)WriteSafe(QStringLiteral("mine.vlt"), {{1, {u"planted"}, u""}}, c.password);
        const QByteArray planted = ReadFile(path);
        test.ui.OnMessage(platform::kAnswerNo, [&](const platform::MessageRequest& request) {
            EXPECT_EQ(request.text,
                      pack.PackText(packs::Text::kWeakerFormQuestion,
                                    {path, Text(c.form), Text(packs::Text::kFormStrong)}));
            EXPECT_EQ(request.icon, platform::MessageIcon::kWarning);
            EXPECT_EQ(request.buttons, platform::MessageButtons::kYesNo);
            EXPECT_EQ(request.defaultAnswer, platform::kAnswerNo);
        });
        Run(QString(), [&](app::CMainDialog& main) {
            EXPECT_TRUE(store.entries().empty()) << "No opens nothing";
            EXPECT_TRUE(Rows(main).isEmpty());
            EXPECT_EQ(appSettings.GetNoFileMark(), 1);
            EXPECT_EQ(main.windowTitle(), QStringLiteral("Varnholt"));
        });
        EXPECT_EQ(ReadFile(path), planted);

        test.ui.OnMessage(platform::kAnswerYes);
        if (!c.password.empty()) {
            AnswerLogin(test.ui, QStringLiteral("pw"));
        }
        Run(QString(), [&](app::CMainDialog& main) {
            EXPECT_EQ(Rows(main).size(), 1) << "Yes opens the file";
        });
    }

    // Moved to the older form by the user, the safe opens in it without a warning.
    WriteStrongSafe(QStringLiteral("mine.vlt"), {{1, {u"x"}, u""}}, u"pw");
    AnswerLogin(test.ui, QStringLiteral("pw"));
    Run(QString(), [&](app::CMainDialog& main) {
        test.ui.OnMessage(platform::kAnswerYes);
        RunMenuCommand(main, packs::Command::kStrongProtection);
        RunMenuCommand(main, packs::Command::kSave);
    });
    ASSERT_TRUE(ReadFile(path).startsWith("JWCC"));
    const std::size_t messages = test.ui.Messages().size();
    AnswerLogin(test.ui, QStringLiteral("pw"));
    Run(QString(), [&](app::CMainDialog& main) { EXPECT_EQ(Rows(main).size(), 1); });
    EXPECT_EQ(test.ui.Messages().size(), messages);
}

}  // namespace
