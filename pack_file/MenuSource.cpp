// SPDX-License-Identifier: GPL-3.0-or-later
#include "pack_file/MenuSource.h"

#include "pack_file/PackTable.h"

namespace pack_file {

// Turns a pack's menu text into menu definitions in one pass over its lines. The lines are views
// into the decoded string, so that string has to live as long as the loop. inMenu is the state
// carried between lines: a menu line opens a block even when the one before has no end, and items
// outside a block are dropped, so menus.back() is reached only once a menu exists.
std::vector<MenuDefinition> ParseMenuBar(const QByteArray& source) {
    std::vector<MenuDefinition> menus;
    bool inMenu = false;
    const QString text = QString::fromUtf8(source);
    for (QStringView line : SourceLines(text)) {
        if (IsComment(line)) {
            continue;
        }
        line = line.trimmed();
        const qsizetype space = line.indexOf(u' ');
        const QStringView word = space < 0 ? line : line.left(space);
        const QStringView rest = space < 0 ? QStringView() : line.mid(space + 1).trimmed();
        if (word == u"menu") {
            menus.push_back(MenuDefinition{Unescape(rest), {}});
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
                // Unescaping comes before the search for the tab, since the source writes it as a
                // backslash and a t: "item 7 &Save\tCtrl+S" gives command 7, text "&Save" and
                // shortcut "Ctrl+S".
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

}  // namespace pack_file
