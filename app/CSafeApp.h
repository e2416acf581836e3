// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "appearance/AppSettings.h"
#include "form_record/SettingsFormRecord.h"
#include "model/SafeDocument.h"
#include "platform/Services.h"
#include "settings/LanguagePack.h"

#include <QString>
#include <QStringList>

namespace app {

// The application: owns the process-wide objects, runs the main window modally and ends.
class CSafeApp final {
  public:
    // The command line is the arguments after the program name. The safe's environment (backup
    // folder, retention) comes from the desktop and the settings.
    CSafeApp(const platform::Services& services, const QStringList& arguments);
    CSafeApp(const CSafeApp&) = delete;
    CSafeApp& operator=(const CSafeApp&) = delete;

    // Runs the main window until it closes and returns the process's exit status: the status
    // a quit request gave, else 0.
    int InitInstance();

    // The command-line file path: the whole command line, unchanged.
    [[nodiscard]] const QString& commandLinePath() const { return commandLinePath_; }
    // The open safe, with the environment the program gave it.
    [[nodiscard]] const model::SafeDocument& document() const { return document_; }

  private:
    const platform::Services services_;
    QString commandLinePath_;
    model::SafeDocument document_;
    form_record::SettingsFormRecord formRecord_;
    settings::LanguagePack pack_;
    appearance::AppSettings settings_;
};

}  // namespace app
