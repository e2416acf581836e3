// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ControlKind.h"

#include <QColor>
#include <QPushButton>

namespace platform {

// A push button whose face is filled with its colour; it shows no text.
class ColorButton final : public QPushButton {
    Q_OBJECT

  public:
    explicit ColorButton(QWidget* parent = nullptr);

    // Sets the colour the face is filled with.
    void SetColor(const QColor& color);
    // The colour the face is filled with.
    [[nodiscard]] QColor Color() const { return color_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor color_;
};

// A coloured button (ColorButton) that sends its number as a command.
class ColorButtonKind final : public ControlKind {
  public:
    constexpr ColorButtonKind() = default;
    [[nodiscard]] QWidget* Create(const ControlTemplate& control, QWidget* parent) const override;
    void Connect(QWidget& widget, int id, ControlEvents& events) const override;
};

inline constexpr ColorButtonKind kColorButton{};

}  // namespace platform
