// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialog_base/ProgramDialog.h"
#include "dialogs/background/FolderSearch.h"

#include <QFileIconProvider>
#include <QString>

namespace platform {
class DropList;
class ReportList;
}  // namespace platform

namespace dialogs::background {

// The picture chooser: a small folder browser with a path box of the folders visited, an Up
// button and a list of the current folder's plain sub-folders, then its picture files. A tap
// on a folder opens it, a tap on a picture chooses it and ends the dialog with 1; Clear ends
// with 1 and "*" (no picture); Cancel and Escape end with 2; Enter ends with 1 and nothing
// chosen. It opens on the program's data folder and keeps the platform's own background.
class CBitmapPickerDialog final : public dialog_base::ProgramDialog {
    Q_OBJECT

  public:
    explicit CBitmapPickerDialog(const dialog_base::DialogContext& context,
                                 QWidget* owner = nullptr);

    // The full path of the chosen picture, "*" after Clear, empty when neither happened.
    [[nodiscard]] const QString& chosenPath() const { return chosenPath_; }

    // Fills the list with the folder's plain sub-folders, then the entries whose name holds
    // ".bmp" after its first character, each group in ascending order, capitals first; the
    // folder becomes the path box's selected entry.
    void ShowFolder(const QString& folder);
    // Makes the path the path box's selected entry, adding it when no entry equals it exactly.
    void SelectPathInBox(const QString& path);

  protected:
    void OnInitDialog() override;
    void OnEraseBackground(QPainter&) override {}

  private:
    // Inserts the current entry of the search at its sorted place among the rows from first on.
    void InsertSorted(int first);
    void OnListTapped();
    void OnUp();
    void OnPathChosen();
    void OnClear();
    [[nodiscard]] platform::ReportList& List() const;
    [[nodiscard]] platform::DropList& PathBox() const;

    QString chosenPath_;
    FolderSearch search_;
    QFileIconProvider icons_;
};

}  // namespace dialogs::background
