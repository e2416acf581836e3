// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ControlKind.h"

#include <QTimer>
#include <QWidget>

namespace platform {

// A small horizontal up-down control: a left and a right arrow that step a position within a
// range, without wrapping. Before each step it reports the step, so that its owner acts on the
// position the step starts from; then it moves. The arrows repeat while held; with the focus,
// the Left and Right keys step too.
class UpDown final : public QWidget {
    Q_OBJECT

  public:
    explicit UpDown(QWidget* parent = nullptr);

    // Sets the range of positions; the position is kept inside it.
    void SetRange(int lower, int upper);
    // The lowest position.
    [[nodiscard]] int Lower() const { return lower_; }
    // The highest position.
    [[nodiscard]] int Upper() const { return upper_; }
    // Sets the position, kept inside the range.
    void SetPos(int position);
    // The position.
    [[nodiscard]] int Pos() const { return position_; }

    [[nodiscard]] QSize sizeHint() const override;

  Q_SIGNALS:
    // An arrow was used: -1 for the left one, +1 for the right one. The position has not moved
    // yet.
    void deltaPos(int delta);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void Step(int delta);
    // The left (-1) or right (+1) arrow's half of the control.
    [[nodiscard]] QRect ArrowRect(int delta) const;

    int lower_ = 0;
    int upper_ = 0;
    int position_ = 0;
    int held_ = 0;  // the arrow held down, 0 for none
    QTimer repeat_;
};

// The kind of an UpDown; it reports each step as the DeltaPos notification with the step.
class UpDownKind final : public ControlKind {
  public:
    constexpr UpDownKind() = default;
    [[nodiscard]] QWidget* Create(const ControlTemplate& control, QWidget* parent) const override;
    void Connect(QWidget& widget, int id, ControlEvents& events) const override;
};

inline constexpr UpDownKind kUpDown{};

}  // namespace platform
