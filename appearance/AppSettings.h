// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/LanguagePack.h"
#include "settings_file/SettingsStore.h"

#include <QPixmap>
#include <QString>

#include <cstdint>
#include <optional>

namespace appearance {

// The process-wide settings record: the background of the dialogs (a picture tiled over them
// or a plain colour) and the safe file the current safe belongs to. It is read from and
// written to the settings store; registry and picture failures fall back to defaults silently.
//
// This class is the whole record. It covers the settings file's values "Bitmap", "Color" and
// the last-file value (named by the pack's text), with the no-file mark and the loaded picture
// in memory only. The file's other values (the language, the lock and clipboard delays, the
// backups kept, the switches and the records of forms) are not part of the record: they are
// read and written where they are used, through settings_file/Settings.h.
//
// The background is in one of three states: a loaded picture (picturePath names its file), the
// colour ("*"), or the colour because the default picture failed to load (empty picturePath,
// which is never stored, so the next start tries the default picture again).
class AppSettings final {
  public:
    // The single character that stands for "no picture, use the colour".
    static constexpr char16_t kNoPicture = u'*';
    // The file name of the default picture in the program's data folder.
    static constexpr const char16_t* kDefaultPictureName = u"Varnholt1.bmp";

    // The record over a store and the language pack whose texts name the last-file value and
    // the default safe file; dataFolder holds the program's own pictures.
    AppSettings(settings_file::SettingsStore& store, const settings::LanguagePack& pack,
                QString dataFolder);
    AppSettings(const AppSettings&) = delete;
    AppSettings& operator=(const AppSettings&) = delete;

    // Reads the last file path (the command-line path when there is one, else the stored one,
    // else the default safe file when it opens), the colour and the picture.
    void ReadSettings(const QString& commandLinePath);
    // Writes the last file path, the picture path and the colour, in that order; a value with
    // an empty text is deleted instead.
    void WriteSettings();

    // Uses the picture at path, or the colour when path is "*" or the picture does not load.
    void SetBackgroundPicture(const QString& path);
    // Uses the colour (0x00BBGGRR) and drops the picture.
    void SetBackgroundColor(std::uint32_t colour);
    // The loaded background picture, or nullptr when the colour is used.
    [[nodiscard]] const QPixmap* GetBackgroundPicture() const;
    // The background colour (0x00BBGGRR), used whenever there is no picture.
    [[nodiscard]] std::uint32_t GetBackgroundColor() const { return color_; }

    // Sets the safe file of the current safe (empty when none is given) and clears the mark.
    void SetLastFilePath(const std::optional<QString>& path);
    // The safe file of the current safe; empty when none is known.
    [[nodiscard]] QString GetLastFilePath() const { return lastFilePath_; }
    // 1: the current safe has no file name yet; 0: it belongs to the last file path.
    void SetNoFileMark(int mark) { noFileMark_ = mark; }
    // The no-file mark, 0 or 1.
    [[nodiscard]] int GetNoFileMark() const { return noFileMark_; }

    // The path of the picture file; "*" for the colour, empty when the default did not load.
    [[nodiscard]] QString picturePath() const { return picturePath_; }
    // The default picture's full path.
    [[nodiscard]] QString DefaultPicturePath() const;
    // The program's data folder, where its own pictures lie.
    [[nodiscard]] const QString& DataFolder() const { return dataFolder_; }

  private:
    // Loads the picture of picturePath_, replacing the one held; false when it does not load.
    // Only a regular file is read, so a named pipe or a device never blocks the program.
    bool LoadPicture();
    [[nodiscard]] QString DefaultSafeFilePath() const;

    settings_file::SettingsStore& store_;
    const settings::LanguagePack& pack_;
    const QString dataFolder_;

    int noFileMark_ = 0;
    std::optional<QPixmap> picture_;
    QString picturePath_;
    std::uint32_t color_ = 0;
    QString lastFilePath_;
};

}  // namespace appearance
