// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ControlKind.h"

#include <QLineEdit>

namespace platform {

// A one-line field that is a tap target only: a press of the left
// button reports a tap and goes no further, so the field never takes the focus from a tap,
// shows no caret or selection, and cannot be typed, pasted or dropped into. It shows its text
// from the first character. As a tab stop, Space or F2 reports a tap and every other key goes
// on to the dialog.
class TapEdit final : public QLineEdit {
    Q_OBJECT

  public:
    explicit TapEdit(QWidget* parent = nullptr);

    // Shows the text from its first character.
    void ShowText(const QString& text);
    // The width in pixels of the area the field draws its text in without scrolling it: the
    // style's contents rectangle less the text margins and the two pixels Qt keeps clear on
    // either side of the text.
    [[nodiscard]] int TextAreaWidth() const;
    // Makes the field a tab stop (true) or keeps the keyboard away from it (false, the start).
    void SetTabStop(bool tabStop);

  Q_SIGNALS:
    // The field was tapped.
    void tapped();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;
};

// The kind of a TapEdit; it reports a tap as the Tap notification.
class TapEditKind final : public ControlKind {
  public:
    constexpr TapEditKind() = default;
    [[nodiscard]] QWidget* Create(const ControlTemplate& control, QWidget* parent) const override;
    void Connect(QWidget& widget, int id, ControlEvents& events) const override;
    void SetText(QWidget& widget, const QString& text) const override;
    [[nodiscard]] QString Text(const QWidget& widget) const override;
};

inline constexpr TapEditKind kTapEdit{};

}  // namespace platform
