// SPDX-License-Identifier: GPL-3.0-or-later
#include "DialogFixture.h"
#include "entry_ui/CEntryDialog.h"
#include "entry_ui/SecretClipboard.h"
#include "model/EntryStore.h"
#include "res/EntryDialogTemplate.h"
#include "tests/support/ScriptedUi.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using res::entry::kCopyName;
using res::entry::kCopySecret;
using testing_support::Press;

// The copy buttons and keys of the entry dialog in View, on the real clipboard.
class EntryDialogCopy : public entry_ui_tests::DialogFixture {
  protected:
    // The base SetUp has to run first: it loads the language pack that the default types then take
    // their texts from.
    void SetUp() override {
        DialogFixture::SetUp();
        store.BuildDefaultTypes([this](int number) { return pack.PackTextU16(number); });
        // The clipboard is shared by the whole process, so text left by an earlier test would
        // otherwise still be there when a test expects it empty.
        QGuiApplication::clipboard()->clear();
        // The dialog gets only a pointer, so the clipboard is declared before it and is destroyed
        // after it.
        dialog.SetClipboard(&clipboard);
    }
    // An entry of the type whose values are "v1", "v2", ... by field.
    [[nodiscard]] model::Entry Numbered(std::size_t type) const {
        model::Entry entry = store.MakeEntry(type);
        for (std::size_t i = 0; i < entry.values.size(); ++i) {
            // Counts up from the digit 1, so index 0 holds "v1" and index 6 holds "v7". Only
            // indices up to 8 give a digit.
            entry.values.Set(i, u"v" + std::u16string(1, static_cast<char16_t>(u'1' + i)));
        }
        return entry;
    }
    [[nodiscard]] static QString Held() { return QGuiApplication::clipboard()->text(); }

    model::EntryStore store;
    entry_ui::SecretClipboard clipboard{test.settings};
    entry_ui::CEntryDialog dialog{Context()};
};

TEST_F(EntryDialogCopy, EachTypeCopiesItsOwnNameAndSecretField) {
    struct Case {
        std::size_t type;
        QString name;  // empty: the type has no name field
        QString secret;
    };
    // A value "vN" belongs to field index N-1: for type 0 the name is field 1 and the secret field
    // 2. Type 6 has them the other way round, its secret standing before its name.
    const Case cases[] = {
        {0, QStringLiteral("v2"), QStringLiteral("v3")},  // Login
        {1, QStringLiteral("v3"), QStringLiteral("v4")},  // Website
        {2, QStringLiteral("v6"), QStringLiteral("v7")},  // Bank account
        {3, QStringLiteral("v2"), QStringLiteral("v5")},  // Credit card
        {4, QStringLiteral("v3"), QStringLiteral("v4")},  // Email account
        {5, QString(), QStringLiteral("v2")},             // PIN
        {6, QStringLiteral("v4"), QStringLiteral("v3")},  // License: Licensee, Key
        {7, QString(), QStringLiteral("v2")},             // ID document
    };
    for (const Case& c : cases) {
        model::Entry entry = Numbered(c.type);
        dialog.SetEntry(entry);
        dialog.SetIsEditable(false);
        // The step is registered before DoModal, which runs it while the dialog is open and
        // returns only once the step has closed it.
        test.ui.OnDialog(res::entry::kTemplate.id, [&](platform::Dialog& d) {
            // Keys reach a window's shortcuts only while it is the active one.
            d.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
            // A known text tells a copy from no copy at all, which matters for types 5 and 7,
            // where the name must leave the clipboard alone.
            QGuiApplication::clipboard()->setText(QStringLiteral("before"));
            EXPECT_EQ(d.Control(kCopyName)->isEnabled(), !c.name.isEmpty()) << c.type;
            if (!c.name.isEmpty()) {
                Press(d, kCopyName);
            }
            EXPECT_EQ(Held(), c.name.isEmpty() ? QStringLiteral("before") : c.name) << c.type;
            // Put back before each key, or the text copied by the button would make the shortcut
            // pass without doing anything.
            QGuiApplication::clipboard()->setText(QStringLiteral("before"));
            QTest::keyClick(&d, Qt::Key_B, Qt::ControlModifier);
            EXPECT_EQ(Held(), c.name.isEmpty() ? QStringLiteral("before") : c.name)
                << "Ctrl+B of type " << c.type;
            Press(d, kCopySecret);
            EXPECT_EQ(Held(), c.secret) << c.type;
            QGuiApplication::clipboard()->setText(QStringLiteral("before"));
            QTest::keyClick(&d, Qt::Key_C, Qt::ControlModifier);
            EXPECT_EQ(Held(), c.secret) << "Ctrl+C of type " << c.type;
            Press(d, 2);
        });
        (void)dialog.DoModal();
    }
}

TEST_F(EntryDialogCopy, EditingOffersNoCopying) {
    model::Entry entry = Numbered(0);
    dialog.SetEntry(entry);
    dialog.SetIsEditable(true);
    test.ui.OnDialog(res::entry::kTemplate.id, [](platform::Dialog& d) {
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        EXPECT_FALSE(d.Control(kCopyName)->isVisible());
        EXPECT_FALSE(d.Control(kCopySecret)->isVisible());
        // The shortcut has to be dead too, not just its button hidden. SetUp emptied the
        // clipboard, so an empty text means nothing was copied.
        QTest::keyClick(&d, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(Held(), QString());
        Press(d, 2);
    });
    (void)dialog.DoModal();
}

}  // namespace
