// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog_base/WrapToBox.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace dialog_base {
namespace {

bool IsBlank(QChar character) {
    return character == u' ' || character == u'\t';
}

// True when the first length units of text are narrower than width.
bool Fits(const QString& text, qsizetype length, int width, const QFontMetrics& metrics) {
    return metrics.horizontalAdvance(text.left(length)) < width;
}

// The largest of the increasing lengths whose start of text fits; -1 when none does. Wider
// starts are never narrower, so a binary search finds what trying them from the longest would.
qsizetype LongestFitting(const QString& text, const std::vector<qsizetype>& lengths, int width,
                         const QFontMetrics& metrics) {
    const auto firstTooWide =
        std::partition_point(lengths.begin(), lengths.end(),
                             [&](qsizetype length) { return Fits(text, length, width, metrics); });
    return firstTooWide == lengths.begin() ? -1 : *(firstTooWide - 1);
}

// The longest start of a word that fits, cut between characters, at least one character long.
qsizetype FittingPartOfWord(const QString& word, int width, const QFontMetrics& metrics) {
    std::vector<qsizetype> boundaries;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, word);
    for (qsizetype end = characters.toNextBoundary(); end > 0; end = characters.toNextBoundary()) {
        boundaries.push_back(end);
    }
    if (boundaries.empty()) {
        return word.size();
    }
    const qsizetype fitting = LongestFitting(word, boundaries, width, metrics);
    return fitting > 0 ? fitting : boundaries.front();
}

// The length of the next line of rest, and whether a blank after it separates it from the
// rest (that blank then belongs to neither line).
struct NextLine {
    qsizetype length;
    bool endsAtBlank;
};

NextLine TakeLine(const QString& rest, int width, const QFontMetrics& metrics) {
    // A line ends at the end of the text or before a blank that is not its first character.
    std::vector<qsizetype> ends;
    for (qsizetype i = 1; i < rest.size(); ++i) {
        if (IsBlank(rest.at(i))) {
            ends.push_back(i);
        }
    }
    ends.push_back(rest.size());
    const qsizetype fitting = LongestFitting(rest, ends, width, metrics);
    if (fitting > 0) {
        return {fitting, fitting < rest.size()};
    }
    // Not even the first word fits: it is broken inside.
    const qsizetype word = ends.front();
    const qsizetype part = FittingPartOfWord(rest.left(word), width, metrics);
    return {part, part == word && word < rest.size()};
}

// The line without trailing blanks, but never without its first character.
QString Trimmed(QString line) {
    qsizetype end = line.size();
    while (end > 1 && IsBlank(line.at(end - 1))) {
        --end;
    }
    line.truncate(end);
    return line;
}

}  // namespace

WrappedText WrapToBox(const QString& text, const QRect& box, const QFontMetrics& metrics) {
    WrappedText wrapped;
    const int width = box.width();
    const int height = metrics.height();
    QString rest = text;
    for (int n = 0; !rest.isEmpty(); ++n) {
        const NextLine line = TakeLine(rest, width, metrics);
        wrapped.lines.push_back(Trimmed(rest.left(line.length)));
        wrapped.rects.emplace_back(box.left(), box.top() + n * height, width, height);
        rest.remove(0, line.length + (line.endsAtBlank ? 1 : 0));
    }
    return wrapped;
}

}  // namespace dialog_base
