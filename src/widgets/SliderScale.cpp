// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/SliderScale.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>

namespace sorvane
{

SliderScale::SliderScale(QSlider* slider, Labeller labeller, QWidget* parent)
    : QWidget(parent), slider_(slider), watched_(slider), labeller_(std::move(labeller))
{
    setFocusPolicy(Qt::NoFocus);
    // Mouse events pass through the scale to whatever lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // Filtering the slider's events lets the scale repaint whenever the slider moves, resizes or
    // changes style.
    if (slider_)
        slider_->installEventFilter(this);
}

QList<SliderScale::Mark> SliderScale::marks() const
{
    QList<Mark> marks;
    if (!slider_ || !labeller_)
        return marks;
    // The marks step by the tick interval, or by the page step when there is no tick interval, and
    // never by less than 1. Example: a range of -12..12 with a tick interval of 6 gives marks at
    // -12, -6, 0, 6 and 12.
    const int interval =
        slider_->tickInterval() > 0 ? slider_->tickInterval() : std::max(1, slider_->pageStep());
    for (int value = slider_->minimum(); value <= slider_->maximum(); value += interval)
        marks.append({value, labeller_(value), positionOf(value)});
    return marks;
}

int SliderScale::positionOf(int value) const
{
    if (!slider_)
        return 0;
    // The style places the handle; its centre is where the tick is drawn.
    QStyleOptionSlider option;
    option.initFrom(slider_);
    option.orientation = slider_->orientation();
    option.minimum = slider_->minimum();
    option.maximum = slider_->maximum();
    option.sliderPosition = value;
    option.sliderValue = value;
    option.singleStep = slider_->singleStep();
    option.pageStep = slider_->pageStep();
    option.tickPosition = slider_->tickPosition();
    option.tickInterval = slider_->tickInterval();
    // A vertical slider is drawn upside down unless its appearance is inverted. A horizontal
    // slider is flipped when inverted or in right-to-left layout, but not when both apply.
    option.upsideDown = slider_->orientation() == Qt::Horizontal
                            ? slider_->invertedAppearance() != (option.direction == Qt::RightToLeft)
                            : !slider_->invertedAppearance();
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    const QRect handle = slider_->style()->subControlRect(QStyle::CC_Slider, &option,
                                                          QStyle::SC_SliderHandle, slider_);
    // The position goes through global coordinates, so the scale and the slider need not share a
    // parent.
    const QPoint centre = slider_->mapToGlobal(handle.center());
    return mapFromGlobal(centre).y();
}

QSize SliderScale::sizeHint() const
{
    int width = 0;
    // The width is the widest label plus 4 px. paintEvent leaves 2 of those pixels free at the
    // right edge.
    for (const Mark& mark : marks())
        width = std::max(width, fontMetrics().horizontalAdvance(mark.text));
    const int height = slider_ ? slider_->sizeHint().height() : fontMetrics().height();
    return {width + 4, height};
}

QSize SliderScale::minimumSizeHint() const
{
    // A minimum height of 0 lets the layout shrink the scale along with its slider.
    return {sizeHint().width(), 0};
}

bool SliderScale::eventFilter(QObject* watched, QEvent* event)
{
    // Only geometry and style changes move the handle positions. A change of the slider's value
    // leaves the marks where they are.
    if (watched == watched_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                               event->type() == QEvent::StyleChange))
        update();
    return QWidget::eventFilter(watched, event);
}

void SliderScale::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Normal : QPalette::Disabled, QPalette::WindowText));
    const int lineHeight = fontMetrics().height();
    for (const Mark& mark : marks()) {
        // Each label is one text line high, centred on its mark, and right-aligned so that it ends
        // beside the slider.
        const QRect area(0, mark.y - lineHeight / 2, width() - 2, lineHeight);
        painter.drawText(area, Qt::AlignRight | Qt::AlignVCenter, mark.text);
    }
}

} // namespace sorvane
