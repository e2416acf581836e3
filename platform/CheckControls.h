// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ControlKind.h"

namespace platform {

// A control with an on and an off state: a check box with its text, or a push-like toggle
// button that shows the template's program bitmap (or its text). A change of its state by the
// user is the command of its number.
class CheckKind final : public ControlKind {
  public:
    constexpr explicit CheckKind(bool pushLike) : pushLike_(pushLike) {}
    [[nodiscard]] QWidget* Create(const ControlTemplate& control, QWidget* parent) const override;
    void Connect(QWidget& widget, int id, ControlEvents& events) const override;
    void SetText(QWidget& widget, const QString& text) const override;
    [[nodiscard]] QString Text(const QWidget& widget) const override;

  private:
    bool pushLike_;
};

// A field for a whole number with arrows (a QSpinBox); the dialog sets its range. A change of
// its value is the Change notification with the new value.
class NumberKind final : public ControlKind {
  public:
    constexpr NumberKind() = default;
    [[nodiscard]] QWidget* Create(const ControlTemplate& control, QWidget* parent) const override;
    void Connect(QWidget& widget, int id, ControlEvents& events) const override;
};

inline constexpr CheckKind kCheckBox{false};
inline constexpr CheckKind kToggleButton{true};
inline constexpr NumberKind kNumber{};

}  // namespace platform
