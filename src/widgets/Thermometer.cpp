// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/Thermometer.h"

#include "widgets/ColorMix.h"
#include "widgets/ValueLimits.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace sorvane
{

namespace
{
// Fixed sizes in pixels; the bulb, tube and tick geometry do not scale with the font, but the
// label width and text height do.
constexpr int kMargin = 3;
constexpr double kTubeWidth = 10.0;
constexpr double kBulbDiameter = 20.0;
constexpr int kMajorTickLength = 6;
constexpr int kMinorTickLength = 3;
constexpr int kTickGap = 3;
constexpr int kMaxMajorIntervals = 7;
const QColor kMercury(214, 28, 28);

// Multiples of step that fall within [lo, hi]: a step of 20 from 0 to 140 gives 0, 20, ..., 140.
// The tolerance is relative to step, so a bound missed by rounding still gets its tick.
QList<double> TicksEvery(double step, double lo, double hi)
{
    QList<double> ticks;
    if (step <= 0.0)
        return ticks;
    const double tolerance = step * 1e-9;
    for (double k = std::ceil((lo - tolerance) / step); k * step <= hi + tolerance; k += 1.0) {
        const double tick = k * step;
        // A tick within tolerance of zero is stored as exactly 0.0, so its label reads "0" and not
        // a tiny or negative number.
        ticks.append(std::fabs(tick) < tolerance ? 0.0 : tick);
        // Stops after 33 ticks.
        if (ticks.size() > 4 * kMaxMajorIntervals + 4)
            break; // cannot happen with a nice step; a guard all the same
    }
    return ticks;
}
} // namespace

Thermometer::Thermometer(QWidget* parent) : QWidget(parent)
{
    // Fixed width, which comes from sizeHint() and so from the widest tick label.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // Opaque, so that a new reading repaints the thermometer alone.
    setAutoFillBackground(true);
}

void Thermometer::setValue(double value)
{
    // An empty result from LimitedValue leaves the value as it was; an unchanged value schedules
    // no repaint.
    const auto limited = LimitedValue(value, min_, max_);
    if (!limited || *limited == value_)
        return;
    const double previous = value_;
    value_ = *limited;
    // Only the band of the tube between the old and new column tops is repainted, not the scale.
    update(columnArea(previous, value_));
}

void Thermometer::setRange(double minimum, double maximum)
{
    if (!IsUsableRange(minimum, maximum))
        return;
    min_ = minimum;
    max_ = maximum;
    // The value is clamped into the new range. The ticks, and so the label width and size hint,
    // depend on the range.
    value_ = std::clamp(value_, min_, max_);
    updateGeometry();
    update();
}

double Thermometer::fillFraction() const
{
    // Guarded by isfinite; setRange() keeps max_ above min_.
    const double fraction = (value_ - min_) / (max_ - min_);
    return std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
}

double Thermometer::majorStep() const
{
    // The spacing of the numbered ticks is left to NiceStep for the span, with kMaxMajorIntervals
    // passed to it.
    return NiceStep(max_ - min_, kMaxMajorIntervals);
}

QList<double> Thermometer::majorTicks() const
{
    return TicksEvery(majorStep(), min_, max_);
}

QList<double> Thermometer::minorTicks() const
{
    const double major = majorStep();
    QList<double> minor;
    // Minor ticks are half-steps that are not major ticks: with a major step of 20, the half-steps
    // 0, 10, 20, 30 keep only 10, 30, and so on.
    for (const double tick : TicksEvery(major / 2, min_, max_)) {
        const double k = tick / major;
        if (std::fabs(k - std::round(k)) > 1e-6)
            minor.append(tick);
    }
    return minor;
}

int Thermometer::labelWidth() const
{
    int widest = 0;
    // Labels are formatted with QString::number(), the same way paintEvent() draws them.
    for (const double tick : majorTicks())
        widest = std::max(widest, fontMetrics().horizontalAdvance(QString::number(tick)));
    return widest;
}

QSize Thermometer::sizeHint() const
{
    // Margins, bulb, gap, major tick, gap and labels: with labels 21 wide this gives 6 + 20 + 3 +
    // 6 + 3 + 21 = 59.
    const int width = 2 * kMargin + static_cast<int>(kBulbDiameter) + kTickGap + kMajorTickLength +
                      kTickGap + labelWidth();
    return {width, 170};
}

QSize Thermometer::minimumSizeHint() const
{
    // Height enough for the bulb plus four lines of text.
    return {sizeHint().width(), static_cast<int>(kBulbDiameter) + 4 * fontMetrics().height()};
}

Thermometer::Layout Thermometer::layout() const
{
    Layout at;
    at.bulb = QRectF(kMargin, height() - kMargin - kBulbDiameter, kBulbDiameter, kBulbDiameter);
    at.halfText = fontMetrics().height() / 2.0;
    // Leaves room above the maximum for half a label and for the tube's rounded cap.
    at.scaleTop = kMargin + std::max(at.halfText, kTubeWidth / 2 + 1);
    at.scaleBottom = at.bulb.top() - 4;
    return at;
}

bool Thermometer::Layout::fits() const
{
    // Less than 4 pixels of scale is too little to draw.
    return scaleBottom - scaleTop >= 4;
}

double Thermometer::Layout::yOf(double value, double minimum, double maximum) const
{
    // Maps the minimum to scaleBottom and the maximum to scaleTop: for 0..140 with a top of 10 and
    // a bottom of 150, the value 70 lands at 80.
    return scaleBottom - (value - minimum) / (maximum - minimum) * (scaleBottom - scaleTop);
}

QRect Thermometer::columnArea(double from, double to) const
{
    const Layout at = layout();
    if (!at.fits())
        return {};
    // The column's top moves between the two heights; nothing else changes.
    const double a = std::min(at.yOf(from, min_, max_), at.scaleBottom);
    const double b = std::min(at.yOf(to, min_, max_), at.scaleBottom);
    const double centerX = kMargin + kBulbDiameter / 2;
    const QRectF band(centerX - kTubeWidth / 2, std::min(a, b), kTubeWidth, std::fabs(a - b));
    // One extra pixel above and below covers the antialiased edge; the band is then cut to the
    // widget.
    return band.toAlignedRect().adjusted(0, -1, 0, 1) & rect();
}

void Thermometer::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Normal : QPalette::Disabled;
    const QColor text = palette().color(group, QPalette::WindowText);
    const QColor outline = MixColors(text, palette().color(group, QPalette::Window), 0.45);
    const QColor glass = palette().color(group, QPalette::Base);
    // When disabled, the mercury is blended towards the glass colour.
    const QColor mercury = isEnabled() ? kMercury : MixColors(kMercury, glass, 0.4);

    const Layout at = layout();
    // The background is still filled, through autoFillBackground.
    if (!at.fits())
        return; // too small to show a scale
    const double centerX = kMargin + kBulbDiameter / 2;
    const QRectF bulb = at.bulb;
    const double halfText = at.halfText;
    const double scaleTop = at.scaleTop;
    const double scaleBottom = at.scaleBottom;
    auto yOf = [&](double v) { return at.yOf(v, min_, max_); };

    // Glass: a tube with a rounded cap, joined to the bulb.
    const QRectF tube(centerX - kTubeWidth / 2, scaleTop - kTubeWidth / 2 - 1, kTubeWidth,
                      bulb.center().y() - scaleTop + kTubeWidth / 2 + 1);
    QPainterPath tubePath;
    tubePath.addRoundedRect(tube, kTubeWidth / 2, kTubeWidth / 2);
    QPainterPath bulbPath;
    bulbPath.addEllipse(bulb);
    const QPainterPath body = tubePath.united(bulbPath);
    painter.setPen(QPen(outline, 1.2));
    painter.setBrush(glass);
    painter.drawPath(body);

    // Mercury: the bulb and its neck always, the column up to the value.
    const double inset = 2.0;
    const double columnTop = yOf(value_);
    QPainterPath reservoir;
    reservoir.addEllipse(bulb.adjusted(inset + 0.5, inset + 0.5, -inset - 0.5, -inset - 0.5));
    QPainterPath column;
    // The red fill runs from the column top down to the bulb's centre; at the minimum value the
    // top is scaleBottom, so only the neck shows.
    const QRectF neck(centerX - kTubeWidth / 2 + inset, std::min(columnTop, scaleBottom),
                      kTubeWidth - 2 * inset, bulb.center().y() - std::min(columnTop, scaleBottom));
    column.addRect(neck);
    // The gradient runs across the bulb's width, shading the tube and bulb alike.
    QLinearGradient shade(bulb.left(), 0, bulb.right(), 0);
    shade.setColorAt(0.0, mercury.darker(125));
    shade.setColorAt(0.4, mercury.lighter(135));
    shade.setColorAt(1.0, mercury.darker(140));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawPath(reservoir.united(column));

    // Scale to the right of the tube, unless only the column is repainted.
    const double tickLeft = centerX + kBulbDiameter / 2 + kTickGap;
    // A repaint from setValue() covers only the tube band, which ends left of the ticks, so the
    // scale is skipped.
    if (event->rect().right() < tickLeft)
        return;
    painter.setPen(QPen(text, 1.0));
    for (const double tick : minorTicks()) {
        // Rounding and then adding half a pixel lays each one-pixel tick on a pixel row.
        const double y = std::round(yOf(tick)) + 0.5;
        painter.drawLine(QPointF(tickLeft, y), QPointF(tickLeft + kMinorTickLength, y));
    }
    painter.setFont(font());
    for (const double tick : majorTicks()) {
        const double y = std::round(yOf(tick)) + 0.5;
        painter.drawLine(QPointF(tickLeft, y), QPointF(tickLeft + kMajorTickLength, y));
        // Each label box is centred on its tick and reaches to the widget's right edge.
        const QRectF label(tickLeft + kMajorTickLength + kTickGap, y - halfText,
                           width() - (tickLeft + kMajorTickLength + kTickGap), 2 * halfText);
        painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, QString::number(tick));
    }
}

} // namespace sorvane
