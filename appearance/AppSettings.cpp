// SPDX-License-Identifier: GPL-3.0-or-later
#include "appearance/AppSettings.h"

#include "appearance/ColorValue.h"
#include "packs/PackNames.h"
#include "settings_file/Settings.h"
#include "settings_file/SettingsKeys.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

namespace appearance {
namespace {

const QString kDocumentsMarker = QStringLiteral("%DOCUMENTS%");

// A decimal number as stored colours have always been read: leading white space and one
// sign are accepted, the number ends at the first character that is not a digit, no digits
// give 0. Numbers beyond 32 bits stop at the nearest 32-bit limit instead of overflowing.
std::uint32_t DecimalColor(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace()) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t value = 0;
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
        value = std::min(value * 10 + (text.at(i).unicode() - u'0'), kLimit);
    }
    value = negative ? -value : std::min(value, kLimit - 1);
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
}

// Opens a file for reading only when it is a regular file. The file is opened without
// waiting, so that a named pipe put where a picture was expected cannot block, and then
// checked on the open descriptor, so that nothing can be swapped in between.
bool OpenRegularFile(const QString& path, QFile& file) {
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        return false;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return false;
    }
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return false;
    }
    return true;
}

}  // namespace

AppSettings::AppSettings(settings_file::SettingsStore& store, const settings::LanguagePack& pack,
                         QString dataFolder)
    : store_(store), pack_(pack), dataFolder_(std::move(dataFolder)) {}

void AppSettings::ReadSettings(const QString& commandLinePath) {
    if (!commandLinePath.isEmpty()) {
        lastFilePath_ = commandLinePath;
    } else if (const std::optional<QString> stored = settings_file::ReadStringSetting(
                   store_, pack_.PackText(packs::Text::kLastSafeFileSetting))) {
        lastFilePath_ = *stored;
    } else {
        // Only a regular file counts: opening a FIFO there would wait for ever.
        const QString defaultPath = DefaultSafeFilePath();
        QFile file;
        lastFilePath_ =
            !defaultPath.isEmpty() && OpenRegularFile(defaultPath, file) ? defaultPath : QString();
    }

    if (const std::optional<QString> stored =
            settings_file::ReadStringSetting(store_, settings_file::kColorKey)) {
        color_ = DecimalColor(*stored);
    }

    const std::optional<QString> storedPicture =
        settings_file::ReadStringSetting(store_, settings_file::kBitmapKey);
    if (!storedPicture) {
        color_ = ButtonFaceColor();
        picturePath_ = DefaultPicturePath();
        if (!LoadPicture()) {
            picturePath_.clear();
        }
        return;
    }
    picturePath_ = *storedPicture;
    if (!LoadPicture()) {
        picturePath_ = QString(kNoPicture);
    }
}

void AppSettings::WriteSettings() {
    (void)settings_file::WriteStringSetting(
        store_, pack_.PackText(packs::Text::kLastSafeFileSetting), lastFilePath_);
    (void)settings_file::WriteStringSetting(store_, settings_file::kBitmapKey, picturePath_);
    (void)settings_file::WriteStringSetting(store_, settings_file::kColorKey,
                                            QString::number(static_cast<std::int32_t>(color_)));
}

void AppSettings::SetBackgroundPicture(const QString& path) {
    picturePath_ = path;
    if (!LoadPicture()) {
        picturePath_ = QString(kNoPicture);
    }
}

void AppSettings::SetBackgroundColor(std::uint32_t colour) {
    color_ = colour;
    picture_.reset();
    picturePath_ = QString(kNoPicture);
}

const QPixmap* AppSettings::GetBackgroundPicture() const {
    return picture_ ? &*picture_ : nullptr;
}

void AppSettings::SetLastFilePath(const std::optional<QString>& path) {
    lastFilePath_ = path.value_or(QString());
    noFileMark_ = 0;
}

QString AppSettings::DefaultPicturePath() const {
    return dataFolder_ + u'/' + QString::fromUtf16(kDefaultPictureName);
}

bool AppSettings::LoadPicture() {
    picture_.reset();
    // "*" is the colour, never a file of that name in the working folder.
    if (picturePath_.isEmpty() || picturePath_ == QString(kNoPicture)) {
        return false;
    }
    QFile file;
    if (!OpenRegularFile(picturePath_, file)) {
        return false;
    }
    QImageReader reader(&file);
    QImage image = reader.read();
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
        return false;
    }
    // Tiles are copied, not blended: a picture's transparency is not kept.
    if (image.hasAlphaChannel()) {
        image = image.convertToFormat(QImage::Format_RGB32);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    if (pixmap.isNull()) {
        return false;
    }
    picture_ = std::move(pixmap);
    return true;
}

QString AppSettings::DefaultSafeFilePath() const {
    QString path = pack_.PackText(packs::Text::kDefaultSafeFile);
    path.replace(kDocumentsMarker,
                 QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    return path;
}

}  // namespace appearance
