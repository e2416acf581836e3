// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CheckControls.h"

#include "platform/DialogTemplate.h"
#include "platform/StandardControls.h"

#include <QCheckBox>
#include <QSpinBox>
#include <QToolButton>

namespace platform {

// Makes check boxes, toggle buttons and number fields and wires them to their dialog. CheckKind
// stands for two widget classes and reaches both through QAbstractButton once they are made. The
// connections keep a reference to events, so the dialog behind it must outlive their signals.
QWidget* CheckKind::Create(const ControlTemplate& control, QWidget* parent) const {
    if (!pushLike_) {
        return new QCheckBox(QString::fromUtf16(control.text), parent);
    }
    auto* button = new QToolButton(parent);
    button->setCheckable(true);
    button->setText(QString::fromUtf16(control.text));
    if (control.bitmap != 0) {
        button->setIcon(ProgramBitmap(control.bitmap));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    return button;
}

void CheckKind::Connect(QWidget& widget, int id, ControlEvents& events) const {
    auto* button = qobject_cast<QAbstractButton*>(&widget);
    // clicked, unlike toggled, stays silent when the program calls setChecked, so setting the
    // state from code sends no command.
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [&events, id] { events.Command(id); });
}

void CheckKind::SetText(QWidget& widget, const QString& text) const {
    auto& button = static_cast<QAbstractButton&>(widget);
    if (pushLike_) {
        // The toggle shows its picture; its text names it for tooltips and screen readers.
        button.setToolTip(text);
        button.setAccessibleName(text);
        if (!button.icon().isNull()) {
            return;
        }
    }
    button.setText(text);
}

QString CheckKind::Text(const QWidget& widget) const {
    const auto& button = static_cast<const QAbstractButton&>(widget);
    // Tests the same condition as SetText, which gives a toggle with a picture its text as tooltip
    // only.
    return pushLike_ && !button.icon().isNull() ? button.toolTip() : button.text();
}

QWidget* NumberKind::Create(const ControlTemplate&, QWidget* parent) const {
    return new QSpinBox(parent);
}

void NumberKind::Connect(QWidget& widget, int id, ControlEvents& events) const {
    auto* box = qobject_cast<QSpinBox*>(&widget);
    // valueChanged also fires when code changes the value, so a setValue to a new number reaches
    // the Change handler too.
    QObject::connect(box, &QSpinBox::valueChanged, box,
                     [&events, id](int value) { events.Notify(id, Notification::kChange, value); });
}

}  // namespace platform
