// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/BitmapButton.h"

#include "platform/DialogTemplate.h"

#include <QPainter>

namespace platform {

// A picture button and the stateless kind object that makes, wires and names it for a dialog.
// Setting the pictures only schedules a repaint; painting then picks one by whether the button is
// down.
BitmapButton::BitmapButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
}

void BitmapButton::SetBitmaps(const QPixmap& normal, const QPixmap& pressed) {
    normal_ = normal;
    pressed_ = pressed;
    update();
}

QSize BitmapButton::sizeHint() const {
    // Without a normal picture there is no size to follow, so a fixed one stands in.
    return normal_.isNull() ? QSize(48, 32) : normal_.size();
}

void BitmapButton::paintEvent(QPaintEvent*) {
    const QPixmap& picture = isDown() ? pressed_ : normal_;
    if (picture.isNull()) {
        return;
    }
    QPainter painter(this);
    const QRect place(QPoint(0, 0), picture.size());
    // Centre minus centre gives the offset: a 20x10 picture in a 48x32 button moves by (14, 11).
    painter.drawPixmap(place.translated(rect().center() - place.center()), picture);
}

QWidget* BitmapButtonKind::Create(const ControlTemplate& control, QWidget* parent) const {
    return new BitmapButton(QString::fromUtf16(control.text), parent);
}

void BitmapButtonKind::Connect(QWidget& widget, int id, ControlEvents& events) const {
    auto* button = qobject_cast<BitmapButton*>(&widget);
    // The button is also the context object, so the connection ends with it; events is held by
    // reference and must live as long.
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [&events, id] { events.Command(id); });
}

void BitmapButtonKind::SetText(QWidget& widget, const QString& text) const {
    static_cast<BitmapButton&>(widget).setText(text);
}

QString BitmapButtonKind::Text(const QWidget& widget) const {
    return static_cast<const BitmapButton&>(widget).text();
}

}  // namespace platform
