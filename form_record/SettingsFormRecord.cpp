// SPDX-License-Identifier: GPL-3.0-or-later
#include "form_record/SettingsFormRecord.h"

#include "settings_file/FileSettingsStore.h"
#include "settings_file/Settings.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <array>
#include <utility>

namespace form_record {
namespace {

// The forms by their names in the record.
constexpr std::array<std::pair<model::SafeForm, std::string_view>, 4> kForms = {{
    {model::SafeForm::kStrong, "strong"},
    {model::SafeForm::kJwcc, "JWCC"},
    {model::SafeForm::kJwnc, "JWNC"},
    {model::SafeForm::kJwnn, "JWNN"},
}};

// A form missing from kForms gives an empty name. A line built from it would start with its colon,
// and Strongest passes over such lines.
QString NameOf(model::SafeForm form) {
    for (const auto& [known, name] : kForms) {
        if (known == form) {
            return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
        }
    }
    return {};
}

// The match is exact, case included: "JWCC" is found, "jwcc" is not. An unknown name gives
// nothing, which callers of Strongest cannot tell from a path without a record.
std::optional<model::SafeForm> FormNamed(QStringView name) {
    for (const auto& [form, known] : kForms) {
        if (name == QLatin1StringView(known.data(), static_cast<qsizetype>(known.size()))) {
            return form;
        }
    }
    return std::nullopt;
}

// Strongest and Set both turn the path into text here, so a path written by one compares equal in
// the other.
QString PathText(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

}  // namespace

std::optional<model::SafeForm> SettingsFormRecord::Strongest(
    const std::filesystem::path& canonical) const {
    const QString path = PathText(canonical);
    for (const QString& line : settings_file::ReadSafeForms(settings_file::FileSettingsStore())) {
        // The first colon ends the name, as no name in kForms holds one, so a path may have colons
        // of its own: "JWCC:/a:b" splits at 4 into JWCC and "/a:b".
        const qsizetype colon = line.indexOf(u':');
        if (colon > 0 && QStringView(line).mid(colon + 1) == path) {
            return FormNamed(QStringView(line).left(colon));
        }
    }
    return std::nullopt;
}

void SettingsFormRecord::Set(const std::filesystem::path& canonical, model::SafeForm form) {
    settings_file::FileSettingsStore settings;
    const QString path = PathText(canonical);
    QStringList lines;
    for (const QString& line : settings_file::ReadSafeForms(settings)) {
        const qsizetype colon = line.indexOf(u':');
        // Drops each older line of this path, so that the one appended below is its only record.
        // Lines without a colon or with nothing before it are kept as they are.
        if (colon <= 0 || QStringView(line).mid(colon + 1) != path) {
            lines.append(line);
        }
    }
    lines.append(NameOf(form) + u':' + path);
    (void)settings_file::WriteSafeForms(settings, lines);
}

}  // namespace form_record
