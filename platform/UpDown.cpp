// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/UpDown.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace platform {
namespace {

// The platform's usual delay before a held arrow repeats, and the pace of the repeats.
constexpr int kFirstRepeatMs = 400;
constexpr int kRepeatMs = 100;

}  // namespace

UpDown::UpDown(QWidget* parent) : QWidget(parent) {
    // The focus comes by a click and not by Tab; the arrow keys work from then on.
    setFocusPolicy(Qt::ClickFocus);
    connect(&repeat_, &QTimer::timeout, this, [this] {
        // The first timeout comes after 400 ms and the later ones every 100 ms: an arrow held for
        // just over a second steps at 0, 400, 500 and so on to 1000, eight times.
        repeat_.setInterval(kRepeatMs);
        Step(held_);
    });
}

void UpDown::SetRange(int lower, int upper) {
    lower_ = lower;
    // std::clamp needs lower_ <= upper_, so a range of 5 to 2 becomes 5 to 5.
    upper_ = std::max(lower, upper);
    SetPos(position_);
}

void UpDown::SetPos(int position) {
    position_ = std::clamp(position, lower_, upper_);
}

QSize UpDown::sizeHint() const {
    return {28, 20};
}

void UpDown::Step(int delta) {
    // The signal goes out before the position moves, so a listener still finds the old one. It
    // also goes out at the end of the range: with an upper limit of 10 reached, Step(1) reports 1
    // and the position stays 10.
    Q_EMIT deltaPos(delta);
    SetPos(position_ + delta);
}

QRect UpDown::ArrowRect(int delta) const {
    const int half = width() / 2;
    // The right half takes the odd pixel: a width of 29 splits into 14 and 15.
    return delta < 0 ? QRect(0, 0, half, height()) : QRect(half, 0, width() - half, height());
}

void UpDown::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (const int delta : {-1, 1}) {
        QStyleOptionButton button;
        button.initFrom(this);
        button.rect = ArrowRect(delta);
        // Between presses held_ is 0 and matches neither arrow, so both are drawn raised.
        button.state |= held_ == delta ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &button, &painter, this);
        QStyleOption arrow;
        arrow.initFrom(this);
        arrow.rect = button.rect.adjusted(2, 2, -2, -2);
        style()->drawPrimitive(
            delta < 0 ? QStyle::PE_IndicatorArrowLeft : QStyle::PE_IndicatorArrowRight, &arrow,
            &painter, this);
    }
}

void UpDown::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    // A press outside the left arrow counts as one on the right.
    held_ = ArrowRect(-1).contains(event->position().toPoint()) ? -1 : 1;
    update();
    Step(held_);
    repeat_.start(kFirstRepeatMs);
}

void UpDown::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    repeat_.stop();
    held_ = 0;
    update();
}

void UpDown::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Left:
            event->accept();
            Step(-1);
            return;
        case Qt::Key_Right:
            event->accept();
            Step(1);
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

QWidget* UpDownKind::Create(const ControlTemplate&, QWidget* parent) const {
    return new UpDown(parent);
}

void UpDownKind::Connect(QWidget& widget, int id, ControlEvents& events) const {
    auto* spin = qobject_cast<UpDown*>(&widget);
    QObject::connect(spin, &UpDown::deltaPos, spin, [&events, id](int delta) {
        // The value sent is the direction, -1 or 1, and not the new position.
        events.Notify(id, Notification::kDeltaPos, delta);
    });
}

}  // namespace platform
