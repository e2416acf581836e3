#include "platform/Dialog.h"

#include "platform/DropList.h"
#include "platform/ModalRunner.h"
#include "platform/ReportList.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>

namespace platform {
namespace {

// The handheld's navigation bar above every dialog, in vertical dialog units.
constexpr int kNavigationBarUnits = 16;

}  // namespace

Dialog::Dialog(const Services& services, const DialogTemplate& dialogTemplate, QWidget* owner,
               const ControlFactory& factory)
    : QDialog(owner), services_(services), template_(dialogTemplate) {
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
    OnInitDialog();
    if (!running_) {
        return result();
    }
    return services_.modal.RunModal(*this);
}

void Dialog::EndDialog(int result) {
    running_ = false;
    done(result);
}

QWidget* Dialog::Control(int id) const {
    const auto found = controls_.find(id);
    return found == controls_.end() ? nullptr : found->second;
}

void Dialog::SetControlText(int id, const QString& text) {
    QWidget* widget = Control(id);
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(text);
    } else if (auto* field = qobject_cast<QLineEdit*>(widget)) {
        field->setText(text);
    }
}

QString Dialog::ControlText(int id) const {
    QWidget* widget = Control(id);
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        return button->text();
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        return label->text();
    }
    if (auto* field = qobject_cast<QLineEdit*>(widget)) {
        return field->text();
    }
    if (auto* list = qobject_cast<QComboBox*>(widget)) {
        return list->currentText();
    }
    return {};
}

void Dialog::Command(int id) {
    const auto found = commands_.find(id);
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

void Dialog::OnCloseRequest() {
    if (template_.titleBarOk) {
        OnOK();
    } else {
        OnCancel();
    }
}

void Dialog::BindCommand(int id, std::function<void()> handler) {
    commands_[id] = std::move(handler);
}

void Dialog::BindNotify(int id, Notification what, std::function<void(int)> handler) {
    notifications_[{id, what}] = std::move(handler);
    if (what == Notification::ContextMenu) {
        if (QWidget* widget = Control(id)) {
            widget->setContextMenuPolicy(Qt::CustomContextMenu);
        }
    }
}

void Dialog::SetMenuBar(QMenuBar* menuBar) {
    delete menuBar_;
    menuBar_ = menuBar;
    const int oldTop = clientTop_;
    menuBar->setParent(this);
    menuBar->setNativeMenuBar(false);
    clientTop_ = menuBar->sizeHint().height();
    menuBar->setGeometry(0, 0, width(), clientTop_);
    menuBar->show();
    for (const auto& [id, widget] : controls_) {
        widget->move(widget->pos() + QPoint(0, clientTop_ - oldTop));
    }
    setFixedSize(width(), height() + clientTop_ - oldTop);
}

void Dialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            event->accept();
            OnOK();
            return;
        case Qt::Key_Escape:
            event->accept();
            OnCancel();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

void Dialog::closeEvent(QCloseEvent* event) {
    OnCloseRequest();
    // A refused close must not look like a closed dialog to the caller.
    event->setAccepted(!isVisible());
}

void Dialog::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.translate(0, clientTop_);
    painter.setClipRect(ClientRect());
    OnEraseBackground(painter);
    OnPaint(painter);
}

bool Dialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        for (const auto& [id, widget] : controls_) {
            if (widget == watched) {
                Notify(id, Notification::SetFocus);
                break;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Dialog::accept() {
    OnOK();
}

void Dialog::reject() {
    OnCancel();
}

void Dialog::CreateControls(const ControlFactory& factory) {
    for (const ControlTemplate& control : template_.controls) {
        QWidget* widget = factory ? factory(control, this) : nullptr;
        if (widget == nullptr) {
            widget = CreateControl(control);
        }
        widget->setParent(this);
        widget->setFont(font());
        widget->setObjectName(QStringLiteral("control%1").arg(control.id));
        widget->setVisible((control.style & kStyleHidden) == 0);
        controls_[control.id] = widget;
        ConnectControl(control.id, widget);
    }
}

QWidget* Dialog::CreateControl(const ControlTemplate& control) {
    const QString text = QString::fromUtf16(control.text);
    switch (control.kind) {
        case ControlKind::Button:
        case ControlKind::DefaultButton: {
            auto* button = new QPushButton(text, this);
            // Enter belongs to the dialog's OK handler, never to a focused button.
            button->setAutoDefault(false);
            button->setDefault(control.kind == ControlKind::DefaultButton);
            return button;
        }
        case ControlKind::Edit:
        case ControlKind::PasswordEdit: {
            auto* field = new QLineEdit(this);
            if (control.kind == ControlKind::PasswordEdit) {
                field->setEchoMode(QLineEdit::Password);
            }
            field->setReadOnly((control.style & kStyleReadOnly) != 0);
            return field;
        }
        case ControlKind::DropList:
            return new DropList((control.style & kStyleSorted) != 0, this);
        case ControlKind::ReportList:
            return new ReportList(this);
        case ControlKind::Label:
        case ControlKind::CenteredLabel: {
            auto* label = new QLabel(text, this);
            label->setAlignment(control.kind == ControlKind::CenteredLabel
                                    ? Qt::AlignHCenter | Qt::AlignTop
                                    : Qt::AlignLeft | Qt::AlignTop);
            label->setWordWrap(true);
            return label;
        }
        case ControlKind::Picture: {
            auto* picture = new QLabel(this);
            picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            return picture;
        }
    }
    return new QWidget(this);
}

void Dialog::ConnectControl(int id, QWidget* widget) {
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        connect(button, &QAbstractButton::clicked, this, [this, id] { Command(id); });
    } else if (auto* field = qobject_cast<QLineEdit*>(widget)) {
        connect(field, &QLineEdit::textChanged, this,
                [this, id] { Notify(id, Notification::Change); });
        connect(field, &QWidget::customContextMenuRequested, this,
                [this, id] { Notify(id, Notification::ContextMenu); });
        field->installEventFilter(this);
    } else if (auto* list = qobject_cast<DropList*>(widget)) {
        connect(list, &DropList::closedUp, this, [this, id] { Notify(id, Notification::CloseUp); });
    } else if (auto* rows = qobject_cast<ReportList*>(widget)) {
        connect(rows, &ReportList::tapped, this,
                [this, id](int row) { Notify(id, Notification::Click, row); });
    }
}

void Dialog::PlaceControls() {
    for (const ControlTemplate& control : template_.controls) {
        QRect rect = DialogRectToPixels(control.x, control.y, control.cx, control.cy, units_);
        QWidget* widget = controls_.at(control.id);
        if (control.kind == ControlKind::DropList) {
            // The template gives the height of the dropped-down list; the closed box keeps its own.
            rect.setHeight(widget->sizeHint().height());
        }
        widget->setGeometry(rect.translated(0, clientTop_));
    }
    setFixedSize(DialogUnitsToPixelsX(template_.cx, units_),
                 DialogUnitsToPixelsY(template_.cy, units_) + clientTop_);
}

void Dialog::CentreOverOwner() {
    if (const QWidget* owner = parentWidget()) {
        const QPoint centre = owner->mapToGlobal(owner->rect().center());
        move(centre - QPoint(width() / 2, height() / 2));
    }
}

}  // namespace platform
