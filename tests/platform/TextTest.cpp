// SPDX-License-Identifier: GPL-3.0-or-later
#include "pack_table/PackTable.h"
#include "platform/PackSource.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

namespace {

// Checks the functions that turn plain text into captions and menus: SubstituteMarkers fills %s
// markers, ParseStringTable reads numbered texts and ParseMenuBar reads menus with their items.
// Each test passes a literal source and compares the whole result. The two parsers drop a line
// they cannot use and go on with the next, so good and bad lines are mixed on purpose.
TEST(SubstituteMarkers, ReplacesMarkersInOrderAndNeverRescans) {
    struct Case {
        const char16_t* pattern;
        QStringList arguments;
        const char16_t* expected;
    };
    // A marker without an argument becomes empty, and a spare argument is ignored. Inserted text
    // is not searched again, so an argument of "%s%d%n" comes out unchanged, and a percent sign
    // without an s after it stays.
    const Case cases[] = {
        {u"Open %s?", {QStringLiteral("a.vlt")}, u"Open a.vlt?"},
        {u"%s and %s", {QStringLiteral("x"), QStringLiteral("y")}, u"x and y"},
        {u"no marker", {QStringLiteral("x")}, u"no marker"},
        {u"%s, %s", {QStringLiteral("only")}, u"only, "},
        {u"%s", {QStringLiteral("%s%d%n")}, u"%s%d%n"},
        {u"100% sure: %s", {QStringLiteral("yes")}, u"100% sure: yes"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::SubstituteMarkers(QString::fromUtf16(c.pattern), c.arguments),
                  QString::fromUtf16(c.expected));
    }
}

TEST(PackSource, ReadsNumberedTextsWithEscapesAndSkipsWhatDoesNotFit) {
    // A doubled backslash here is a single one in the source, so the parser sees the escape \n as
    // two characters. The \r\n after the first text is a real line ending, and its \r must not end
    // up in the value.
    const QByteArray source =
        "# comment\n"
        "34050 = Varnholt\r\n"
        "34051 = two\\nlines \\\\ and a tab\\t\n"
        "34052 = \n"
        "34053 =no space\n"
        "not a number = x\n"
        "34054 missing equals\n"
        "34055 = K\xc3\xa4se = cheese\n";
    const std::map<int, QString> table = pack_table::ParseStringTable(source);
    EXPECT_EQ(table.at(34050), QStringLiteral("Varnholt"));
    EXPECT_EQ(table.at(34051), QStringLiteral("two\nlines \\ and a tab\t"));
    // An empty value is still an entry; at() would throw if the number were missing.
    EXPECT_EQ(table.at(34052), QString());
    EXPECT_EQ(table.at(34053), QStringLiteral("no space"));
    // Only the first equals sign separates number and text, so later ones belong to the text.
    EXPECT_EQ(table.at(34055), QString::fromUtf8("K\xc3\xa4se = cheese"));
    // Eight lines less the comment, the one without a number and the one without an equals sign
    // leave five.
    EXPECT_EQ(table.size(), 5U);
}

TEST(PackSource, ReadsMenusWithItemsAndSeparators) {
    const QByteArray source =
        "menu &File\n"
        "  item 57600 &New\n"
        "  separator\n"
        "  item 32778 E&xit\n"
        "  item bad Broken\n"
        "end\n"
        "item 1 outside any menu\n"
        "menu &Help\n"
        "  item 32789 &About Varnholt\n"
        "  check 32813 &Strong\n"
        "end\n";
    const std::vector<platform::MenuDefinition> menus = platform::ParseMenuBar(source);
    ASSERT_EQ(menus.size(), 2U);
    EXPECT_EQ(menus[0].title, QStringLiteral("&File"));
    // The item with a bad number is dropped without ending its menu, which leaves New, the
    // separator and Exit.
    ASSERT_EQ(menus[0].items.size(), 3U);
    EXPECT_EQ(menus[0].items[0].command, 57600);
    EXPECT_EQ(menus[0].items[0].text, QStringLiteral("&New"));
    EXPECT_TRUE(menus[0].items[1].separator);
    EXPECT_EQ(menus[0].items[2].command, 32778);
    // The item between the two menus joins neither of them.
    ASSERT_EQ(menus[1].items.size(), 2U);
    EXPECT_EQ(menus[1].items[0].text, QStringLiteral("&About Varnholt"));
    EXPECT_FALSE(menus[1].items[0].checkable);
    EXPECT_EQ(menus[1].items[1].command, 32813);
    EXPECT_TRUE(menus[1].items[1].checkable);
    EXPECT_EQ(menus[0].items[0].shortcut, QString()) << "a text without a tab has no shortcut";
}

// The text after a tab is the item's shortcut; a file without any stays as it was.
TEST(PackSource, ReadsAShortcutAfterATabInAnItemsText) {
    const QByteArray source =
        "menu &File\n"
        "  item 57601 &Open…\\tCtrl+O\n"
        "  item 32777 Save &As… \\t Ctrl+Shift+S \n"
        "  check 32813 &Strong\\t\n"
        "  item 32778 E&xit\\tCtrl+Q\\textra\n"
        "end\n";
    const std::vector<platform::MenuDefinition> menus = platform::ParseMenuBar(source);
    ASSERT_EQ(menus.size(), 1U);
    ASSERT_EQ(menus[0].items.size(), 4U);
    struct Expected {
        const char* text;
        const char* shortcut;
    };
    // The text is split at its first tab only, so a second tab stays in the shortcut. Spaces
    // around both halves are trimmed, and a tab with nothing after it gives an empty shortcut.
    const Expected expected[] = {{"&Open…", "Ctrl+O"},
                                 {"Save &As…", "Ctrl+Shift+S"},
                                 {"&Strong", ""},
                                 {"E&xit", "Ctrl+Q\textra"}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(menus[0].items[i].text, QString::fromUtf8(expected[i].text)) << i;
        EXPECT_EQ(menus[0].items[i].shortcut, QString::fromUtf8(expected[i].shortcut)) << i;
    }
    EXPECT_TRUE(menus[0].items[2].checkable);
}

}  // namespace
