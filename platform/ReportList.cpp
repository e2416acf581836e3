// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ReportList.h"

#include <QHeaderView>
#include <QMouseEvent>

namespace platform {

ReportList::ReportList(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(0);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setIconSize(QSize(16, 16));
    setAllColumnsShowFocus(true);
    header()->setSectionsClickable(false);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    // The header takes no taps, but keeps its normal look.
    header()->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The selection stays as visible when the list has no focus.
    QPalette colours = palette();
    colours.setColor(QPalette::Inactive, QPalette::Highlight,
                     colours.color(QPalette::Active, QPalette::Highlight));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     colours.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(colours);
}

void ReportList::AddColumn(const QString& heading, int width) {
    const int column = columnCount();
    setColumnCount(column + 1);
    headerItem()->setText(column, heading);
    headerItem()->setTextAlignment(column, Qt::AlignLeft | Qt::AlignVCenter);
    header()->resizeSection(column, width);
}

int ReportList::AddRow(const QString& firstColumn, const QIcon& image) {
    auto* item = new QTreeWidgetItem(this);  // owned by the list
    item->setText(0, firstColumn);
    item->setIcon(0, image);
    return indexOfTopLevelItem(item);
}

void ReportList::AddRows(const std::vector<Row>& rows) {
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    for (const Row& row : rows) {
        auto* item = new QTreeWidgetItem(row.columns);  // the list takes it over
        item->setIcon(0, row.image);
        items.append(item);
    }
    addTopLevelItems(items);
}

void ReportList::SetCell(int row, int column, const QString& text) {
    if (QTreeWidgetItem* item = topLevelItem(row)) {
        item->setText(column, text);
    }
}

QString ReportList::Cell(int row, int column) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->text(column) : QString();
}

void ReportList::DeleteAllRows() {
    clear();
}

int ReportList::RowCount() const {
    return topLevelItemCount();
}

int ReportList::FirstSelectedRow() const {
    for (int row = 0; row < topLevelItemCount(); ++row) {
        if (topLevelItem(row)->isSelected()) {
            return row;
        }
    }
    return -1;
}

void ReportList::SelectRow(int row) {
    clearSelection();
    if (QTreeWidgetItem* item = topLevelItem(row)) {
        item->setSelected(true);
        setCurrentItem(item);
    }
}

int ReportList::ClientWidth() const {
    return viewport()->width();
}

void ReportList::mousePressEvent(QMouseEvent* event) {
    const QModelIndex hit = indexAt(event->position().toPoint());
    if (!hit.isValid()) {
        // A tap beside the rows keeps the highlighted row, so a stray tap loses no selection.
        event->accept();
        Q_EMIT tapped(-1);
        return;
    }
    if (event->button() == Qt::LeftButton) {
        // A tap selects its row: the desktop's modifier gestures (ctrl-click deselects) had
        // no counterpart there.
        SelectRow(hit.row());
        event->accept();
    } else {
        QTreeWidget::mousePressEvent(event);
    }
    Q_EMIT tapped(hit.row());
}

void ReportList::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex hit = indexAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !hit.isValid()) {
        // Taken as the press it also is, so that it selects as a tap does.
        mousePressEvent(event);
        return;
    }
    SelectRow(hit.row());
    event->accept();
    Q_EMIT doubleTapped(hit.row());
}

}  // namespace platform
