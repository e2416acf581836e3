// SPDX-License-Identifier: GPL-3.0-or-later
#include "form_record/SettingsFormRecord.h"

#include <QFile>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <array>
#include <utility>

namespace form_record {
namespace {

const QString kKey = QStringLiteral("Config/safeForms");

// The forms by their names in the record.
constexpr std::array<std::pair<model::SafeForm, std::string_view>, 4> kForms = {{
    {model::SafeForm::kStrong, "strong"},
    {model::SafeForm::kJwcc, "JWCC"},
    {model::SafeForm::kJwnc, "JWNC"},
    {model::SafeForm::kJwnn, "JWNN"},
}};

QString NameOf(model::SafeForm form) {
    for (const auto& [known, name] : kForms) {
        if (known == form) {
            return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
        }
    }
    return {};
}

std::optional<model::SafeForm> FormNamed(QStringView name) {
    for (const auto& [form, known] : kForms) {
        if (name == QLatin1StringView(known.data(), static_cast<qsizetype>(known.size()))) {
            return form;
        }
    }
    return std::nullopt;
}

QString PathText(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

}  // namespace

std::optional<model::SafeForm> SettingsFormRecord::Strongest(
    const std::filesystem::path& canonical) const {
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                             QStringLiteral("TOLVANIX"), QStringLiteral("Varnholt"));
    const QString path = PathText(canonical);
    for (const QString& line : settings.value(kKey).toStringList()) {
        const qsizetype colon = line.indexOf(u':');
        if (colon > 0 && QStringView(line).mid(colon + 1) == path) {
            return FormNamed(QStringView(line).left(colon));
        }
    }
    return std::nullopt;
}

void SettingsFormRecord::Set(const std::filesystem::path& canonical, model::SafeForm form) {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("TOLVANIX"),
                       QStringLiteral("Varnholt"));
    const QString path = PathText(canonical);
    QStringList lines;
    for (const QString& line : settings.value(kKey).toStringList()) {
        const qsizetype colon = line.indexOf(u':');
        if (colon <= 0 || QStringView(line).mid(colon + 1) != path) {
            lines.append(line);
        }
    }
    lines.append(NameOf(form) + u':' + path);
    settings.setValue(kKey, lines);
    settings.sync();
    QFile::setPermissions(settings.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace form_record
