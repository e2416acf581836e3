// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ControlKind.h"

#include <QAbstractButton>
#include <QPixmap>

namespace platform {

// A push button that shows a picture instead of its text: one for its normal state (also when
// disabled) and one while it is pressed, centred in the button.
class BitmapButton final : public QAbstractButton {
    Q_OBJECT

  public:
    explicit BitmapButton(const QString& text, QWidget* parent = nullptr);

    // Sets the pictures of the normal and the pressed state.
    void SetBitmaps(const QPixmap& normal, const QPixmap& pressed);
    // The picture of the normal state.
    [[nodiscard]] const QPixmap& NormalBitmap() const { return normal_; }

    [[nodiscard]] QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPixmap normal_;
    QPixmap pressed_;
};

// The kind of a BitmapButton; it sends its number as a command. Its text is kept, not drawn.
class BitmapButtonKind final : public ControlKind {
  public:
    constexpr BitmapButtonKind() = default;
    [[nodiscard]] QWidget* Create(const ControlTemplate& control, QWidget* parent) const override;
    void Connect(QWidget& widget, int id, ControlEvents& events) const override;
    void SetText(QWidget& widget, const QString& text) const override;
    [[nodiscard]] QString Text(const QWidget& widget) const override;
};

inline constexpr BitmapButtonKind kBitmapButton{};

}  // namespace platform
