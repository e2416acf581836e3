// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialog_base/MainWindowLink.h"
#include "dialog_base/ProgramDialog.h"

#include <QString>

#include <optional>

namespace platform {
class DropList;
class PackLoader;
class Process;
}  // namespace platform

namespace dialogs::settings {

// The language chooser's result when the user chose to quit after storing the language.
inline constexpr int kQuitResult = 4660;

// What a pack file found beside the program is.
struct LanguagePackInfo {
    int languageIndex;    // its place in the table of language codes
    QString displayName;  // its language's name as the chooser lists it
};

// Tells whether a file of the program's folder is a language pack of a known language: it
// must load, hold the pack mark (packs::Text::kPackMark; a file without it costs a beep) and carry
// a known code in its name ("vlt_lCC.rcc"). The probe loader holds the file only meanwhile.
[[nodiscard]] std::optional<LanguagePackInfo> ProbeLanguagePack(const QString& folder,
                                                                const QString& fileName,
                                                                platform::PackLoader& probe,
                                                                platform::Process& process);

// The language chooser: lists the packs found beside the program, switches the program to a
// pack as soon as it is picked, and on Done (the window's close button) stores the language
// and offers to quit. It ends with kQuitResult to quit, else with 1; Escape does nothing.
class LanguageDialog final : public dialog_base::ProgramDialog {
    Q_OBJECT

  public:
    LanguageDialog(const dialog_base::DialogContext& context,
                   dialog_base::MainWindowLink& mainWindow);

    // Fills the list with the packs found beside the program, in file-name order, selecting
    // the one in force; false when the folder cannot be told or holds no candidate file.
    bool FillLanguageBox(platform::DropList& list);

  protected:
    void OnInitDialog() override;
    void OnEraseBackground(QPainter& painter) override;

  private:
    void OnLanguagePicked();
    void OnDone();
    // Loads the pack of the language index in force and, when it loaded, rebuilds the main
    // window's menu bar, type box and list in it.
    void SwitchPack();

    dialog_base::MainWindowLink& mainWindow_;
};

}  // namespace dialogs::settings
