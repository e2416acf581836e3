// SPDX-License-Identifier: GPL-3.0-or-later
#include "DialogFixture.h"
#include "dialogs/password/CEnterPasswordDialog.h"
#include "res/EditMenu.h"
#include "res/EnterPasswordDialogTemplate.h"
#include "tests/support/ScriptedUi.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

namespace {

using dialogs_test::Secret;
using res::enter_password::kField;
using testing_support::Press;
using testing_support::PressKey;

// Runs the password prompt through real modal showings and checks what it hands back. A test sets
// the inputs with Prepare, registers a script for the template id with test.ui.OnDialog, and then
// calls DoModal, during which the script works the shown dialog and ends it. The outcome is read
// from the return value, 1 for OK and 2 for cancel, and from TakeValue, which empties the dialog.
// Tests that loop reuse the one dialog member, so inputs and script are set again before each
// showing.
class EnterPassword : public dialogs_test::DialogTest {
  protected:
    // Sets every input for the next showing.
    void Prepare(bool masked, const QString& value) {
        dialog.SetTitle(QStringLiteral("Street"));
        dialog.SetMessage(QStringLiteral("Street of the address"));
        dialog.SetMasked(masked);
        dialog.SetValue(Secret(value));
    }

    // The tap-and-hold gesture on the field, as the platform delivers it.
    static void HoldOnField(platform::Dialog& d) {
        QWidget& field = Field(d, kField);
        // The local point and the global point name the same spot, 20 right and 5 down from the
        // field's corner. The offset matters because the menu is expected at the corner itself,
        // not at the gesture.
        QContextMenuEvent gesture(QContextMenuEvent::Mouse, QPoint(20, 5),
                                  field.mapToGlobal(QPoint(20, 5)));
        // sendEvent returns only after the handler has run, so callers look for the popup at once.
        // This relies on the menu being opened without waiting for it to close.
        QApplication::sendEvent(&field, &gesture);
    }

