// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ControlKind.h"

#include <QPlainTextEdit>

namespace platform {

// A multi-line, read-only text box with a vertical scroll bar. It never wraps: it shows exactly
// the lines of its text and scrolls sideways with the caret where a line is wider than the box.
class TextBox final : public QPlainTextEdit {
    Q_OBJECT

  public:
    explicit TextBox(QWidget* parent = nullptr);
};

// The kind of a TextBox. Its text reads back with "\r\n" between lines, the line breaks the
// store's values keep; it reports the focus.
class TextBoxKind final : public ControlKind {
  public:
    constexpr TextBoxKind() = default;
    [[nodiscard]] QWidget* Create(const ControlTemplate& control, QWidget* parent) const override;
    void Connect(QWidget& widget, int id, ControlEvents& events) const override;
    void SetText(QWidget& widget, const QString& text) const override;
    [[nodiscard]] QString Text(const QWidget& widget) const override;
};

inline constexpr TextBoxKind kTextBox{};

}  // namespace platform
