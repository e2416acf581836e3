// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Notification.h"

#include <QPixmap>
#include <QRect>
#include <QString>

class QWidget;

namespace platform {

struct ControlTemplate;

// Where a control sends what the user does with it: its dialog.
class ControlEvents {
  public:
    // Delivers a command by number, as a button or a menu item does.
    virtual void Command(int id) = 0;
    // Delivers a notification of a control.
    virtual void Notify(int id, Notification what, int argument = 0) = 0;

  protected:
    ~ControlEvents() = default;
};

// One kind of control that a template can hold: how its widget is made, wired to the dialog,
// placed, and given a text or a picture. A new kind is one more class derived from this, with
// one object that templates point at; the dialog base needs no change for it.
class ControlKind {
  public:
    // Makes the widget of a template entry.
    [[nodiscard]] virtual QWidget* Create(const ControlTemplate& control,
                                          QWidget* parent) const = 0;
    // Connects the widget to the dialog; the widget was made by Create, or by the dialog's own
    // factory as a class derived from the kind's widget class.
    virtual void Connect(QWidget& widget, int id, ControlEvents& events) const = 0;
    // The widget's place in pixels, given its template rectangle.
    [[nodiscard]] virtual QRect Place(const QRect& templateRect, const QWidget& widget) const;
    // Sets the visible text; kinds without one ignore it.
    virtual void SetText(QWidget& widget, const QString& text) const;
    // The visible text; empty for kinds without one.
    [[nodiscard]] virtual QString Text(const QWidget& widget) const;
    // Sets the picture; kinds without one ignore it.
    virtual void SetPicture(QWidget& widget, const QPixmap& picture) const;

  protected:
    constexpr ControlKind() = default;
    ~ControlKind() = default;
};

}  // namespace platform
