#include "platform/PackSource.h"

#include "pack_table/PackTable.h"

namespace platform {

std::vector<MenuDefinition> ParseMenuBar(const QByteArray& source) {
    std::vector<MenuDefinition> menus;
    bool inMenu = false;
    const QString text = QString::fromUtf8(source);
    for (QStringView line : pack_table::SourceLines(text)) {
        if (pack_table::IsComment(line)) {
            continue;
        }
        line = line.trimmed();
        const qsizetype space = line.indexOf(u' ');
        const QStringView word = space < 0 ? line : line.left(space);
        const QStringView rest = space < 0 ? QStringView() : line.mid(space + 1).trimmed();
        if (word == u"menu") {
            menus.push_back(MenuDefinition{pack_table::Unescape(rest), {}});
            inMenu = true;
        } else if (word == u"end") {
            inMenu = false;
        } else if (inMenu && word == u"separator") {
            menus.back().items.push_back(MenuItem{0, QString(), true});
        } else if (inMenu && (word == u"item" || word == u"check")) {
            const qsizetype gap = rest.indexOf(u' ');
            bool ok = false;
            const int command = (gap < 0 ? rest : rest.left(gap)).toInt(&ok);
            if (ok) {
                const QStringView label = gap < 0 ? QStringView() : rest.mid(gap + 1).trimmed();
                menus.back().items.push_back(
                    MenuItem{command, pack_table::Unescape(label), false, word == u"check"});
            }
        }
    }
    return menus;
}

}  // namespace platform
