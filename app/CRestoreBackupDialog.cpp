// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CRestoreBackupDialog.h"

#include "model/SafeForm.h"
#include "packs/PackNames.h"
#include "platform/ReportList.h"
#include "res/RestoreBackupTemplate.h"
#include "settings/LanguagePack.h"

#include <optional>
#include <utility>

namespace app {
namespace {

using res::restore_backup::kCopyList;
using res::restore_backup::kNoCopies;

using packs::Text;

}  // namespace

// The magic is first resolved to a form, and one that names no form gets the "unknown" text.
// Strong is tested before the rest, so the last line only has to split weak forms (older) from
// what remains (plain).
int FormTextNumber(std::string_view magic) {
    const std::optional<model::SafeForm> form = model::FormOfMagic(magic);
    if (!form) {
        return packs::Number(Text::kCopyFormUnknown);
    }
    if (*form == model::SafeForm::kStrong) {
        return packs::Number(Text::kCopyFormStrong);
    }
    return packs::Number(model::IsWeakForm(*form) ? Text::kCopyFormOlder : Text::kCopyFormPlain);
}

CRestoreBackupDialog::CRestoreBackupDialog(const dialog_base::DialogContext& context,
                                           QWidget* owner)
    : dialog_base::ProgramDialog(context, res::restore_backup::kTemplate, owner) {}

void CRestoreBackupDialog::SetCopies(std::vector<safe::BackupCopy> copies) {
    copies_ = std::move(copies);
}

void CRestoreBackupDialog::OnInitDialog() {
    auto* list = ControlAs<platform::ReportList>(kCopyList);
    // Dropping the columns first keeps a second run of the dialog from adding three more.
    list->setColumnCount(0);
    // The list is not shown yet, so its width is taken from its frame.
    const int width = list->contentsRect().width();
    list->AddColumn(pack().PackText(Text::kRestoreDateColumn), width * 2 / 5);
    list->AddColumn(pack().PackText(Text::kRestoreTimeColumn), width * 3 / 10);
    // The last column takes what the two rounded-down widths leave: for a width of 333 the columns
    // get 133, 99 and 101, with no gap at the right edge.
    list->AddColumn(pack().PackText(Text::kRestoreFormColumn),
                    width - width * 2 / 5 - width * 3 / 10);
    list->DeleteAllRows();
    std::vector<platform::ReportList::Row> rows;
    rows.reserve(copies_.size());
    for (const safe::BackupCopy& copy : copies_) {
        // The index keeps "yyyy-MM-dd HH:mm:ss".
        const QString time = QString::fromStdString(copy.time);
        // Position 10 holds the space, so "2024-05-06 07:08:09" splits into "2024-05-06" and
        // "07:08:09". Rows keep the order of copies_, which OnOK relies on.
        rows.push_back(
            {{time.left(10), time.mid(11), pack().PackText(FormTextNumber(copy.form))}, {}});
    }
    list->AddRows(rows);
    list->SelectRow(copies_.empty() ? -1 : 0);
    list->setVisible(!copies_.empty());
    Control(kNoCopies)->setVisible(copies_.empty());
}

void CRestoreBackupDialog::OnOK() {
    const int row = ControlAs<platform::ReportList>(kCopyList)->FirstSelectedRow();
    // The row number doubles as the index into copies_. With no row selected the dialog simply
    // stays open.
    if (row < 0 || static_cast<std::size_t>(row) >= copies_.size()) {
        return;
    }
    chosen_ = copies_[static_cast<std::size_t>(row)];
    EndDialog(platform::kDialogOk);
}

}  // namespace app
