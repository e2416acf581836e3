// SPDX-License-Identifier: GPL-3.0-or-later
#include "DialogFixture.h"
#include "entry_ui/CEntryDialog.h"
#include "model/EntryStore.h"
#include "platform/TapEdit.h"
#include "platform/UpDown.h"
#include "res/EnterPasswordDialogTemplate.h"
#include "res/EntryDialogTemplate.h"
#include "settings_file/Settings.h"
#include "tests/support/ScriptedUi.h"

#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using res::entry::kFields;
using res::entry::kReveal;
using res::entry::kSpins;
using testing_support::Press;

// Too long for the field, so its spin shows when unmasked. It also contains the letter "s" and
// starts with "a-secret", which the masking checks look for.
const QString kLongSecret = QStringLiteral("a-secret-far-too-long-for-its-field-to-show-at-once");

// The hidden secret fields of the entry dialog and the generator its prompt offers.
class EntryDialogSecret : public entry_ui_tests::DialogFixture {
  protected:
    // The pack is loaded by the base before the types ask it for their texts.
    void SetUp() override {
        DialogFixture::SetUp();
        store.BuildDefaultTypes([this](int number) { return pack.PackTextU16(number); });
    }
    // A login (secret field 2) with a long password.
    [[nodiscard]] model::Entry Login() const {
        model::Entry entry = store.MakeEntry(0);
        entry.values.Set(0, u"mail");
        entry.values.Set(1, u"me");
        entry.values.Set(2, kLongSecret.toStdU16String());
        return entry;
    }
    static platform::TapEdit& Field(platform::Dialog& d, int i) {
        return *d.ControlAs<platform::TapEdit>(kFields.at(static_cast<std::size_t>(i)));
    }
    static QAbstractButton& Reveal(platform::Dialog& d) {
        return *d.ControlAs<QAbstractButton>(kReveal);
    }
    // Shows the entry once, with the step.
    void Show(model::Entry& entry, bool editable,
              const std::function<void(platform::Dialog&)>& step) {
        // The same dialog object is used for each showing, so state left from one could reach the
        // next. The entry is passed by reference and must live until DoModal returns.
        dialog.SetEntry(entry);
        dialog.SetIsEditable(editable);
        test.ui.OnDialog(res::entry::kTemplate.id, step);
        (void)dialog.DoModal();
    }

    model::EntryStore store;
    entry_ui::CEntryDialog dialog{Context()};
};

// No setting is written here, so this pins down what an untouched settings store gives.
TEST_F(EntryDialogSecret, ByDefaultNothingIsHidden) {
    model::Entry entry = Login();
    Show(entry, false, [](platform::Dialog& d) {
        EXPECT_EQ(Field(d, 2).echoMode(), QLineEdit::Normal);
        EXPECT_FALSE(Reveal(d).isVisible());
        EXPECT_TRUE(d.Control(kSpins[2])->isVisible()) << "the long value scrolls";
        Press(d, 2);
    });
}

TEST_F(EntryDialogSecret, TheSecretFieldIsMaskedAndTheToggleIsOffAtEveryShowing) {
    ASSERT_TRUE(settings_file::WriteHideSecrets(test.settings, true));
    model::Entry entry = Login();
    // Field 1 serves as the measure because the toggle takes part of field 2's place while secrets
    // are hidden. The width is kept for the last showing, after hiding is switched off.
    const int fullWidth = [&] {
        int width = 0;
        Show(entry, false, [&](platform::Dialog& d) {
            width = Field(d, 1).width();
            EXPECT_EQ(Field(d, 1).echoMode(), QLineEdit::Normal) << "only the secret field";
            EXPECT_EQ(Field(d, 2).echoMode(), QLineEdit::Password);
            // The secret contains several of these letters, so finding one would mean that plain
            // text is on display.
            EXPECT_EQ(Field(d, 2).displayText().contains(u's'), false);
            ASSERT_TRUE(Reveal(d).isVisible());
            EXPECT_FALSE(Reveal(d).isChecked());
            EXPECT_LE(Field(d, 2).geometry().right(), Reveal(d).x()) << "side by side";
            EXPECT_FALSE(d.Control(kSpins[2])->isVisible()) << "nothing to scroll while masked";
            // Revealing brings back both the plain text and the spin. The dialog is then closed
            // with the toggle on, which sets up the check that the next showing starts masked.
            Reveal(d).click();
            EXPECT_EQ(Field(d, 2).echoMode(), QLineEdit::Normal);
            EXPECT_TRUE(Field(d, 2).displayText().startsWith(QStringLiteral("a-secret")));
            EXPECT_TRUE(d.Control(kSpins[2])->isVisible());
            Press(d, 2);
        });
        return width;
    }();
    // Covers View and editing in turn, the first right after a showing that ended revealed.
    for (const bool editable : {false, true}) {
        Show(entry, editable, [&](platform::Dialog& d) {
            EXPECT_EQ(Field(d, 2).echoMode(), QLineEdit::Password) << "masked again";
            EXPECT_FALSE(Reveal(d).isChecked());
            // A wider window keeps the toggle at the right end of the grown field.
            d.resize(d.width() + 100, d.height());
            // Field 1 has no toggle beside it, so its right edge marks where the toggle must end
            // after the dialog has grown.
            EXPECT_EQ(Reveal(d).geometry().right(), Field(d, 1).geometry().right());
            EXPECT_LE(Field(d, 2).geometry().right(), Reveal(d).x());
            d.resize(d.width() - 100, d.height());
            Press(d, 2);
        });
    }
    // The setting is changed between showings of one dialog, which must therefore read it anew
    // each time it opens.
    ASSERT_TRUE(settings_file::WriteHideSecrets(test.settings, false));
    Show(entry, false, [&](platform::Dialog& d) {
        EXPECT_EQ(Field(d, 2).echoMode(), QLineEdit::Normal);
        // Compared with field 1's width from the first showing: the space given up to the toggle
        // has to be returned.
        EXPECT_EQ(Field(d, 2).width(), fullWidth) << "the field has its whole place again";
        EXPECT_FALSE(Reveal(d).isVisible());
        Press(d, 2);
    });
}

TEST_F(EntryDialogSecret, OnlyTheSecretFieldsPromptOffersTheGenerator) {
    model::Entry entry = Login();
    // Field 1 is the user name and must not offer the generator; field 2 is the password and must.
    for (const auto& [field, offered] : {std::pair{1, false}, std::pair{2, true}}) {
        // The pair's parts are copied into captures of their own, since not every compiler lets a
        // lambda capture a structured binding directly.
        Show(entry, true, [&, field = field, offered = offered](platform::Dialog& d) {
            // The prompt's step has to be in place before the click, which does not return until
            // the prompt is closed.
            test.ui.OnDialog(
                res::enter_password::kTemplate.id, [offered](platform::Dialog& prompt) {
                    EXPECT_EQ(prompt.Control(res::enter_password::kGenerate)->isVisible(), offered);
                    Press(prompt, 2);
                });
            QTest::mouseClick(&Field(d, field), Qt::LeftButton);
            Press(d, 2);
        });
    }
}

}  // namespace
