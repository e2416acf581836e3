// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TapEdit.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionFrame>

namespace platform {
namespace {

// The space Qt's line edit keeps between its contents rectangle and the text, on either side.
constexpr int kTextInset = 2;

}  // namespace

TapEdit::TapEdit(QWidget* parent) : QLineEdit(parent) {
    // Nothing but the program changes the text, whatever reaches the field.
    setReadOnly(true);
    setFocusPolicy(Qt::NoFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    setDragEnabled(false);
}

void TapEdit::ShowText(const QString& text) {
    setText(text);
    setCursorPosition(0);
}

int TapEdit::TextAreaWidth() const {
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    const QMargins margins = textMargins();
    return contents.width() - margins.left() - margins.right() - 2 * kTextInset;
}

void TapEdit::SetTabStop(bool tabStop) {
    setFocusPolicy(tabStop ? Qt::TabFocus : Qt::NoFocus);
}

void TapEdit::keyPressEvent(QKeyEvent* event) {
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Space || event->key() == Qt::Key_F2)) {
        event->accept();
        Q_EMIT tapped();
        return;
    }
    // Nothing is typed, selected or copied here: Enter and Escape reach the dialog's OK and
    // Cancel.
    event->ignore();
}

void TapEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // The line edit selects its whole text when the keyboard brings the focus.
    deselect();
    setCursorPosition(0);
}

bool TapEdit::event(QEvent* event) {
    // The line edit would claim its editing keys ahead of the window's shortcuts.
    if (event->type() == QEvent::ShortcutOverride) {
        event->ignore();
        return false;
    }
    return QLineEdit::event(event);
}

void TapEdit::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton) {
        Q_EMIT tapped();
    }
}

// The other mouse events would select, drag or paste (the middle button) on their own.
void TapEdit::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

void TapEdit::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
}

void TapEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}

QWidget* TapEditKind::Create(const ControlTemplate&, QWidget* parent) const {
    return new TapEdit(parent);
}

void TapEditKind::Connect(QWidget& widget, int id, ControlEvents& events) const {
    auto* field = qobject_cast<TapEdit*>(&widget);
    QObject::connect(field, &TapEdit::tapped, field,
                     [&events, id] { events.Notify(id, Notification::kTap); });
}

void TapEditKind::SetText(QWidget& widget, const QString& text) const {
    static_cast<TapEdit&>(widget).ShowText(text);
}

QString TapEditKind::Text(const QWidget& widget) const {
    return static_cast<const TapEdit&>(widget).text();
}

}  // namespace platform
