// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/background/CBitmapPickerDialog.h"

#include "appearance/AppSettings.h"
#include "packs/PackNames.h"
#include "platform/DropList.h"
#include "platform/ReportList.h"
#include "res/BitmapPickerTemplate.h"
#include "settings/LanguagePack.h"

#include <QAbstractItemView>

#include <algorithm>

namespace dialogs::background {
namespace {

using res::bitmap_picker::kCancel;
using res::bitmap_picker::kClear;
using res::bitmap_picker::kList;
using res::bitmap_picker::kPathBox;
using res::bitmap_picker::kUp;

using packs::Text;

// What a picture file's name holds after its first character; the match is case-sensitive.
const QString kPictureMark = QStringLiteral(".bmp");
const QString kEveryNamePattern = QStringLiteral("*.*");
const QString kNoPictureChosen = QStringLiteral("*");

// True when a sorts after b, comparing UTF-16 code units one by one by their numeric value.
bool GreaterByCodeUnits(const QString& a, const QString& b) {
    return std::lexicographical_compare(b.utf16(), b.utf16() + b.size(), a.utf16(),
                                        a.utf16() + a.size());
}

}  // namespace

CBitmapPickerDialog::CBitmapPickerDialog(const dialog_base::DialogContext& context, QWidget* owner)
    : dialog_base::ProgramDialog(context, res::bitmap_picker::kTemplate, owner) {
    BindCommand(kUp, [this] { OnUp(); });
    BindCommand(kCancel, [this] { EndDialog(platform::kDialogCancel); });
    BindCommand(kClear, [this] { OnClear(); });
    BindNotify(kList, platform::Notification::kClick, [this](int) { OnListTapped(); });
    BindNotify(kPathBox, platform::Notification::kSelChange, [this](int) { OnPathChosen(); });
}

void CBitmapPickerDialog::OnInitDialog() {
    platform::ReportList& list = List();
    list.setColumnCount(0);
    // The list is not shown yet, so its client width is taken from its frame.
    list.AddColumn(pack().PackText(Text::kPictureListHeading), list.contentsRect().width());
    list.DeleteAllRows();
    ShowFolder(appSettings().DataFolder());
}

void CBitmapPickerDialog::ShowFolder(const QString& folder) {
    platform::ReportList& list = List();
    list.DeleteAllRows();
    SelectPathInBox(folder);
    const QString pattern = JoinPath(folder, kEveryNamePattern);
    if (search_.Start(pattern)) {
        do {
            if (search_.IsPlainFolder()) {
                InsertSorted(0);
            }
        } while (search_.Next());
    }
    const int pictures = list.RowCount();
    if (search_.Start(pattern)) {
        do {
            if (search_.Name().indexOf(kPictureMark) > 0) {
                InsertSorted(pictures);
            }
        } while (search_.Next());
    }
    // Nothing of the search is kept open between showings.
    (void)search_.Start(QString());
}

void CBitmapPickerDialog::SelectPathInBox(const QString& path) {
    platform::DropList& box = PathBox();
    // Linux paths are case-sensitive: a folder whose name differs only in case is another one.
    int index = box.FindStringExact(path);
    if (index < 0) {
        index = box.AddString(path);
        // The dropped-down list is as wide as its longest path, so that every path reads whole.
        box.view()->setMinimumWidth(box.view()->sizeHintForColumn(0));
    }
    box.SetCurSel(index);
}

void CBitmapPickerDialog::InsertSorted(int first) {
    platform::ReportList& list = List();
    const QString name = search_.Name();
    int place = first;
    while (place < list.RowCount() && !GreaterByCodeUnits(list.Cell(place, 0), name)) {
        ++place;
    }
    const QFileInfo& entry = search_.Info();
    // Only folders and regular files are asked for their kind of icon: nothing may open a
    // named pipe or a device to find out what it holds.
    const QIcon icon =
        entry.isDir() || entry.isFile() ? icons_.icon(entry) : icons_.icon(QFileIconProvider::File);
    auto* row = new QTreeWidgetItem;  // owned by the list once inserted
    row->setText(0, name);
    row->setIcon(0, icon);
    list.insertTopLevelItem(place, row);
}

void CBitmapPickerDialog::OnListTapped() {
    platform::ReportList& list = List();
    const int row = list.FirstSelectedRow();
    if (row < 0) {
        return;
    }
    const QString path = JoinPath(PathBox().currentText(), list.Cell(row, 0));
    if (search_.Start(path) && search_.IsPlainFolder()) {
        SelectPathInBox(path);
        ShowFolder(path);
        return;
    }
    // A file, or an entry gone since it was listed: the settings record judges what it is.
    chosenPath_ = path;
    EndDialog(platform::kDialogOk);
}

void CBitmapPickerDialog::OnUp() {
    platform::DropList& box = PathBox();
    if (box.GetCurSel() < 0) {
        return;
    }
    QString path = box.currentText();
    const qsizetype slash = path.lastIndexOf(u'/');
    path = slash > 0 ? path.left(slash) : QStringLiteral("/");
    SelectPathInBox(path);
    ShowFolder(path);
}

void CBitmapPickerDialog::OnPathChosen() {
    ShowFolder(PathBox().currentText());
}

void CBitmapPickerDialog::OnClear() {
    chosenPath_ = kNoPictureChosen;
    EndDialog(platform::kDialogOk);
}

platform::ReportList& CBitmapPickerDialog::List() const {
    return *ControlAs<platform::ReportList>(kList);
}

platform::DropList& CBitmapPickerDialog::PathBox() const {
    return *ControlAs<platform::DropList>(kPathBox);
}

}  // namespace dialogs::background
