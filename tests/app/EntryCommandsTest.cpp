// SPDX-License-Identifier: GPL-3.0-or-later
#include "appearance/AppSettings.h"
#include "dialogs/password/CEnterPasswordDialog.h"
#include "packs/PackNames.h"
#include "res/EnterPasswordDialogTemplate.h"
#include "res/EntryDialogTemplate.h"
#include "res/MainDialogTemplate.h"
#include "res/TypeChoiceTemplate.h"
#include "tests/app/MainWindowFixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using testing_support::ChooseItem;
using testing_support::Press;
using testing_support::RunMenuCommand;
using testing_support::TapRow;
using testing_support::Type;

constexpr int kAdd = 1016;
constexpr int kDelete = 1017;
constexpr int kEdit = 1018;
constexpr int kView = 1019;
// The fields of the entry dialog are numbered on from here, so field i is control kFirstField + i:
// 1024 for the title, 1025 for the next.
constexpr int kFirstField = 1024;

// The entry commands from the user's side: buttons under the list, dialogs answered by number.
class EntryCommands : public testing_support::MainWindowTest {
  protected:
    // In a running entry dialog: taps field i and types the value into the prompt it opens.
    void EnterValue(platform::Dialog& entryDialog, int field, const QString& value) {
        // The prompt runs inside the click below and is nested in the entry dialog, so its answer
        // has to be scripted first.
        test.ui.OnDialog(res::enter_password::kTemplate.id, [value](platform::Dialog& d) {
            Type(d, 1020, value);
            Press(d, 1);
        });
        QTest::mouseClick(entryDialog.Control(kFirstField + field), Qt::LeftButton);
    }
    // Answers the code prompt of an entry with a code.
    void AnswerCode(const QString& code) {
        // Captures the code by value. The handler runs after this method has returned, when a
        // temporary passed by the caller no longer exists.
        test.ui.OnDialog(res::enter_password::kTemplate.id, [code](platform::Dialog& d) {
            Type(d, 1020, code);
            Press(d, 1);
        });
    }
    // Taps the row and presses an item button.
    void OnRow(app::CMainDialog& main, int row, int button) {
        // The item buttons act on the selected row and are hidden without one. As a refresh drops
        // the selection, the row is tapped anew before each command.
        TapRow(main, 1015, row);
        Press(main, button);
    }
};

// An entry is found by its title, not by its row. The filter lists just the PIN, yet viewing that
// row opens the login stored before it, because the search for "twin" stops at the first match.
TEST_F(EntryCommands, TwoEntriesWithOneTitleActOnTheFirst) {
    RememberFile(WriteSafe(QStringLiteral("twins.vlt"),
                           {{0, {u"twin", u"first"}, u""}, {5, {u"twin", u"second"}, u""}}));
    Run(QString(), [&](app::CMainDialog& main) {
        ChooseItem(main, 1021, Text(packs::Text::kTypePin));  // only the second one is listed
        test.ui.OnDialog(res::entry::kTemplate.id, [this](platform::Dialog& d) {
            EXPECT_EQ(d.windowTitle(),
                      pack.PackText(packs::Text::kViewEntryTitle, {QStringLiteral("twin")}));
            EXPECT_EQ(d.ControlText(kFirstField + 1), QStringLiteral("first"));
            Press(d, 2);
        });
        OnRow(main, 0, kView);
        EXPECT_EQ(main.currentSafe().modified, 0) << "viewing changes nothing";
    });
}

// The safe is marked as modified whatever the answer, so even No leaves it at 1. A change to the
// order of marking and asking would show here.
TEST_F(EntryCommands, DeleteAnsweredNoKeepsTheEntryButMarksTheSafe) {
    RememberFile(WriteSafe(QStringLiteral("one.vlt"), {{1, {u"forum"}, u""}}));
    Run(QString(), [&](app::CMainDialog& main) {
        test.ui.OnMessage(platform::kAnswerNo, [this](const platform::MessageRequest& request) {
            EXPECT_EQ(request.text, Text(packs::Text::kDeleteEntryQuestion));
            EXPECT_EQ(request.buttons, platform::MessageButtons::kYesNo);
            EXPECT_EQ(request.defaultAnswer, platform::kAnswerNo) << "nothing undoes a deletion";
        });
        OnRow(main, 0, kDelete);
        EXPECT_EQ(store.EntryCount(), 1U);
        EXPECT_FALSE(main.Control(kDelete)->isVisible()) << "the refresh hides the buttons";
        EXPECT_EQ(main.currentSafe().modified, 1);
        // The second round goes through the same steps with Yes, which shows that the No before it
        // left the entry in a state to be deleted.
        test.ui.OnMessage(platform::kAnswerYes);
        OnRow(main, 0, kDelete);
        EXPECT_EQ(store.EntryCount(), 0U);
    });
}

