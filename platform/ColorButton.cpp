// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ColorButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace platform {

ColorButton::ColorButton(QWidget* parent) : QPushButton(parent) {
    // Enter belongs to the dialog's command 1, never to a focused button.
    setAutoDefault(false);
}

void ColorButton::SetColor(const QColor& color) {
    color_ = color;
    update();
}

void ColorButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.palette.setColor(QPalette::Button, color_);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    // The style may shade its bevel; the face inside it is the colour itself.
    const QRect face = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    painter.fillRect(face, color_);
}

QWidget* ColorButtonKind::Create(const ControlTemplate&, QWidget* parent) const {
    return new ColorButton(parent);
}

void ColorButtonKind::Connect(QWidget& widget, int id, ControlEvents& events) const {
    auto* button = qobject_cast<ColorButton*>(&widget);
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [&events, id] { events.Command(id); });
}

}  // namespace platform
