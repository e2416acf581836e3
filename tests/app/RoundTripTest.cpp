// SPDX-License-Identifier: GPL-3.0-or-later
#include "appearance/AppSettings.h"
#include "packs/PackNames.h"
#include "platform/Text.h"
#include "res/ConfirmationDialogTemplate.h"
#include "res/EnterPasswordDialogTemplate.h"
#include "res/EntryDialogTemplate.h"
#include "res/TypeChoiceTemplate.h"
#include "tests/app/MainWindowFixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using testing_support::AnswerLogin;
using testing_support::ChooseItem;
using testing_support::Press;
using testing_support::RunMenuCommand;
using testing_support::Type;

// Values in several scripts: Latin with accents, Cyrillic, CJK, an emoji (a surrogate pair).
const QString kScripts[] = {QStringLiteral("Crème brûlée"), QStringLiteral("Пароль дня"),
                            QStringLiteral("秘密の鍵"), QStringLiteral("key 🔑 42")};

// Takes one entry of each of eight types through the real dialogs, saves the safe, and opens it
// again in a second window. Values are computed from the type and field numbers, so the second run
// can work out what to expect without keeping anything from the first. Each dialog is modal, so
// its script has to be queued before the click or command that opens it.
class RoundTrip : public testing_support::MainWindowTest {
  protected:
    // The value of field i of the type-t entry.
    static QString ValueOf(int type, int field) {
        // The script rotates and the number tells the fields apart: type 2, field 3 takes
        // kScripts[5 % 4], the Cyrillic text, followed by 23.
        return kScripts[(type + field) % 4] + QString::number(type * 10 + field);
    }
    // Adds an entry of the type through the type choice and the entry dialog, with a code when
    // one is given.
    void AddEntry(app::CMainDialog& main, int type, const QString& code) {
        // Type names do not lie next to each other in the pack, hence the table: type 2 is found
        // 10 numbers after the Login name.
        const QString typeName = Text(packs::Number(packs::Text::kTypeLogin) + kTypeOffsets[type]);
        test.ui.OnDialog(res::type_choice::kTemplate.id, [typeName](platform::Dialog& d) {
            ChooseItem(d, 1035, typeName);
            Press(d, 1);
        });
        // Type and code are copied into the script, as it runs later, during the press at the end
        // of this method.
        test.ui.OnDialog(res::entry::kTemplate.id, [this, type, code](platform::Dialog& d) {
            const int fields = static_cast<int>(store.TypeAt(type).fieldCount);
            for (int field = 0; field < fields; ++field) {
                const QString value = ValueOf(type, field);
                test.ui.OnDialog(res::enter_password::kTemplate.id,
                                 [value](platform::Dialog& prompt) {
                                     Type(prompt, 1020, value);
                                     Press(prompt, 1);
                                 });
                // The fields' controls have consecutive ids, so field 2 is control 1026. The click
                // opens the prompt scripted just above.
                QTest::mouseClick(d.Control(1024 + field), Qt::LeftButton);
            }
            if (!code.isEmpty()) {
                test.ui.OnDialog(res::confirmation::kTemplate.id, [code](platform::Dialog& twice) {
                    Type(twice, 1036, code);
                    Type(twice, 1037, code);
                    Press(twice, 1);
                });
                Press(d, 1033);
            }
            Press(d, 1);
        });
        // Comes last because the type choice and the entry dialog both run inside this press.
        Press(main, 1016);
    }
    // Where each type's name text lies after packs::Text::kTypeLogin.
    static constexpr int kTypeOffsets[] = {0, 4, 10, 18, 25, 32, 35, 41};
};

TEST_F(RoundTrip, EveryTypeValueAndCodeComesBackAfterSavingAndStartingAgain) {
    const QString path = test.folder() + QStringLiteral("/round.vlt");
    RunEmpty([&](app::CMainDialog& main) {
        for (int type = 0; type < 8; ++type) {
            // Types 2 and 6 get a code, one with a space and one a single CJK character; the rest
            // get none, which the second run checks on entry 0.
            AddEntry(main, type,
                     type == 2   ? QStringLiteral("code two")
                     : type == 6 ? QStringLiteral("六")
                                 : QString());
        }
        ASSERT_EQ(store.EntryCount(), 8U);
        test.ui.OnDialog(res::confirmation::kTemplate.id, [](platform::Dialog& d) {
            Type(d, 1036, QStringLiteral("Safe pässword"));
            Type(d, 1037, QStringLiteral("Safe pässword"));
            Press(d, 1);
        });
        RunMenuCommand(main, packs::Command::kSetPassword);
        // The older form, which the same safe always writes to the same bytes.
        test.ui.OnMessage(platform::kAnswerYes);
        RunMenuCommand(main, packs::Command::kStrongProtection);
        test.ui.OnFileChooser(path);
        RunMenuCommand(main, packs::Command::kSaveAs);
        EXPECT_EQ(main.currentSafe().modified, 0);
    });
    const QByteArray first = ReadFile(path);
    // Besides the form, this rules out an empty read, with which the comparison at the end could
    // pass on two unreadable files.
    ASSERT_TRUE(first.startsWith("JWCC"));

    // Empties the shared store, so the entries seen in the second run must have come from the
    // file.
    store.Clear();
    AnswerLogin(test.ui, QStringLiteral("Safe pässword"));
    // Neither a path nor RememberFile is used here, so the safe opens only if the first run left
    // it as the remembered file.
    Run(QString(), [&](app::CMainDialog& main) {
        ASSERT_EQ(store.EntryCount(), 8U);
        for (int type = 0; type < 8; ++type) {
            const model::Entry& entry = store.EntryAt(static_cast<std::size_t>(type));
            // Entries were added in type order, so an entry's position is also its type index.
            EXPECT_EQ(entry.typeName, store.TypeAt(type).typeName);
            for (int field = 0; field < entry.fieldCount; ++field) {
                EXPECT_EQ(platform::ToQString(entry.values.at(field)), ValueOf(type, field));
            }
        }
        EXPECT_EQ(store.EntryAt(2).code(), std::u16string_view(u"code two"));
        EXPECT_EQ(store.EntryAt(6).code(), std::u16string_view(u"六"));
        EXPECT_TRUE(store.EntryAt(0).code().empty());
        // Nothing was edited, so the flag is set by hand to run Save on a changed safe with the
        // same content.
        main.currentSafe().modified = 1;
        RunMenuCommand(main, packs::Command::kSave);
    });
    EXPECT_EQ(ReadFile(path), first) << "saving the same safe again gives the same bytes";
}

}  // namespace