    // Built with the fixture, before SetUp loads the pack. The base class members that context()
    // uses already exist by then.
    dialogs::password::CEnterPasswordDialog dialog{context()};
};

TEST_F(EnterPassword, PlainModeShowsTheInitialValueInClearAndOkGivesTheEditedText) {
    Prepare(false, QStringLiteral("Elm Street 5"));
    test.ui.OnDialog(res::enter_password::kTemplate.id, [](platform::Dialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Street"));
        QLineEdit& field = Field(d, kField);
        EXPECT_EQ(field.echoMode(), QLineEdit::Normal);
        EXPECT_EQ(field.displayText(), QStringLiteral("Elm Street 5"));
        EXPECT_EQ(d.focusWidget(), &field);
        // End drops any selection and puts the cursor last, so the typed letter is appended rather
        // than replacing text: "Elm Street 5" becomes "Elm Street 5a".
        QTest::keyClick(&field, Qt::Key_End);
        QTest::keyClicks(&field, QStringLiteral("a"));
        PressKey(d, Qt::Key_Return);
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.TakeValue(), Secret(QStringLiteral("Elm Street 5a")));
    // The first TakeValue moved the secret out, so a second one must find nothing.
    EXPECT_TRUE(dialog.TakeValue().empty()) << "the dialog keeps no copy";
    EXPECT_TRUE(Field(dialog, kField).text().isEmpty());
}

TEST_F(EnterPassword, MaskedModeHidesTheCharacters) {
    Prepare(true, QString());
    test.ui.OnDialog(res::enter_password::kTemplate.id, [](platform::Dialog& d) {
        QLineEdit& field = Field(d, kField);
        EXPECT_EQ(field.echoMode(), QLineEdit::Password);
        QTest::keyClicks(&field, QStringLiteral("0815"));
        // displayText gives what is drawn, while text() would give the real characters even in a
        // masked field.
        EXPECT_NE(field.displayText(), QStringLiteral("0815"));
        Press(d, res::enter_password::kOk);
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.TakeValue(), Secret(QStringLiteral("0815")));
}

TEST_F(EnterPassword, CancelGivesAnEmptyValueEvenWithAnInitialValue) {
    for (const bool masked : {false, true}) {
        Prepare(masked, QStringLiteral("Elm Street 5"));
        test.ui.OnDialog(res::enter_password::kTemplate.id, [](platform::Dialog& d) {
            // Typing first makes sure that neither the initial value nor the edited one survives a
            // cancel.
            QTest::keyClicks(&Field(d, kField), QStringLiteral("7"));
            PressKey(d, Qt::Key_Escape);
        });
        EXPECT_EQ(dialog.DoModal(), 2);
        EXPECT_TRUE(dialog.TakeValue().empty()) << masked;
        EXPECT_TRUE(Field(dialog, kField).text().isEmpty()) << masked;
    }
}

TEST_F(EnterPassword, EachItemOfTheEditMenuWorksOnTheWholeText) {
    struct Case {
        const char16_t* item;
        const char* field;
        const char* clipboard;
    };
    // Each row gives the item, then the field and the clipboard expected after it. Delete differs
    // from Cut only in leaving the clipboard alone.
    const Case cases[] = {
        {u"Cut", "", "Elm Street 5"},
        {u"Copy", "Elm Street 5", "Elm Street 5"},
        {u"Paste", "on the clipboard", "on the clipboard"},
        {u"Delete", "", "on the clipboard"},
    };
    QClipboard& clipboard = *QGuiApplication::clipboard();
    for (const Case& c : cases) {
        const QString item = QString::fromUtf16(c.item);
        // Set again for each row, because Cut and Copy replace the clipboard that the Paste and
        // Delete rows expect.
        clipboard.setText(QStringLiteral("on the clipboard"));
        Prepare(false, QStringLiteral("Elm Street 5"));
        test.ui.OnDialog(res::enter_password::kTemplate.id, [&](platform::Dialog& d) {
            QLineEdit& field = Field(d, kField);
            // Clears any selection and puts the cursor before "Street". An item working on the
            // cursor or selection alone would show up here: Paste would give "Elm on the
            // clipboardStreet 5".
            field.setCursorPosition(4);
            HoldOnField(d);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr) << "no menu for " << item.toStdString();
            EXPECT_EQ(menu->pos(), field.mapToGlobal(QPoint(0, 0)));
            QStringList texts;
            QAction* chosen = nullptr;
            for (QAction* action : menu->actions()) {
                texts << action->text();
                if (action->text() == item) {
                    chosen = action;
                }
            }
            // Compares the whole list, so an extra, missing or reordered item fails too.
            EXPECT_EQ(texts, (QStringList{QStringLiteral("Cut"), QStringLiteral("Copy"),
                                          QStringLiteral("Paste"), QStringLiteral("Delete")}));
            ASSERT_NE(chosen, nullptr);
            // Clicks the item's place in the menu, so the choice takes the same path as a user's
            // click instead of triggering the action directly.
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                              menu->actionGeometry(chosen).center());
            EXPECT_FALSE(menu->isVisible());
            EXPECT_EQ(field.text(), QString::fromLatin1(c.field)) << item.toStdString();
            EXPECT_EQ(clipboard.text(), QString::fromLatin1(c.clipboard)) << item.toStdString();
            Press(d, res::enter_password::kOk);
        });
        EXPECT_EQ(dialog.DoModal(), 1);
        // OK must return the text as the menu left it, which for Cut and Delete is an empty value
        // with result 1.
        EXPECT_EQ(dialog.TakeValue(), Secret(QString::fromLatin1(c.field))) << item.toStdString();
    }
}

TEST_F(EnterPassword, ADismissedEditMenuChangesNothing) {
    Prepare(false, QStringLiteral("Elm Street 5"));
    test.ui.OnDialog(res::enter_password::kTemplate.id, [](platform::Dialog& d) {
        HoldOnField(d);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        // The key goes to the popup itself. The dialog must stay open, since OK is pressed
        // afterwards and the unchanged value is expected.
        QTest::keyClick(menu, Qt::Key_Escape);
        EXPECT_FALSE(menu->isVisible());
        EXPECT_TRUE(d.IsRunning()) << "Escape closes the menu, not the dialog";
        Press(d, res::enter_password::kOk);
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.TakeValue(), Secret(QStringLiteral("Elm Street 5")));
}

TEST_F(EnterPassword, MaskedModeOffersNoEditMenu) {
    Prepare(true, QStringLiteral("0815"));
    test.ui.OnDialog(res::enter_password::kTemplate.id, [](platform::Dialog& d) {
        HoldOnField(d);
        // The same gesture opens the menu in plain mode, so no popup here is due to the masking.
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        Press(d, res::enter_password::kCancel);
    });
    EXPECT_EQ(dialog.DoModal(), 2);
}

}  // namespace
