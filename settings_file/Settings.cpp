// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings_file/Settings.h"

#include "settings_file/SettingsKeys.h"

#include <QByteArray>
#include <QMetaType>
#include <QVariant>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace settings_file {
namespace {

// The size of the buffer "locale" is read into; a longer stored value does not fit.
constexpr qsizetype kLocaleBytes = 4;

// An integer as the store writes one: an optional minus and up to ten digits, within 32 bits
// (signed or unsigned, as a 32-bit value may be either).
std::optional<int> DecimalInteger(const QString& text) {
    const qsizetype digitsStart = text.startsWith(u'-') ? 1 : 0;
    const qsizetype digits = text.size() - digitsStart;
    if (digits < 1 || digits > 10) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (qsizetype i = digitsStart; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        if (unit < u'0' || unit > u'9') {
            return std::nullopt;
        }
        value = value * 10 + (unit - u'0');
    }
    if (digitsStart == 1) {
        value = -value;
    }
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(static_cast<std::uint32_t>(value));
}

// Up to four bytes as a little-endian 32-bit value; more bytes do not fit the buffer.
int LittleEndianValue(const QByteArray& bytes) {
    if (bytes.size() > kLocaleBytes) {
        return 0;
    }
    std::uint32_t value = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes.at(i))) << (8 * i);
    }
    return static_cast<int>(value);
}

// A stored value as a whole number, blanks around it ignored; nothing when it is not one.
std::optional<int> StoredNumber(const SettingsStore& store, const QString& name) {
    const std::optional<QVariant> stored = store.Read(name);
    if (!stored) {
        return std::nullopt;
    }
    bool ok = false;
    const int number = stored->toString().trimmed().toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

// A switch stored as 1 or 0 (read back from the file as its text); off when missing.
bool StoredFlag(const SettingsStore& store, const QString& name) {
    const std::optional<QVariant> stored = store.Read(name);
    return stored && stored->toString().trimmed() == QStringLiteral("1");
}

int LanguageIndexOf(const QVariant& stored) {
    if (stored.metaType().id() == QMetaType::QByteArray) {
        return LittleEndianValue(stored.toByteArray());
    }
    // Integers of other widths go through their decimal text too: too wide for 32 bits, they
    // have more than four bytes as text and so give 0, like a stored value of eight bytes.
    const QString text = stored.toString();
    if (const std::optional<int> value = DecimalInteger(text)) {
        return *value;
    }
    return LittleEndianValue(text.toUtf8());
}

}  // namespace

int ReadLanguageIndex(const SettingsStore& store) {
    const std::optional<QVariant> stored = store.Read(kLocaleKey);
    return stored ? LanguageIndexOf(*stored) : 0;
}

int ReadLanguageSetting(SettingsStore& store) {
    if (!store.Ensure()) {
        return 0;
    }
    return ReadLanguageIndex(store);
}

void WriteLanguageSetting(SettingsStore& store, int languageIndex) {
    if (!store.Ensure()) {
        return;
    }
    (void)store.Write(kLocaleKey, languageIndex);
}

std::optional<QString> ReadStringSetting(const SettingsStore& store, const QString& name) {
    if (name.isEmpty()) {
        return std::nullopt;
    }
    const std::optional<QVariant> stored = store.Read(name);
    if (!stored) {
        return std::nullopt;
    }
    QString text = stored->toString();
    if (text.isEmpty() || text.size() > kStringSettingLimit) {
        return std::nullopt;
    }
    return text;
}

bool WriteStringSetting(SettingsStore& store, const QString& name, const QString& text) {
    if (name.isEmpty() || !store.Ensure()) {
        return false;
    }
    return text.isEmpty() ? store.Remove(name) : store.Write(name, text);
}

std::size_t ReadBackupKeep(const SettingsStore& store) {
    bool readable = false;
    const int keep = ReadStringSetting(store, kBackupKeepKey).value_or(QString()).toInt(&readable);
    return readable && keep > 0 ? static_cast<std::size_t>(keep) : 0;
}

int ReadClipboardSeconds(const SettingsStore& store) {
    const std::optional<int> seconds = StoredNumber(store, kClipboardSecondsKey);
    if (!seconds || *seconds < 0) {
        return kDefaultClipboardSeconds;
    }
    return std::min(*seconds, kMaxClipboardSeconds);
}

std::size_t ReadHistoryKeep(const SettingsStore& store) {
    const std::optional<int> keep = StoredNumber(store, kHistoryKeepKey);
    return static_cast<std::size_t>(keep && *keep >= 0 ? std::min(*keep, kMaxHistoryKeep)
                                                       : kDefaultHistoryKeep);
}

int ReadDeletionDays(const SettingsStore& store) {
    const std::optional<int> days = StoredNumber(store, kDeletionDaysKey);
    return days && *days >= 0 ? std::min(*days, kMaxDeletionDays) : kDefaultDeletionDays;
}

int ReadLockMinutes(const SettingsStore& store) {
    const std::optional<int> minutes = StoredNumber(store, kLockMinutesKey);
    return minutes && *minutes > 0 ? std::min(*minutes, kMaxLockMinutes) : 0;
}

bool ReadLockWithSession(const SettingsStore& store) {
    return StoredFlag(store, kLockWithSessionKey);
}

bool WriteLockWithSession(SettingsStore& store, bool locks) {
    return store.Write(kLockWithSessionKey, locks ? 1 : 0);
}

bool ReadHideSecrets(const SettingsStore& store) {
    return StoredFlag(store, kHideSecretsKey);
}

bool WriteHideSecrets(SettingsStore& store, bool hide) {
    return store.Write(kHideSecretsKey, hide ? 1 : 0);
}

bool ReadInputPanelAsked(const SettingsStore& store) {
    return StoredFlag(store, kInputPanelKey);
}

QStringList ReadSafeForms(const SettingsStore& store) {
    return store.Read(kSafeFormsKey).value_or(QVariant()).toStringList();
}

bool WriteSafeForms(SettingsStore& store, const QStringList& lines) {
    return store.Write(kSafeFormsKey, lines);
}

QStringList ReadWeakFormSettled(const SettingsStore& store) {
    return store.Read(kWeakFormSettledKey).value_or(QVariant()).toStringList();
}

bool WriteWeakFormSettled(SettingsStore& store, const QStringList& paths) {
    return store.Write(kWeakFormSettledKey, paths);
}

}  // namespace settings_file
