// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Dialog.h"

#include "platform/ModalRunner.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QResizeEvent>

namespace platform {
namespace {

// The strip above every dialog that the templates' screen layout leaves free, in vertical
// dialog units.
constexpr int kNavigationBarUnits = 16;

}  // namespace

// Builds a modal dialog from a template in dialog units and routes what the user does to handlers
// bound by number. The constructor settles font and units, then creates and places the controls;
// DoModal centres the dialog, runs the init hooks and hands over to the modal runner, and
// EndDialog finishes it. Enter, Escape, accept(), reject() and, by default, close requests end in
// Command, so a handler bound to 1 or 2 covers them along with the buttons. Client coordinates
// start below the menu bar, and clientTop_ converts them to widget coordinates.
Dialog::Dialog(const Services& services, const DialogTemplate& dialogTemplate, QWidget* owner,
               const ControlFactory& factory)
    : QDialog(owner), services_(services), template_(dialogTemplate) {
    // The font comes first because units_ is measured from it, and the template's sizes and
    // positions become pixels through units_.
    setFont(DialogFont());
    units_ = BaseUnitsOf(font());
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (template_.titleBarOk) {
        flags |= Qt::WindowCloseButtonHint;
    }
    setWindowFlags(flags);
    setWindowTitle(QString::fromUtf16(template_.caption));
    setModal(true);
    CreateControls(factory);
    PlaceControls();
}

int Dialog::DoModal() {
    running_ = true;
    setResult(0);
    CentreOverOwner();
    OnCommonInit();
    OnInitDialog();
    // An init hook may already have called EndDialog, which clears running_; its result is then
    // returned without entering the modal runner.
    if (!running_) {
        return result();
    }
    return services_.modal.RunModal(*this);
}

void Dialog::EndDialog(int result) {
    running_ = false;
    // Calls done() directly, because accept() and reject() are overridden to send commands 1 and 2
    // and would not end the dialog by themselves.
    done(result);
}

QWidget* Dialog::Control(int id) const {
    const auto found = controls_.find(id);
    return found == controls_.end() ? nullptr : found->second.widget;
}

void Dialog::SetControlText(int id, const QString& text) {
    const auto found = controls_.find(id);
    if (found != controls_.end()) {
        found->second.kind->SetText(*found->second.widget, text);
    }
}

QString Dialog::ControlText(int id) const {
    const auto found = controls_.find(id);
    return found == controls_.end() ? QString() : found->second.kind->Text(*found->second.widget);
}

void Dialog::SetControlPicture(int id, const QPixmap& picture) {
    const auto found = controls_.find(id);
    if (found != controls_.end()) {
        found->second.kind->SetPicture(*found->second.widget, picture);
    }
}

void Dialog::Command(int id) {
    const auto found = commands_.find(id);
    // A bound handler replaces the default: with one bound to 1, OnOK runs only if that handler
    // calls it. Other numbers without a handler are ignored.
    if (found != commands_.end()) {
        found->second();
    } else if (id == 1) {
        OnOK();
    } else if (id == 2) {
        OnCancel();
    }
}

void Dialog::Notify(int id, Notification what, int argument) {
    const auto found = notifications_.find({id, what});
    if (found != notifications_.end()) {
        found->second(argument);
    }
}

QRect Dialog::ClientRect() const {
    return QRect(0, 0, width(), height() - clientTop_);
}

QRect Dialog::WindowScreenRect() const {
    return ClientRect().translated(0, DialogUnitsToPixelsY(kNavigationBarUnits, units_));
}

QRect Dialog::ControlScreenRect(int id) const {
    return ControlClientRect(id).translated(0, DialogUnitsToPixelsY(kNavigationBarUnits, units_));
}

QRect Dialog::ControlClientRect(int id) const {
    const QWidget* widget = Control(id);
    return widget ? widget->geometry().translated(0, -clientTop_) : QRect();
}

void Dialog::CloseRequest(bool fromWindowSystem) {
    OnCloseRequest(fromWindowSystem);
}

void Dialog::OnCloseRequest(bool) {
    // The close button is shown only with titleBarOk, and closing then means command 1; otherwise
    // a close request counts as command 2.
    Command(template_.titleBarOk ? 1 : 2);
}

void Dialog::BindCommand(int id, std::function<void()> handler) {
    commands_[id] = std::move(handler);
}

void Dialog::BindNotify(int id, Notification what, std::function<void(int)> handler) {
    notifications_[{id, what}] = std::move(handler);
}

// Takes a bar that is neither null nor the current one, and makes the dialog its parent and so its
// owner.
void Dialog::SetMenuBar(QMenuBar* menuBar) {
    if (menuBar_ != nullptr) {
        // A command of the old bar may be what rebuilds it (a language change), with that bar's
        // menu still handling the key or click: it goes only once that has returned.
        menuBar_->hide();
        menuBar_->setParent(nullptr);
        menuBar_->deleteLater();
    }
    menuBar_ = menuBar;
    // Only the difference in height is applied: when a bar of 20 pixels gives way to one of 24,
    // the controls move down by 4 and the window grows by 4, so the client area keeps its size.
    const int oldTop = clientTop_;
    menuBar->setParent(this);
    menuBar->setNativeMenuBar(false);
    clientTop_ = menuBar->sizeHint().height();
    menuBar->setGeometry(0, 0, width(), clientTop_);
    menuBar->show();
    for (const auto& [id, placed] : controls_) {
        placed.widget->move(placed.widget->pos() + QPoint(0, clientTop_ - oldTop));
    }
    // Worked out before FitToTemplate, which can itself change the window's height.
    const int height = this->height() + clientTop_ - oldTop;
    FitToTemplate();
    resize(width(), height);
    if (resizable_) {
        // Called here as well, because resize brings no event when the new bar is as high as the
        // old one.
        OnSize(ClientRect().size());
    }
}

void Dialog::AllowResizing() {
    resizable_ = true;
    FitToTemplate();
}

QSize Dialog::TemplateClientSize() const {
    return QSize(DialogUnitsToPixelsX(template_.cx, units_),
                 DialogUnitsToPixelsY(template_.cy, units_));
}

QRect Dialog::TemplateClientRect(int id) const {
    for (const ControlTemplate& control : template_.controls) {
        if (control.id == id) {
            // Computed afresh from the template, so a control that PlaceControl has moved or
            // stretched still yields its starting place for a new layout.
            const QRect rect =
                DialogRectToPixels(control.x, control.y, control.cx, control.cy, units_);
            const Placed& placed = controls_.at(id);
            return placed.kind->Place(rect, *placed.widget);
        }
    }
    return QRect();
}

void Dialog::PlaceControl(int id, const QRect& clientRect) {
    if (QWidget* widget = Control(id)) {
        widget->setGeometry(clientRect.translated(0, clientTop_));
    }
}

void Dialog::FitToTemplate() {
    const QSize size = TemplateClientSize() + QSize(0, clientTop_);
    if (resizable_) {
        setMinimumSize(size);
        // Lifts the maximum that setFixedSize set during construction; without this the dialog
        // could not grow after AllowResizing.
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        setFixedSize(size);
    }
}

void Dialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (menuBar_ != nullptr) {
        menuBar_->setGeometry(0, 0, width(), clientTop_);
    }
    if (resizable_) {
        OnSize(ClientRect().size());
    }
}

void Dialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            event->accept();
            // Handled here so that QDialog does not click a default button of its own choice.
            Command(1);
            return;
        case Qt::Key_Escape:
            event->accept();
            Command(2);
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

// QDialog::closeEvent is left out on purpose, as it would call reject() and so send command 2
// whatever OnCloseRequest decides.
void Dialog::closeEvent(QCloseEvent* event) {
    // The window system's close events are spontaneous; those of close() and of an ending
    // session's quit are not.
    CloseRequest(event->spontaneous());
    // A refused close must not look like a closed dialog to the caller.
    event->setAccepted(!isVisible());
}

void Dialog::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.translate(0, clientTop_);
    // Set after the translation, since the clip is in translated coordinates; the other way round
    // it would cover the menu bar's strip and cut off the same height at the bottom.
    painter.setClipRect(ClientRect());
    OnEraseBackground(painter);
    OnPaint(painter);
}

void Dialog::accept() {
    Command(1);
}

void Dialog::reject() {
    Command(2);
}

void Dialog::CreateControls(const ControlFactory& factory) {
    for (const ControlTemplate& control : template_.controls) {
        if (controls_.count(control.id) > 0) {
            // A template is part of the program: two controls of one number are its fault.
            qFatal("dialog template %d holds control %d twice", template_.id, control.id);
        }
        // The factory may supply a widget of its own for an entry; null leaves the entry to its
        // kind.
        QWidget* widget = factory ? factory(control, this) : nullptr;
        if (widget == nullptr) {
            widget = control.kind->Create(control, this);
        }
        widget->setParent(this);
        widget->setFont(font());
        widget->setObjectName(QStringLiteral("control%1").arg(control.id));
        // Has to follow setParent, which hides a widget whose parent changes.
        widget->setVisible((control.style & kStyleHidden) == 0);
        widget->setEnabled((control.style & kStyleDisabled) == 0);
        controls_[control.id] = Placed{widget, control.kind};
        control.kind->Connect(*widget, control.id, *this);
    }
}

void Dialog::PlaceControls() {
    for (const ControlTemplate& control : template_.controls) {
        const QRect rect = DialogRectToPixels(control.x, control.y, control.cx, control.cy, units_);
        // at() relies on CreateControls having stored an entry for every control of the template.
        const Placed& placed = controls_.at(control.id);
        placed.widget->setGeometry(
            placed.kind->Place(rect, *placed.widget).translated(0, clientTop_));
    }
    FitToTemplate();
}

void Dialog::CentreOverOwner() {
    if (const QWidget* owner = parentWidget()) {
        // The dialog is a window of its own, so it is moved in screen coordinates: an owner
        // centred on (500, 400) puts a 300 by 200 dialog at (350, 300).
        const QPoint centre = owner->mapToGlobal(owner->rect().center());
        move(centre - QPoint(width() / 2, height() / 2));
    }
}

}  // namespace platform
