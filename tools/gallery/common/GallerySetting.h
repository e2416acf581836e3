// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "appearance/AppSettings.h"
#include "dialog_base/DialogContext.h"
#include "dialog_base/MainWindowLink.h"
#include "platform/QtPlatform.h"
#include "settings/LanguagePack.h"

#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

namespace gallery {

// Stands in for the main window, which a gallery does not show: it only owns the dialogs.
class StandInMainWindow final : public dialog_base::MainWindowLink {
  public:
    [[nodiscard]] QWidget& Window() override { return window_; }
    void RebuildMenuBar() override {}
    void ApplyTexts() override {}
    void FillTypeBox() override {}
    void FillEntryList() override {}
    void RefreshList() override {}
    void DeleteAllRows() override {}
    [[nodiscard]] dialog_base::SelectedRow Selection() const override { return {}; }
    void RepaintAll() override {}
    [[nodiscard]] bool AskToSaveChanges(int, int) override { return true; }

  private:
    QWidget window_;
};

// What a gallery's dialog is made with: the real platform with its settings in a folder of
// their own (the user's are never touched), the built pack of the language asked for, and the
// default background from the program's data folder.
class GallerySetting final {
  public:
    // The setting for a language code ("us" or "de"); dataFolder replaces the program's own.
    explicit GallerySetting(const QString& code, const QString& dataFolder = QString());

    // The context, with the stand-in main window.
    [[nodiscard]] dialog_base::DialogContext Context();
    // The stand-in main window.
    [[nodiscard]] StandInMainWindow& mainWindow() { return mainWindow_; }

  private:
    QTemporaryDir settingsFolder_;
    platform::QtPlatform platform_;
    std::unique_ptr<settings::LanguagePack> pack_;
    std::unique_ptr<appearance::AppSettings> settings_;
    StandInMainWindow mainWindow_;
};

// Reads a gallery's arguments: the template number, the language code and, where the gallery
// has variants, an optional variant; or prints the usage and fails.
[[nodiscard]] bool ReadArguments(int argc, char** argv, int& templateId, QString& code,
                                 QString* variant = nullptr);

}  // namespace gallery
