// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/BarMeter.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace sorvane
{

namespace
{
constexpr int kFrame = 2;
constexpr int kGap = 2;
constexpr int kPreferredSegmentHeight = 10;
constexpr int kPreferredWidth = 18;
} // namespace

BarMeter::BarMeter(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // Filled with the window colour behind the rounded housing, the meter
    // covers its whole area: a changing level repaints the meter alone,
    // never the window under it.
    setAutoFillBackground(true);
}

void BarMeter::setValue(int value)
{
    const int limited = std::clamp(value, 0, steps_);
    if (limited == value_)
        return;
    const int lower = std::min(value_, limited);
    const int upper = std::max(value_, limited);
    value_ = limited;
    // A disabled meter shows every segment dark, whatever the value.
    if (isEnabled())
        update(segmentsArea(lower + 1, upper));
}

void BarMeter::setSteps(int steps)
{
    const int limited = std::clamp(steps, 1, kMaxSteps);
    if (limited == steps_)
        return;
    steps_ = limited;
    value_ = std::min(value_, steps_);
    updateGeometry();
    update();
}

BarMeter::Zone BarMeter::ZoneOf(int segment, int steps)
{
    if (segment >= steps)
        return Zone::Red;
    const int yellow = static_cast<int>(std::lround((steps - 1) * 0.25));
    if (segment > steps - 1 - yellow)
        return Zone::Yellow;
    return Zone::Green;
}

QColor BarMeter::LitColor(Zone zone)
{
    switch (zone) {
    case Zone::Red:
        return {255, 40, 30};
    case Zone::Yellow:
        return {255, 214, 0};
    case Zone::Green:
        break;
    }
    return {40, 220, 60};
}

QSize BarMeter::sizeHint() const
{
    return {kPreferredWidth, 2 * kFrame + steps_ * kPreferredSegmentHeight + (steps_ - 1) * kGap};
}

QSize BarMeter::minimumSizeHint() const
{
    return {8, 2 * kFrame + steps_ * 2 + (steps_ - 1)};
}

QRectF BarMeter::segmentRect(int segment) const
{
    const QRectF inside = QRectF(rect()).adjusted(kFrame, kFrame, -kFrame, -kFrame);
    if (segment < 1 || segment > steps_ || inside.width() < 1 || inside.height() < 1)
        return {};
    // Smaller gaps when the meter is squeezed, so segments never vanish.
    const double gap = std::min<double>(kGap, inside.height() / steps_ / 3.0);
    const double height = (inside.height() - gap * (steps_ - 1)) / steps_;
    const double top = inside.bottom() - segment * height - (segment - 1) * gap;
    return {inside.left(), top, inside.width(), height};
}

QRect BarMeter::segmentsArea(int first, int last) const
{
    QRectF area;
    for (int segment = first; segment <= last; ++segment)
        area |= segmentRect(segment);
    if (area.isEmpty())
        return {};
    // Every pixel the segments touch, their antialiased edges included.
    return area.toAlignedRect() & rect();
}

void BarMeter::paintEvent(QPaintEvent* event)
{
    // The meter is drawn twice, every segment lit and every segment dark,
    // once per size and look; a new level copies the changed part from one
    // of the two, which costs far less than drawing it.
    const Look look{
        size(),
        devicePixelRatioF(),
        isEnabled(),
        palette()
            .color(isEnabled() ? QPalette::Normal : QPalette::Disabled, QPalette::Shadow)
            .rgba(),
        palette().color(backgroundRole()).rgba(),
        steps_};
    if (!(look == look_)) {
        look_ = look;
        lit_ = render(true);
        dark_ = render(false);
    }
    const int lit = isEnabled() ? value_ : 0;
    // The line between the lit and the dark part runs through the gap above
    // the highest lit segment.
    double boundary = height();
    if (lit >= steps_)
        boundary = 0;
    else if (lit > 0)
        boundary = (segmentRect(lit).top() + segmentRect(lit + 1).bottom()) / 2;
    const int split = static_cast<int>(std::lround(boundary));

    QPainter painter(this);
    const QRect area = event->rect();
    const QRect darkPart = area & QRect(0, 0, width(), split);
    const QRect litPart = area & QRect(0, split, width(), height() - split);
    const qreal ratio = look_.ratio;
    for (const auto& [part, pixmap] : {std::pair{darkPart, &dark_}, std::pair{litPart, &lit_}}) {
        if (!part.isEmpty())
            painter.drawPixmap(part, *pixmap,
                               QRectF(part.x() * ratio, part.y() * ratio, part.width() * ratio,
                                      part.height() * ratio));
    }
}

QPixmap BarMeter::render(bool lit) const
{
    QPixmap pixmap(size() * look_.ratio);
    pixmap.setDevicePixelRatio(look_.ratio);
    pixmap.fill(palette().color(backgroundRole()));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Normal : QPalette::Disabled;

    // A dark housing in both light and dark palettes: meters read best on
    // black, like the hardware they imitate.
    const QRectF housing = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(palette().color(group, QPalette::Shadow), 1.0));
    painter.setBrush(QColor(24, 24, 24));
    painter.drawRoundedRect(housing, 2, 2);

    painter.setPen(Qt::NoPen);
    for (int segment = 1; segment <= steps_; ++segment) {
        const QRectF cell = segmentRect(segment);
        if (cell.isEmpty())
            break;
        QColor color = LitColor(ZoneOf(segment, steps_));
        if (!lit)
            color = color.darker(420);
        QLinearGradient shine(cell.topLeft(), cell.topRight());
        shine.setColorAt(0.0, color.darker(lit ? 115 : 105));
        shine.setColorAt(0.45, lit ? color.lighter(125) : color);
        shine.setColorAt(1.0, color.darker(lit ? 120 : 110));
        painter.setBrush(shine);
        painter.drawRect(cell);
    }
    return pixmap;
}

} // namespace sorvane