TEST_F(EntryCommands, AnEntrysCodeIsAskedOnEveryViewAndAWrongOneShowsNothingElse) {
    RememberFile(WriteSafe(QStringLiteral("coded.vlt"), {{0, {u"bank", u"me"}, u"1234"}}));
    Run(QString(), [&](app::CMainDialog& main) {
        // Two views in a row, each with its own prompt: a right code isn't remembered for the next
        // time.
        for (int view = 0; view < 2; ++view) {
            test.ui.OnDialog(res::enter_password::kTemplate.id, [this](platform::Dialog& d) {
                EXPECT_EQ(d.windowTitle(), Text(packs::Text::kPassword));
                // The message isn't part of the general Dialog, hence the cast. On a pointer it
                // gives null for another type, which the next line catches before the message is
                // read.
                const auto* prompt = dynamic_cast<dialogs::password::CEnterPasswordDialog*>(&d);
                ASSERT_NE(prompt, nullptr);
                EXPECT_EQ(prompt->message(),
                          Text(packs::Text::kEntryPasswordMessage) + QStringLiteral("bank"));
                Type(d, 1020, QStringLiteral("1234"));
                Press(d, 1);
            });
            test.ui.OnDialog(res::entry::kTemplate.id, [](platform::Dialog& d) { Press(d, 2); });
            OnRow(main, 0, kView);
        }
        // No entry dialog is scripted after the wrong code, just the message that refuses it.
        AnswerCode(QStringLiteral("4321"));
        test.ui.OnMessage(platform::kAnswerOk, [this](const platform::MessageRequest& request) {
            EXPECT_EQ(request.text, Text(packs::Text::kWrongPassword));
        });
        OnRow(main, 0, kView);
        AnswerCode(QStringLiteral("4321"));
        test.ui.OnMessage(platform::kAnswerOk);
        OnRow(main, 0, kEdit);
        EXPECT_EQ(main.currentSafe().modified, 1) << "Edit marks the safe before the code";
    });
    // The order tells the whole story: the main window, prompt and entry twice, then two prompts
    // in a row. After neither of the wrong codes did an entry dialog open.
    EXPECT_EQ(test.ui.DialogsRun(),
              (std::vector<int>{res::main_dialog::kTemplate.id, res::enter_password::kTemplate.id,
                                res::entry::kTemplate.id, res::enter_password::kTemplate.id,
                                res::entry::kTemplate.id, res::enter_password::kTemplate.id,
                                res::enter_password::kTemplate.id}));
}

TEST_F(EntryCommands, AddThenCancelAddsNothingButTheExitAsksToSave) {
    // Kept in a variable because the question asked on exit names the file.
    const QString path = WriteSafe(QStringLiteral("one.vlt"), {{1, {u"forum"}, u""}});
    RememberFile(path);
    Run(QString(), [&](app::CMainDialog& main) {
        // Add opens two dialogs in turn, first the choice of a type and then the entry itself, and
        // they are scripted in that order.
        test.ui.OnDialog(res::type_choice::kTemplate.id, [this](platform::Dialog& d) {
            ChooseItem(d, 1035, Text(packs::Text::kTypeLogin));
            Press(d, 1);
        });
        test.ui.OnDialog(res::entry::kTemplate.id, [this](platform::Dialog& d) {
            EXPECT_EQ(d.windowTitle(),
                      pack.PackText(packs::Text::kEditEntryTitle, {Text(packs::Text::kTypeLogin)}));
            // A value is typed before the cancel, so that there is something to lose and the entry
            // count shows that it was dropped.
            EnterValue(d, 0, QStringLiteral("dropped"));
            Press(d, 2);
        });
        Press(main, kAdd);
        EXPECT_EQ(store.EntryCount(), 1U);
        // Add marks the safe before its dialogs are answered, so the exit asks although nothing
        // was added. Answering Cancel keeps the program running.
        test.ui.OnMessage(platform::kAnswerCancel, [&](const platform::MessageRequest& r) {
            EXPECT_EQ(r.text, pack.PackText(packs::Text::kSaveNamedSafeQuestion, {path}));
        });
        RunMenuCommand(main, packs::Command::kExit);
        EXPECT_TRUE(main.IsRunning());
    });
}

