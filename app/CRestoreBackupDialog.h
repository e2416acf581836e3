// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>
#include <vector>

#include "dialog_base/ProgramDialog.h"
#include "safe/files/BackupCopies.h"

namespace app {

// The number of the pack text that names a backup copy's form by its magic (strong, older,
// plain, or unknown).
[[nodiscard]] int FormTextNumber(std::string_view magic);

// Restore from Backup: the backup copies of the current safe, newest first, each with the date
// and time it was made and its form. Open (or a tap on a row and Open) ends with 1 and the
// chosen copy; Cancel ends with 2. Without copies it says so and Open does nothing.
class CRestoreBackupDialog final : public dialog_base::ProgramDialog {
    Q_OBJECT

  public:
    explicit CRestoreBackupDialog(const dialog_base::DialogContext& context,
                                  QWidget* owner = nullptr);

    // The copies to show, newest first; set before the dialog runs.
    void SetCopies(std::vector<safe::BackupCopy> copies);
    // The chosen copy; meaningful only after a result 1.
    [[nodiscard]] const safe::BackupCopy& chosen() const { return chosen_; }

  protected:
    void OnInitDialog() override;
    void OnOK() override;

  private:
    std::vector<safe::BackupCopy> copies_;
    safe::BackupCopy chosen_;
};

}  // namespace app
