// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/StandardControls.h"

#include "platform/DialogTemplate.h"
#include "platform/DropList.h"
#include "platform/FocusReporter.h"
#include "platform/ReportList.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace platform {

// Turns the entries of a dialog template into Qt widgets and carries their signals back as events
// under the control's id. Create builds the widget, Connect ties its signals to the given
// ControlEvents, and the text and picture methods then work on that same widget. A kind holds at
// most one flag, so one object can serve many controls. A widget must go back to the kind that
// made it, as the casts take its type for granted. The lambdas keep events by reference, so it
// must outlive their use.
QRect ControlKind::Place(const QRect& templateRect, const QWidget&) const {
    return templateRect;
}

// Does nothing by default, so text set on a kind without an override, such as DropListKind, is
// dropped without any sign.
void ControlKind::SetText(QWidget&, const QString&) const {}

QString ControlKind::Text(const QWidget&) const {
    return {};
}

void ControlKind::SetPicture(QWidget&, const QPixmap&) const {}

QWidget* ButtonKind::Create(const ControlTemplate& control, QWidget* parent) const {
    // The template's text must end in a null, as fromUtf16 gets no length here.
    auto* button = new QPushButton(QString::fromUtf16(control.text), parent);
    // Enter belongs to the dialog's command 1, never to a focused button.
    button->setAutoDefault(false);
    button->setDefault(isDefault_);
    return button;
}

void ButtonKind::Connect(QWidget& widget, int id, ControlEvents& events) const {
    auto* button = qobject_cast<QAbstractButton*>(&widget);
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [&events, id] { events.Command(id); });
}

void ButtonKind::SetText(QWidget& widget, const QString& text) const {
    static_cast<QAbstractButton&>(widget).setText(text);
}

QString ButtonKind::Text(const QWidget& widget) const {
    return static_cast<const QAbstractButton&>(widget).text();
}

QWidget* EditKind::Create(const ControlTemplate& control, QWidget* parent) const {
    auto* field = new QLineEdit(parent);
    if (password_) {
        field->setEchoMode(QLineEdit::Password);
    }
    field->setReadOnly((control.style & kStyleReadOnly) != 0);
    return field;
}

void EditKind::Connect(QWidget& widget, int id, ControlEvents& events) const {
    auto* field = qobject_cast<QLineEdit*>(&widget);
    // textChanged also fires when the program sets a different text, so SetText leads to kChange
    // too, and a handler that writes to its own field is entered again.
    QObject::connect(field, &QLineEdit::textChanged, field,
                     [&events, id] { events.Notify(id, Notification::kChange); });
    // The context-menu gesture goes to the dialog; the field shows no menu of its own.
    field->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(field, &QWidget::customContextMenuRequested, field,
                     [&events, id] { events.Notify(id, Notification::kContextMenu); });
    new FocusReporter(*field, id, events);  // owned by the field
}

void EditKind::SetText(QWidget& widget, const QString& text) const {
    static_cast<QLineEdit&>(widget).setText(text);
}

QString EditKind::Text(const QWidget& widget) const {
    return static_cast<const QLineEdit&>(widget).text();
}

QWidget* DropListKind::Create(const ControlTemplate& control, QWidget* parent) const {
    return new DropList((control.style & kStyleSorted) != 0, parent);
}

void DropListKind::Connect(QWidget& widget, int id, ControlEvents& events) const {
    auto* list = qobject_cast<DropList*>(&widget);
    QObject::connect(list, &DropList::chosen, list, [&events, id](int index) {
        // Both are direct calls, so the handling of the selection change has finished before the
        // close is reported.
        events.Notify(id, Notification::kSelChange, index);
        events.Notify(id, Notification::kCloseUp, index);
    });
}

QRect DropListKind::Place(const QRect& templateRect, const QWidget& widget) const {
    // A template of 120 by 90 with a size hint 24 high gives a box of 120 by 24 at the same
    // corner.
    return QRect(templateRect.topLeft(), QSize(templateRect.width(), widget.sizeHint().height()));
}

QString DropListKind::Text(const QWidget& widget) const {
    return static_cast<const DropList&>(widget).currentText();
}

QWidget* ReportListKind::Create(const ControlTemplate&, QWidget* parent) const {
    return new ReportList(parent);
}

void ReportListKind::Connect(QWidget& widget, int id, ControlEvents& events) const {
    auto* list = qobject_cast<ReportList*>(&widget);
    // The row is -1 for a tap beside the rows, and it is passed on as it is.
    QObject::connect(list, &ReportList::tapped, list,
                     [&events, id](int row) { events.Notify(id, Notification::kClick, row); });
    // A double click on a row arrives as kClick for its first press and then as kDoubleClick.
    QObject::connect(list, &ReportList::doubleTapped, list, [&events, id](int row) {
        events.Notify(id, Notification::kDoubleClick, row);
    });
}

QWidget* LabelKind::Create(const ControlTemplate& control, QWidget* parent) const {
    auto* label = new QLabel(QString::fromUtf16(control.text), parent);
    // Centring is horizontal only; either way the text starts at the top.
    label->setAlignment(centred_ ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

void LabelKind::Connect(QWidget&, int, ControlEvents&) const {}

void LabelKind::SetText(QWidget& widget, const QString& text) const {
    static_cast<QLabel&>(widget).setText(text);
}

QString LabelKind::Text(const QWidget& widget) const {
    return static_cast<const QLabel&>(widget).text();
}

QWidget* PictureKind::Create(const ControlTemplate& control, QWidget* parent) const {
    auto* picture = new QLabel(parent);
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Zero means no bitmap; the label then stays empty until SetPicture.
    if (control.bitmap != 0) {
        picture->setPixmap(ProgramBitmap(control.bitmap));
    }
    return picture;
}

void PictureKind::Connect(QWidget&, int, ControlEvents&) const {}

void PictureKind::SetPicture(QWidget& widget, const QPixmap& picture) const {
    static_cast<QLabel&>(widget).setPixmap(picture);
}

QPixmap ProgramBitmap(int number) {
    // Number 7 gives ":/res/bitmap7.bmp".
    return QPixmap(QStringLiteral(":/res/bitmap%1.bmp").arg(number));
}

}  // namespace platform