TEST_F(EntryCommands, EditChangesTheEntryInPlaceAndTheRowShowsTheNewTitle) {
    RememberFile(WriteSafe(QStringLiteral("one.vlt"), {{1, {u"forum"}, u""}}));
    Run(QString(), [&](app::CMainDialog& main) {
        test.ui.OnDialog(res::entry::kTemplate.id, [this](platform::Dialog& d) {
            EnterValue(d, 0, QStringLiteral("board"));
            Press(d, 1);
        });
        // A copy, taken before the edit, to compare with the identity the entry has afterwards.
        const model::Identity id = store.EntryAt(0).id;
        OnRow(main, 0, kEdit);
        // Rows joins a row's cells with "|", so title and type are checked together.
        EXPECT_EQ(Rows(main),
                  QStringList{QStringLiteral("board|") + Text(packs::Text::kTypeWebsite)});
        EXPECT_FALSE(main.itemSelected());
        // The entry stays itself, stamped, with what it held before as its previous version.
        const model::Entry& entry = store.EntryAt(0);
        EXPECT_EQ(entry.id, id);
        EXPECT_GT(entry.modified, 0);
        // The field's time and the entry's are the same moment, as both are stamped by this one
        // edit.
        EXPECT_EQ(entry.SlotTime(1), entry.modified);
        // An ASSERT, because the next line reads history[0], which doesn't exist in an empty
        // history.
        ASSERT_EQ(entry.details.Get().history.size(), 1U);
        EXPECT_TRUE(entry.details.Get().history[0].values[0] == std::u16string_view(u"forum"));

        // Cancel takes the change back and records nothing.
        test.ui.OnDialog(133, [this](platform::Dialog& d) {
            EnterValue(d, 0, QStringLiteral("dropped"));
            Press(d, 2);
        });
        OnRow(main, 0, kEdit);
        // Still 1, which is the version kept by the first edit. A cancelled edit must not add
        // "board" to the history as if it had been replaced.
        EXPECT_EQ(store.EntryAt(0).details.Get().history.size(), 1U);
    });
}

TEST_F(EntryCommands, AnAddedEntryGetsItsIdentityAndTimesAndARemovalIsRecorded) {
    RememberFile(WriteSafe(QStringLiteral("one.vlt"), {{1, {u"forum"}, u""}}));
    Run(QString(), [&](app::CMainDialog& main) {
        // 134 is the choice of the type and 133 further down the entry dialog, which opens after
        // it.
        test.ui.OnDialog(134, [this](platform::Dialog& d) {
            ChooseItem(d, 1035, Text(34070));
            Press(d, 1);
        });
        test.ui.OnDialog(133, [this](platform::Dialog& d) {
            EnterValue(d, 0, QStringLiteral("added"));
            Press(d, 1);
        });
        Press(main, kAdd);
        // The new entry is appended, so it is entry 1, behind the one from the file.
        ASSERT_EQ(store.EntryCount(), 2U);
        const model::Entry& added = store.EntryAt(1);
        EXPECT_TRUE(model::IsGiven(added.id));
        EXPECT_GT(added.created, 0);
        // A new entry starts with both times equal, so a later difference tells that it was
        // changed.
        EXPECT_EQ(added.modified, added.created);
        // Copied and not held by reference, because the entry it comes from is deleted before the
        // comparison.
        const model::Identity removed = store.EntryAt(0).id;
        test.ui.OnMessage(platform::kAnswerYes);
        OnRow(main, 0, kDelete);
        ASSERT_EQ(store.EntryCount(), 1U);
        // The entry is gone but its identity stays in the safe's list of deletions. The entry that
        // was added and kept must not appear there.
        ASSERT_EQ(store.safeDetails().deletions.size(), 1U);
        EXPECT_EQ(store.safeDetails().deletions[0].entry, removed);
    });
}

}  // namespace
