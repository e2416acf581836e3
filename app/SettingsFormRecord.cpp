/*
 * Keeps in the settings a map from a safe file's path to the number of a form. Strongest reads the
 * entry of a path and Set replaces it. Both build the key with SettingsPath, so they meet only
 * when they are given the same spelling of the path.
 */
#include "app/SettingsFormRecord.h"

#include "platform/SettingsStore.h"

#include <QFile>
#include <QVariantMap>

namespace app {
namespace {

const QString kRecordName = QStringLiteral("SafeForms");

// The stored number of each form; a number the program does not know reads as none.
std::optional<model::SafeForm> FormOfNumber(int number) {
    for (const model::SafeForm form : {model::SafeForm::kStrong, model::SafeForm::kJwcc,
                                       model::SafeForm::kJwnc, model::SafeForm::kJwnn}) {
        if (static_cast<int>(form) == number) {
            return form;
        }
    }
    return std::nullopt;
}

}  // namespace

QString SettingsPath(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

std::optional<model::SafeForm> SettingsFormRecord::Strongest(
    const std::filesystem::path& canonical) const {
    const QVariantMap record = settings_.Read(kRecordName).value_or(QVariant()).toMap();
    const QVariant stored = record.value(SettingsPath(canonical));
    bool isNumber = false;
    const int number = stored.toInt(&isNumber);
    // A missing record, a path without an entry and a value that is no number all end as none.
    return stored.isValid() && isNumber ? FormOfNumber(number) : std::nullopt;
}

void SettingsFormRecord::Set(const std::filesystem::path& canonical, model::SafeForm form) {
    // The whole map is read and written back, so that the entries of other files are kept.
    QVariantMap record = settings_.Read(kRecordName).value_or(QVariant()).toMap();
    record.insert(SettingsPath(canonical), static_cast<int>(form));
    (void)settings_.Write(kRecordName, record);
}

}  // namespace app
