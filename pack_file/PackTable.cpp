// SPDX-License-Identifier: GPL-3.0-or-later
#include "pack_file/PackTable.h"

namespace pack_file {

// Holds the reading steps for pack sources, and the string table parser built on them.
// ParseStringTable decodes the bytes once, walks the lines as views into that string, and stores
// the copies that Unescape makes. Views from SourceLines are valid only while the string given to
// it lives unchanged.
QString Unescape(QStringView text) {
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\\' || i + 1 == text.size()) {
            result += c;
            continue;
        }
        // Stepping past the escaped character keeps it from being read again: two backslashes and
        // an n give one backslash and an n, not a line break.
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

QList<QStringView> SourceLines(const QString& text) {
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

std::map<int, QString> ParseStringTable(const QByteArray& source) {
    std::map<int, QString> table;
    const QString text = QString::fromUtf8(source);
    for (const QStringView line : SourceLines(text)) {
        if (IsComment(line)) {
            continue;
        }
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
        // One space belongs to the separator and any more to the text, so "7 =  Hi" with two
        // spaces stores " Hi".
        if (value.startsWith(u' ')) {
            value = value.mid(1);
        }
        table[number] = Unescape(value);
    }
    return table;
}

}  // namespace pack_file
