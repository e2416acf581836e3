// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QPoint>
#include <QStringList>
#include <QTreeWidget>

#include <optional>
#include <vector>

namespace platform {

// A list in report view: rows with columns, a small image in the first column, single
// selection kept visible without focus, no sorting and a header that takes no taps.
class ReportList : public QTreeWidget {
    Q_OBJECT

  public:
    explicit ReportList(QWidget* parent = nullptr);

    // Adds a column at the end with its heading and width in pixels.
    void AddColumn(const QString& heading, int width);
    // Adds a row at the end; returns its index.
    int AddRow(const QString& firstColumn, const QIcon& image);
    // One row of a batch: its columns' texts and the image of its first column.
    struct Row {
        QStringList columns;
        QIcon image;
    };
    // Adds the rows at the end, in order, in one step (much faster than one by one).
    void AddRows(const std::vector<Row>& rows);
    // Sets the text of one column of a row.
    void SetCell(int row, int column, const QString& text);
    // The text of one column of a row; empty when there is no such cell.
    [[nodiscard]] QString Cell(int row, int column) const;
    // Deletes every row.
    void DeleteAllRows();
    // The number of rows.
    [[nodiscard]] int RowCount() const;
    // The first selected row from the start; -1 for none.
    [[nodiscard]] int FirstSelectedRow() const;
    // Selects a row, or nothing for -1.
    void SelectRow(int row);
    // The width of the area that shows the rows.
    [[nodiscard]] int ClientWidth() const;
    // Where the keyboard's context menu of the selected row opens, in the coordinates of the
    // area that shows the rows (as a tap's menu point is): at the left of that row, which is
    // scrolled into view first; nothing when no row is selected.
    [[nodiscard]] std::optional<QPoint> SelectedRowMenuPoint();

  Q_SIGNALS:
    // A tap on the list: the row hit, or -1 for the empty part.
    void tapped(int row);
    // A double click of the left button on a row.
    void doubleTapped(int row);

  protected:
    // The Menu key and Shift+F10 ask for the selected row's menu at that row, when the list's
    // owner shows menus of its own.
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    // Asks for the menu of the selected row at that row (nothing when none is selected); false
    // when the list's owner shows no menus of its own.
    bool RequestSelectedRowMenu();
};

}  // namespace platform
