// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog_base/WrapToBox.h"

#include "platform/DialogUnits.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using dialog_base::WrappedText;
using dialog_base::WrapToBox;

// The box's left and top edges; its width comes with each case.
constexpr int kLeft = 5;
constexpr int kTop = 7;

// The metrics are built on the first call and then kept. A namespace-scope object would be
// constructed during static initialization, when Qt fonts cannot yet be used because they need an
// application object.
const QFontMetrics& Metrics() {
    static const QFontMetrics metrics(platform::DialogFont());
    return metrics;
}

int Advance(const QString& text) {
    return Metrics().horizontalAdvance(text);
}

// A message, the width of its box and the lines it gives.
struct WrapCase {
    const char* name;
    QString text;
    // This is a function and not a number, so the font is measured when the test body calls
    // row.width(), not while the table of cases is being built.
    std::function<int()> width;
    std::vector<QString> lines;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter. Without it
// the case would be printed as raw bytes.
void PrintTo(const WrapCase& row, std::ostream* out) {
    *out << row.name;
}

class WrapToBoxCases : public testing::TestWithParam<WrapCase> {};

// Wraps one row's text and checks the lines as well as their placement. Each line gets the full
// width of the box and one font height, stacked without gaps from the top: with a height of 15,
// the tops are 7, 22 and 37. The box height of 30 plays no part in the expected rectangles.
TEST_P(WrapToBoxCases, GivesTheLinesWithTheirRectangles) {
    const WrapCase& row = GetParam();
    const QRect box(kLeft, kTop, row.width(), 30);
    const WrappedText wrapped = WrapToBox(row.text, box, Metrics());
    EXPECT_EQ(wrapped.lines, row.lines);
    // Lines and rectangles pair up by index. For the empty text both lists are empty and the loop
    // below does not run.
    ASSERT_EQ(wrapped.rects.size(), wrapped.lines.size());
    const int height = Metrics().height();
    for (std::size_t n = 0; n < wrapped.rects.size(); ++n) {
        EXPECT_EQ(wrapped.rects[n],
                  QRect(kLeft, kTop + static_cast<int>(n) * height, box.width(), height))
            << "line " << n;
    }
}

// Four UTF-8 bytes make one character that QString stores as two UTF-16 units, so a wrapper that
// cut by unit would split it in half.
const QString kFace = QString::fromUtf8("\xF0\x9F\x98\x80");

// Widths are mostly a measured text plus 1, because a line has to be narrower than the box: "alpha
// beta" fits at its advance plus 1, but breaks into two lines at exactly its advance. Blanks at a
// break belong to neither line. A word too wide for a line is cut, so ten "m" in room for four
// give 4, 4 and 2. The last argument turns a row's name into the test's name, so names must be
// unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, WrapToBoxCases,
    testing::Values(
        WrapCase{"three_words_of_which_two_fit",
                 QStringLiteral("alpha beta gamma"),
                 [] { return Advance(QStringLiteral("alpha beta")) + 1; },
                 {QStringLiteral("alpha beta"), QStringLiteral("gamma")}},
        WrapCase{"two_spaces_at_a_break",
                 QStringLiteral("alpha beta  gamma"),
                 [] { return Advance(QStringLiteral("alpha beta ")) + 1; },
                 {QStringLiteral("alpha beta"), QStringLiteral("gamma")}},
        WrapCase{"text_that_fits",
                 QStringLiteral("alpha beta"),
                 [] { return 400; },
                 {QStringLiteral("alpha beta")}},
        WrapCase{"exactly_the_width_does_not_fit",
                 QStringLiteral("alpha beta"),
                 [] { return Advance(QStringLiteral("alpha beta")); },
                 {QStringLiteral("alpha"), QStringLiteral("beta")}},
        WrapCase{"tab_is_a_blank",
                 QStringLiteral("alpha\tbeta"),
                 [] { return Advance(QStringLiteral("alpha")) + 1; },
                 {QStringLiteral("alpha"), QStringLiteral("beta")}},
        WrapCase{"word_wider_than_the_box_is_broken",
                 QStringLiteral("mmmmmmmmmm"),
                 [] { return Advance(QStringLiteral("mmmm")) + 1; },
                 {QStringLiteral("mmmm"), QStringLiteral("mmmm"), QStringLiteral("mm")}},
        WrapCase{"wide_word_starts_its_own_line",
                 QStringLiteral("ab mmmmmm"),
                 [] { return Advance(QStringLiteral("mmmm")) + 1; },
                 {QStringLiteral("ab"), QStringLiteral("mmmm"), QStringLiteral("mm")}},
        WrapCase{"box_narrower_than_a_character",
                 QStringLiteral("abc"),
                 [] { return 1; },
                 {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        WrapCase{"narrow_box_drops_the_blank_between_characters",
                 QStringLiteral("a b"),
                 [] { return 1; },
                 {QStringLiteral("a"), QStringLiteral("b")}},
        WrapCase{"box_without_width",
                 QStringLiteral("ab"),
                 [] { return 0; },
                 {QStringLiteral("a"), QStringLiteral("b")}},
        WrapCase{
            "narrow_box_keeps_characters_whole", kFace + kFace, [] { return 1; }, {kFace, kFace}},
        WrapCase{"empty_text", QString(), [] { return 100; }, {}}),
    [](const testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

// Six words at two a line give three lines. The box ends at 7 + 10 - 1 = 16 and the third line
// starts at 7 plus two font heights, so it lies below the box: the height neither drops lines nor
// limits them.
TEST(WrapToBox, LongMessageRunsBelowTheBox) {
    const QRect box(kLeft, kTop, Advance(QStringLiteral("word word")) + 1, 10);
    const WrappedText wrapped =
        WrapToBox(QStringLiteral("word word word word word word"), box, Metrics());
    ASSERT_EQ(wrapped.lines.size(), 3u);
    EXPECT_GT(wrapped.rects.back().top(), box.bottom());
    for (const QString& line : wrapped.lines) {
        EXPECT_EQ(line, QStringLiteral("word word"));
    }
}

// Sweeps the widths 1, 8, 15 and so on up to 295, which covers one-character lines as well as
// lines of many words.
TEST(WrapToBox, EveryLineIsNarrowerThanTheBox) {
    const QString message = QStringLiteral(
        "The file could not be opened with this password. Type it again, or choose another "
        "file from the list of safes kept in the documents folder.");
    for (int width = 1; width < 300; width += 7) {
        const WrappedText wrapped = WrapToBox(message, QRect(0, 0, width, 20), Metrics());
        QString joined;
        for (const QString& line : wrapped.lines) {
            ASSERT_FALSE(line.isEmpty());
            // One character a line is the least a line holds, whatever the width.
            if (line.size() > 1) {
                // The comparison is strict, matching the table's rule that a text exactly as wide
                // as the box does not fit.
                EXPECT_LT(Advance(line), width) << line.toStdString();
            }
            joined += line;
        }
        // Blanks are removed from both sides because wrapping drops those at the breaks. What
        // remains must match exactly, so no character may be lost, doubled or moved.
        QString nonBlank = message;
        nonBlank.remove(u' ');
        joined.remove(u' ');
        EXPECT_EQ(joined, nonBlank) << "width " << width;
    }
}

}  // namespace
