// SPDX-License-Identifier: GPL-3.0-or-later
#include "pack_file/PackFile.h"

#include <QDir>

#ifndef VARNHOLT_DATA_FROM_BIN
#error "VARNHOLT_DATA_FROM_BIN must name the data folder relative to the executable's folder"
#endif

namespace pack_file {
namespace {

// Converts between language indexes, codes and pack file names, and searches folders for a pack.
// FindPack turns a code into a file name and offers that name in one folder after another to the
// caller's load. The name functions share these constants, so a name built for a two-letter code
// matches the pattern and gives its code back.
const QString kPrefix = QStringLiteral("vlt_l");
const QString kSuffix = QStringLiteral(".rcc");
constexpr qsizetype kCodeLength = 2;

}  // namespace

QString LanguageCode(int languageIndex) {
    // The cast turns a negative index into a huge unsigned value, so one comparison covers both
    // ends: -1 is out of range just as 2 is.
    if (static_cast<unsigned>(languageIndex) >= kLanguageCodes.size()) {
        return QString::fromUtf16(kLanguageCodes.front());
    }
    return QString::fromUtf16(kLanguageCodes.at(static_cast<std::size_t>(languageIndex)));
}

std::optional<int> LanguageIndexOf(QStringView code) {
    for (std::size_t i = 0; i < kLanguageCodes.size(); ++i) {
        if (code == QStringView(kLanguageCodes.at(i))) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

QString PackFileName(const QString& code) {
    return kPrefix + code + kSuffix;
}

QString PackFilePattern() {
    return kPrefix + QString(kCodeLength, u'?') + kSuffix;
}

QString CodeOfPackFile(const QString& fileName) {
    // Cuts by position and checks nothing, so the name must already match PackFilePattern.
    return fileName.mid(kPrefix.size(), kCodeLength);
}

QStringList ProgramFolders(const QString& programFilePath) {
    const qsizetype slash = programFilePath.lastIndexOf(u'/');
    if (slash < 0) {
        return {};
    }
    return ProgramFoldersOf(programFilePath.left(slash));
}

QStringList ProgramFoldersOf(const QString& binFolder) {
    QStringList folders{binFolder};
    // Where an installation puts the data folder, relative to the executables' folder.
    const QString installed =
        QDir::cleanPath(binFolder + u'/' + QStringLiteral(VARNHOLT_DATA_FROM_BIN));
    // Both paths are cleaned before comparing, so a data folder that is the executables' folder
    // itself is not searched twice.
    if (installed != QDir::cleanPath(binFolder)) {
        folders << installed;
    }
    return folders;
}

std::optional<QString> FindPack(const QStringList& folders, const QString& code,
                                const std::function<bool(const QString&)>& load) {
    const QString name = PackFileName(code);
    for (const QString& folder : folders) {
        const QString path = folder + u'/' + name;
        if (load(path)) {
            return path;
        }
    }
    return std::nullopt;
}

}  // namespace pack_file
