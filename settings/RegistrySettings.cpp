// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/RegistrySettings.h"

#include <QByteArray>
#include <QMetaType>
#include <QVariant>

#include <cstdint>
#include <limits>

namespace settings {
namespace {

const QString kLocaleName = QStringLiteral("locale");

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

int ReadLanguageSetting(platform::SettingsStore& store) {
    if (!store.Ensure()) {
        return 0;
    }
    const std::optional<QVariant> stored = store.Read(kLocaleName);
    return stored ? LanguageIndexOf(*stored) : 0;
}

void WriteLanguageSetting(platform::SettingsStore& store, int languageIndex) {
    if (!store.Ensure()) {
        return;
    }
    (void)store.Write(kLocaleName, languageIndex);
}

std::optional<QString> ReadStringSetting(const platform::SettingsStore& store,
                                         const QString& name) {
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

bool WriteStringSetting(platform::SettingsStore& store, const QString& name, const QString& text) {
    if (name.isEmpty() || !store.Ensure()) {
        return false;
    }
    return text.isEmpty() ? store.Remove(name) : store.Write(name, text);
}

}  // namespace settings
