// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/SpinButton.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <algorithm>
#include <utility>

namespace sorvane
{

namespace
{
// This is also the minimum height in minimumSizeHint.
constexpr int kMinimumWidth = 16;
constexpr int kArrowInset = 3; // between a button's edge and its arrow
} // namespace

SpinButton::SpinButton(QWidget* parent) : QWidget(parent)
{
    // Taking focus by tab and by click lets the Up and Down keys reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The height a one-line text box takes in this font and style.
QSize SpinButton::sizeHint() const
{
    // Polish first, so the font and style measured below are the ones the widget will paint with.
    ensurePolished();
    const QFontMetrics metrics = fontMetrics();
    const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    // The text height is the larger of the font height and the small icon size less 2 (but at
    // least 14), plus 2 px.
    const int textHeight = std::max(metrics.height(), std::max(14, iconSize - 2)) + 2;
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, this);
    const int height =
        style()->sizeFromContents(QStyle::CT_LineEdit, &frame, QSize(0, textHeight), this).height();
    // The width is two thirds of the height and never below 16. Example: a height of 24 gives 16,
    // and a height of 30 gives 20.
    return {std::max(kMinimumWidth, height * 2 / 3), height};
}

QSize SpinButton::minimumSizeHint() const
{
    return {kMinimumWidth, kMinimumWidth};
}

QRect SpinButton::arrowRect(Arrow arrow) const
{
    // On an odd height the lower button gets the extra row. Example: a height of 25 gives Up 12
    // rows and Down 13.
    const int upperHeight = height() / 2;
    if (arrow == Arrow::Up)
        return {0, 0, width(), upperHeight};
    return {0, upperHeight, width(), height() - upperHeight};
}

SpinButton::Arrow SpinButton::arrowAt(const QPoint& position) const
{
    if (!rect().contains(position))
        return Arrow::None;
    // This uses the same split as arrowRect, so a press always lands in the button that is drawn
    // there.
    return position.y() < height() / 2 ? Arrow::Up : Arrow::Down;
}

void SpinButton::step(Arrow arrow)
{
    if (arrow == Arrow::Up)
        emit upClicked();
    else if (arrow == Arrow::Down)
        emit downClicked();
}

void SpinButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (const Arrow arrow : {Arrow::Up, Arrow::Down}) {
        QStyleOptionButton button;
        button.initFrom(this);
        button.state &= ~QStyle::State_HasFocus; // drawn once around both below
        button.rect = arrowRect(arrow);
        // A button shows sunken only while the mouse is still over the arrow that the press
        // started on.
        const bool down = pressed_ == arrow && pressedUnderMouse_;
        button.state |= down ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &button, &painter, this);

        QStyleOption mark;
        mark.initFrom(this);
        // A sunken arrow moves down by the style's button shift, as a push button's label does.
        const int shift =
            down ? style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &button, this) : 0;
        mark.rect = button.rect.adjusted(kArrowInset, kArrowInset + shift, -kArrowInset,
                                         -kArrowInset + shift);
        style()->drawPrimitive(arrow == Arrow::Up ? QStyle::PE_IndicatorArrowUp
                                                  : QStyle::PE_IndicatorArrowDown,
                               &mark, &painter, this);
    }
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void SpinButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressed_ = arrowAt(event->position().toPoint());
    // Dragging back over the arrow re-sinks it only if the press started on an arrow.
    pressedUnderMouse_ = pressed_ != Arrow::None;
    update();
    event->accept();
}

void SpinButton::mouseMoveEvent(QMouseEvent* event)
{
    // Only the arrow the press started on can turn sunken again. Moving onto the other arrow
    // leaves both raised.
    const bool under = pressed_ != Arrow::None && arrowAt(event->position().toPoint()) == pressed_;
    if (under != pressedUnderMouse_) {
        pressedUnderMouse_ = under;
        update();
    }
    event->accept();
}

// Like a push button: a click counts when the mouse is let go over the arrow
// it went down on.
void SpinButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The press state is cleared before step() emits, so slots see the widget at rest.
    const Arrow pressed = std::exchange(pressed_, Arrow::None);
    pressedUnderMouse_ = false;
    update();
    event->accept();
    // The click counts only when the mouse is released over the same arrow it was pressed on.
    if (pressed != Arrow::None && arrowAt(event->position().toPoint()) == pressed)
        step(pressed);
}

void SpinButton::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        // Each key press, auto-repeats included, emits one step. A mouse click emits only one per
        // release.
        step(Arrow::Up);
        event->accept();
        return;
    case Qt::Key_Down:
        step(Arrow::Down);
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void SpinButton::changeEvent(QEvent* event)
{
    // A disabled widget gets no mouse release, so a press in progress is dropped here. Otherwise
    // the button would stay drawn sunken.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        pressed_ = Arrow::None;
        pressedUnderMouse_ = false;
        update();
    }
    QWidget::changeEvent(event);
}

} // namespace sorvane
