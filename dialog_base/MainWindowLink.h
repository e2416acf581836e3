// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace dialog_base {

// The main window as the dialogs that change it while they run see it (the language chooser
// after a language change, the background choosers afterwards), so that they need not know
// the main window's class.
class MainWindowLink {
  public:
    // The main window itself, as the owner of dialogs and message boxes.
    [[nodiscard]] virtual QWidget& Window() = 0;
    // Builds the menu bar again from the language pack in force.
    virtual void RebuildMenuBar() = 0;
    // Gives the main window its texts again from the language pack in force.
    virtual void ApplyTexts() = 0;
    // Rebuilds the entry types and the type box in the language in force.
    virtual void FillTypeBox() = 0;
    // Rebuilds every row of the entry list.
    virtual void FillEntryList() = 0;
    // Selects the remembered type again, then rebuilds the rows.
    virtual void RefreshList() = 0;
    // Repaints the whole window, background included.
    virtual void RepaintAll() = 0;
    // Asks whether to save unsaved changes of the current safe (the question names the safe
    // with namedText, or says noFileText when it has no file yet) and saves on Yes; false when
    // the caller must stop (Cancel, a cancelled save, a failed write).
    [[nodiscard]] virtual bool AskToSaveChanges(int noFileText, int namedText) = 0;

  protected:
    ~MainWindowLink() = default;
};

}  // namespace dialog_base
