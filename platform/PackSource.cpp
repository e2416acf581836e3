/*
 * Turns the UTF-8 source text of a language pack into a table of numbered texts and a list of
 * menus. Both parsers cut the source into lines, drop blank and comment lines, split what is left
 * into fields and resolve backslash escapes last, so an escaped line break or tab cannot disturb
 * the splitting. Lines that do not fit are skipped without an error.
 */
#include "platform/PackSource.h"

#include <QList>

namespace platform {
namespace {

// Works in one pass, so an escaped backslash followed by n stays a backslash and an n. An unknown
// escape keeps both characters, and a lone backslash at the end is kept.
QString Unescape(QStringView text) {
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\\' || i + 1 == text.size()) {
            result += c;
            continue;
        }
        const QChar next = text[++i];
        if (next == u'n') {
            result += u'\n';
        } else if (next == u't') {
            result += u'\t';
        } else if (next == u'\\') {
            result += u'\\';
        } else {
            result += c;
            result += next;
        }
    }
    return result;
}

// The views point into the text, so the caller must keep the string alive while using them.
// Endings of either \n or \r\n are accepted.
QList<QStringView> Lines(const QString& text) {
    QList<QStringView> lines;
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
        lines.append(line);
    }
    return lines;
}

bool IsComment(QStringView line) {
    const QStringView trimmed = line.trimmed();
    return trimmed.isEmpty() || trimmed.startsWith(u'#');
}

}  // namespace

std::map<int, QString> ParseStringTable(const QByteArray& source) {
    std::map<int, QString> table;
    const QString text = QString::fromUtf8(source);
    for (const QStringView line : Lines(text)) {
        if (IsComment(line)) {
            continue;
        }
        // The first equals sign divides the line, so the value may hold more of them.
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0) {
            continue;
        }
        bool ok = false;
        const int number = line.left(equals).trimmed().toInt(&ok);
        if (!ok) {
            continue;
        }
        QStringView value = line.mid(equals + 1);
        // Just one space is dropped: "12 = Hello" gives "Hello", while further leading spaces and
        // trailing ones belong to the text.
        if (value.startsWith(u' ')) {
            value = value.mid(1);
        }
        // A number given twice keeps its last text.
        table[number] = Unescape(value);
    }
    return table;
}

std::vector<MenuDefinition> ParseMenuBar(const QByteArray& source) {
    std::vector<MenuDefinition> menus;
    bool inMenu = false;
    const QString text = QString::fromUtf8(source);
    for (QStringView line : Lines(text)) {
        if (IsComment(line)) {
            continue;
        }
        line = line.trimmed();
        const qsizetype space = line.indexOf(u' ');
        const QStringView word = space < 0 ? line : line.left(space);
        const QStringView rest = space < 0 ? QStringView() : line.mid(space + 1).trimmed();
        if (word == u"menu") {
            menus.push_back(MenuDefinition{Unescape(rest), {}});
            // Set only after a menu was added, so menus.back() below is valid. A new menu line
            // also closes a menu that has no end line.
            inMenu = true;
        } else if (word == u"end") {
            inMenu = false;
        } else if (inMenu && word == u"separator") {
            MenuItem separator;
            separator.separator = true;
            menus.back().items.push_back(separator);
        } else if (inMenu && (word == u"item" || word == u"check")) {
            const qsizetype gap = rest.indexOf(u' ');
            bool ok = false;
            const int command = (gap < 0 ? rest : rest.left(gap)).toInt(&ok);
            if (ok) {
                const QStringView label = gap < 0 ? QStringView() : rest.mid(gap + 1).trimmed();
                // The escape must be resolved before the search, as the shortcut's tab is written
                // \t: "item 57601 &Open…\tCtrl+O" gives command 57601, text "&Open…" and shortcut
                // "Ctrl+O".
                const QString text = Unescape(label);
                const qsizetype tab = text.indexOf(u'\t');
                menus.back().items.push_back(
                    MenuItem{command, tab < 0 ? text : text.left(tab).trimmed(), false,
                             word == u"check", tab < 0 ? QString() : text.mid(tab + 1).trimmed()});
            }
        }
    }
    return menus;
}

}  // namespace platform
