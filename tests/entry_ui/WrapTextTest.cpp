// SPDX-License-Identifier: GPL-3.0-or-later
#include "entry_ui/WrapText.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// A text, the width it is wrapped to and the text it becomes.
struct WrapCase {
    // Also becomes part of the test's name in GoogleTest, so it must be unique and consist of
    // letters and digits.
    const char* name;
    QString text;
    // A line holds at most one character less than this: width 30 allows 29.
    int width;
    // Every line ends with a carriage return and line feed, the last one included; only an empty
    // text stays without.
    QString wrapped;
};

// GoogleTest finds this by the argument's type and prints the row's name in messages instead of
// its raw content.
void PrintTo(const WrapCase& row, std::ostream* out) {
    *out << row.name;
}

class WrapTextCases : public testing::TestWithParam<WrapCase> {};

TEST_P(WrapTextCases, GivesItsLines) {
    const WrapCase& row = GetParam();
    // WrapText changes the text in place and the parameter is const, so it works on a copy.
    QString text = row.text;
    entry_ui::WrapText(text, row.width);
    EXPECT_EQ(text, row.wrapped);
}

const QString kForty = QStringLiteral("abcdefghijklmnopqrstuvwxyzabcdefghijklmn");

// The rows fix the order of the rules. With width 12, "alpha beta gamma" is cut at the last space
// among its first 11 characters. A line feed within reach wins over a later space. A break
// character at the very start of a line does not count, so " abcdefgh" with width 5 is cut after
// four characters. Even a rest that would fit is split at its last space: "x\ty z" gives two lines
// at width 30. Width 0 still takes one character per line, so the loop ends.
INSTANTIATE_TEST_SUITE_P(
    Table, WrapTextCases,
    testing::Values(
        WrapCase{"EmptyStaysEmpty", QString(), 30, QString()},
        WrapCase{"OneShortWordKeepsEveryCharacter", QStringLiteral("Varnholt"), 30,
                 QStringLiteral("Varnholt\r\n")},
        WrapCase{
            "FortyLettersGiveTwentyNineAndEleven", kForty, 30,
            kForty.left(29) + QStringLiteral("\r\n") + kForty.mid(29) + QStringLiteral("\r\n")},
        WrapCase{"BreaksAtTheLastSpaceAndDropsIt", QStringLiteral("alpha beta gamma"), 12,
                 QStringLiteral("alpha beta\r\ngamma\r\n")},
        WrapCase{"BreaksInsideOnlyAWordLongerThanALine", QStringLiteral("ab abcdefghij"), 6,
                 QStringLiteral("ab\r\nabcde\r\nfghij\r\n")},
        WrapCase{"LineFeedEndsTheLineThoughALaterSpaceFits", QStringLiteral("ab\ncd ef gh ij kl"),
                 30, QStringLiteral("ab\r\ncd ef gh ij\r\nkl\r\n")},
        WrapCase{"LineFeedBeyondTheWidthDoesNotCount", QStringLiteral("abc def\nx"), 5,
                 QStringLiteral("abc\r\ndef\r\nx\r\n")},
        WrapCase{"LeadingSpaceIsCutHard", QStringLiteral(" abcdefgh"), 5,
                 QStringLiteral(" abc\r\ndefg\r\nh\r\n")},
        WrapCase{"LeadingTabIsCutHardAndStaysATab", QStringLiteral("\tabcdefgh"), 5,
                 QStringLiteral("\tabc\r\ndefg\r\nh\r\n")},
        WrapCase{"LeadingLineFeedIsCutHardAndShowsAsASpace", QStringLiteral("\nabcdefgh"), 5,
                 QStringLiteral(" abc\r\ndefg\r\nh\r\n")},
        WrapCase{"TwoLineFeedsGiveALineAndASpacedLine", QStringLiteral("a\n\nb"), 30,
                 QStringLiteral("a\r\n b\r\n")},
        WrapCase{"TabsInsideALineStayTabs", QStringLiteral("x\ty z"), 30,
                 QStringLiteral("x\ty\r\nz\r\n")},
        WrapCase{"CarriageReturnsBecomeSpaces", QStringLiteral("a\rb c"), 30,
                 QStringLiteral("a b\r\nc\r\n")},
        WrapCase{"WidthBelowTwoStillEnds", QStringLiteral("abc"), 0,
                 QStringLiteral("a\r\nb\r\nc\r\n")}),
    [](const testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

}  // namespace
