// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SafeFileNames.h"

#include <QByteArray>
#include <QFile>

namespace app {

using packs::Text;

std::filesystem::path FilePath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// The safe file as the settings know it: its canonical path.
QString SettingsPath(const QString& path) {
    return QFile::decodeName(
        QByteArray::fromStdString(model::CanonicalSafePath(FilePath(path)).native()));
}

// A form's name in the messages.
Text FormText(model::SafeForm form) {
    switch (form) {
        case model::SafeForm::kStrong:
            return Text::kFormStrong;
        case model::SafeForm::kJwcc:
            return Text::kFormJwcc;
        case model::SafeForm::kJwnc:
            return Text::kFormJwnc;
        case model::SafeForm::kJwnn:
            break;
    }
    return Text::kFormJwnn;
}
}  // namespace app
