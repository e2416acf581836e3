// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <functional>
#include <optional>

namespace pack_file {

// The codes of the languages the program knows, by language index.
inline constexpr std::array<const char16_t*, 2> kLanguageCodes{u"us", u"de"};

// The code of a language index; an index the program does not know gives "us".
[[nodiscard]] QString LanguageCode(int languageIndex);
// The language index of a code; nothing when the program does not know it.
[[nodiscard]] std::optional<int> LanguageIndexOf(QStringView code);

// The file name of the pack for a language code, e.g. "vlt_lus.rcc".
[[nodiscard]] QString PackFileName(const QString& code);
// The wildcard pattern that every pack's file name matches, for listing a folder's packs.
[[nodiscard]] QString PackFilePattern();
// The language code a pack's file name carries ("de" of "vlt_lde.rcc").
[[nodiscard]] QString CodeOfPackFile(const QString& fileName);

// The folders that hold the program's own files (language packs, pictures), in the order they
// are looked in: the folder of the program file, then the installed data folder as seen from
// it. Empty when the program file's path holds no folder.
[[nodiscard]] QStringList ProgramFolders(const QString& programFilePath);
// The same folders for the executables' folder itself.
[[nodiscard]] QStringList ProgramFoldersOf(const QString& binFolder);

// Looks for the pack of a language code in the folders, in order: the first path that load
// takes is the answer; nothing when none is taken.
[[nodiscard]] std::optional<QString> FindPack(const QStringList& folders, const QString& code,
                                              const std::function<bool(const QString&)>& load);

}  // namespace pack_file
