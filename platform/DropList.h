// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>

namespace platform {

// A drop-down list without an edit part, whose items are found by the letters typed.
class DropList final : public QComboBox {
    Q_OBJECT

  public:
    // A list that keeps its items in alphabetical order when sorted is set.
    explicit DropList(bool sorted, QWidget* parent = nullptr);

    // Adds an item (in its sorted place when the list is sorted); returns its index.
    int AddString(const QString& text);
    // The first item, from the start, that begins with the text, ignoring case; -1 for none.
    [[nodiscard]] int FindString(const QString& prefix) const;
    // The first item, from the start, that equals the text exactly; -1 for none.
    [[nodiscard]] int FindStringExact(const QString& text) const;
    // Selects the item; an index outside the list selects nothing.
    void SetCurSel(int index);
    // The selected index, -1 for none.
    [[nodiscard]] int GetCurSel() const;

  Q_SIGNALS:
    // The user chose an item, from the dropped-down list or with the keys; the selection is
    // already changed. Selecting by program sends nothing.
    void chosen(int index);

  private:
    bool sorted_;
};

}  // namespace platform
