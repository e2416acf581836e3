// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <map>

namespace pack_file {

// Reads a pack's string table: UTF-8 lines "NUMBER = TEXT", with "#" comments and the escapes
// \n, \t and \\. Lines that do not fit are skipped; a later line for a number wins.
[[nodiscard]] std::map<int, QString> ParseStringTable(const QByteArray& source);

// The lines of a pack source, each without its line end (LF or CR LF).
[[nodiscard]] QList<QStringView> SourceLines(const QString& text);
// Whether a pack source line is blank or a "#" comment.
[[nodiscard]] bool IsComment(QStringView line);
// A pack text with its escapes \n, \t and \\ turned into what they stand for.
[[nodiscard]] QString Unescape(QStringView text);

}  // namespace pack_file
