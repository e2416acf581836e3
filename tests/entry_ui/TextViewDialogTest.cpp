// SPDX-License-Identifier: GPL-3.0-or-later
#include "entry_ui/CTextViewDialog.h"

#include "DialogFixture.h"
#include "packs/PackNames.h"
#include "platform/TextBox.h"
#include "res/TextViewTemplate.h"
#include "tests/support/ScriptedUi.h"

#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

namespace {

using entry_ui::CTextViewDialog;
using res::text_view::kText;

// Adds nothing to the shared fixture and only gives these tests a suite name of their own.
class TextView : public entry_ui_tests::DialogFixture {};

// The text without its white space, to compare content across line breaks.
QString Letters(QString text) {
    // Takes out line breaks as well as spaces, so "one two" and "one\r\ntwo" both become "onetwo".
    // The argument is a copy, so the caller's text stays as it is.
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

TEST_F(TextView, QuickGuideHasShortLinesEachEndingWithALineBreakInEveryLanguage) {
    for (const int language : {0, 1}) {
        SCOPED_TRACE(language);
        // The language is switched before the dialog is constructed and filled, so that its texts
        // come from the right pack.
        UseLanguage(language);
        CTextViewDialog dialog(Context());
        dialog.SetBodyFromTexts(true);
        test.ui.OnDialog(res::text_view::kTemplate.id, [&](platform::Dialog& d) {
            EXPECT_EQ(d.windowTitle(), pack.PackText(packs::Text::kQuickGuideTitle));
            const QString text = d.ControlText(kText);
            // Fatal, because the count of lines below relies on this final break.
            ASSERT_TRUE(text.endsWith(QStringLiteral("\r\n")));
            QStringList lines = text.split(QStringLiteral("\r\n"));
            // Splitting at a final break leaves an empty last part: "a\r\nb\r\n" gives "a", "b"
            // and "". Dropping it leaves the real lines.
            lines.removeLast();
            EXPECT_GT(lines.size(), 40);
            for (const QString& line : lines) {
                EXPECT_LE(line.size(), 29) << line.toStdString();
                // Finds a lone carriage return or line feed, which splitting at the pair would
                // have left inside a line.
                EXPECT_FALSE(line.contains(u'\r') || line.contains(u'\n')) << line.toStdString();
            }
            // Breaking the text into lines may change white space only. Comparing the rest proves
            // that no letter of the four parts is lost, doubled or moved.
            EXPECT_EQ(Letters(text), Letters(pack.PackText(packs::Text::kGuideIntroduction) +
                                             pack.PackText(packs::Text::kGuideEntries) +
                                             pack.PackText(packs::Text::kGuideEntryPasswords) +
                                             pack.PackText(packs::Text::kGuideBackups)));
            // The box shows exactly these lines: one block each, none wrapped by the box.
            const auto* box = d.ControlAs<platform::TextBox>(kText);
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(box->isReadOnly());
            // The final break opens one more, empty block, so two lines make three blocks.
            ASSERT_EQ(box->blockCount(), lines.size() + 1);
            // No line runs past the box's right edge.
            const int room =
                box->viewport()->width() - 2 * static_cast<int>(box->document()->documentMargin());
            EXPECT_GT(room, 150);
            for (const QString& line : lines) {
                EXPECT_LE(box->fontMetrics().horizontalAdvance(line), room) << line.toStdString();
            }
            // A block that the box had wrapped would be laid out in two or more lines, even though
            // it is a single line of the text.
            for (QTextBlock block = box->document()->begin(); block.isValid();
                 block = block.next()) {
                EXPECT_LE(block.lineCount(), 1) << block.text().toStdString();
            }
            d.close();
        });
        // Closing the window gives 1 in this dialog.
        EXPECT_EQ(dialog.DoModal(), 1);
    }
}

TEST_F(TextView, EscapeLeavesItOpenAndTheCloseButtonClosesIt) {
    CTextViewDialog dialog(Context());
    dialog.SetBodyFromTexts(true);
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    test.ui.OnDialog(res::text_view::kTemplate.id, [&](platform::Dialog& d) {
        // Escape is sent to the box and then to the dialog itself, because either one could be the
        // place where the key is handled.
        QTest::keyClick(d.Control(kText), Qt::Key_Escape);
        EXPECT_TRUE(d.IsRunning());
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_TRUE(d.IsRunning());
        // close() returns true when the window accepts it, and the modal loop must be over right
        // afterwards.
        EXPECT_TRUE(d.close());
        EXPECT_FALSE(d.IsRunning());
    });
    EXPECT_EQ(dialog.DoModal(), 1);
}

TEST_F(TextView, WithoutTheGuideTheBoxIsEmptyUnderItsOwnTitle) {
    CTextViewDialog dialog(Context());
    // The guide is shown first, so that the second run proves its text is gone from a dialog that
    // is used again.
    dialog.SetBodyFromTexts(true);
    test.ui.OnDialog(res::text_view::kTemplate.id, [](platform::Dialog& d) { d.close(); });
    // Fatal, because the second run has a meaning only after the first has ended properly.
    ASSERT_EQ(dialog.DoModal(), 1);
    // Switches the same object to its other mode, which has a title of its own and no text.
    dialog.SetBodyFromTexts(false);
    test.ui.OnDialog(res::text_view::kTemplate.id, [&](platform::Dialog& d) {
        EXPECT_EQ(d.windowTitle(), pack.PackText(packs::Text::kPrivacyScreenTitle));
        EXPECT_EQ(d.ControlText(kText), QString());
        d.close();
    });
    EXPECT_EQ(dialog.DoModal(), 1);
}

}  // namespace
