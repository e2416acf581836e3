// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TextBox.h"

#include "platform/FocusReporter.h"

namespace platform {

TextBox::TextBox(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A caret that the keys move, so that the box scrolls sideways with it.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

QWidget* TextBoxKind::Create(const ControlTemplate&, QWidget* parent) const {
    return new TextBox(parent);
}

void TextBoxKind::Connect(QWidget& widget, int id, ControlEvents& events) const {
    new FocusReporter(widget, id, events);  // owned by the box
}

void TextBoxKind::SetText(QWidget& widget, const QString& text) const {
    static_cast<QPlainTextEdit&>(widget).setPlainText(text);
}

QString TextBoxKind::Text(const QWidget& widget) const {
    return static_cast<const QPlainTextEdit&>(widget).toPlainText().replace(u'\n',
                                                                            QStringLiteral("\r\n"));
}

}  // namespace platform
