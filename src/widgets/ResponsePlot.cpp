// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/ResponsePlot.h"

#include "widgets/ValueLimits.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

namespace sorvane
{

namespace
{
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();
constexpr int kTickLength = 4;
constexpr int kLabelGap = 3;
constexpr int kMaxTraceWidth = 20;
const QColor kBackground(Qt::black);
const QColor kAxis(Qt::white);
const QColor kGridColor(118, 118, 118);
const QColor kFrameColor(70, 70, 70);

// Minimum and maximum are ordered first, so reversed axes work too; a NaN value is never in range.
bool InRange(double value, const PlotAxis& axis)
{
    const double lo = std::min(axis.minimum(), axis.maximum());
    const double hi = std::max(axis.minimum(), axis.maximum());
    return value >= lo && value <= hi;
}
} // namespace

ResponsePlot::ResponsePlot(QWidget* parent) : QWidget(parent)
{
    // Needed for plotMoved() to arrive while no mouse button is held.
    setMouseTracking(true);
    // paintEvent() fills every pixel with the background first, so Qt need not erase the widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ResponsePlot::setXRange(double minimum, double maximum)
{
    if (!IsUsableRange(minimum, maximum))
        return;
    // Keeps the linear or logarithmic choice of the x axis; the y axis is always linear.
    x_ = PlotAxis(minimum, maximum, x_.isLogarithmic());
    update();
}

void ResponsePlot::setYRange(double minimum, double maximum)
{
    if (!IsUsableRange(minimum, maximum))
        return;
    y_ = PlotAxis(minimum, maximum, false);
    update();
}

void ResponsePlot::setLinearX(bool linear)
{
    // There is no range check here: a logarithmic axis with a minimum at or below zero is not
    // valid, so its ticks are skipped and its trace points become NaN gaps.
    x_ = PlotAxis(x_.minimum(), x_.maximum(), !linear);
    update();
}

void ResponsePlot::setXTicks(const QList<AxisTick>& ticks)
{
    xTicks_ = ticks;
    // Tick texts set the margins, so the margins must be measured again.
    labelsChanged();
}

void ResponsePlot::setYTicks(const QList<AxisTick>& ticks)
{
    yTicks_ = ticks;
    labelsChanged();
}

void ResponsePlot::setXTitle(const QString& title)
{
    xTitle_ = title;
    labelsChanged();
}

void ResponsePlot::setYTitle(const QString& title)
{
    yTitle_ = title;
    labelsChanged();
}

void ResponsePlot::setPlotAreaSize(const QSize& size)
{
    // Each side is kept within 2..10000 pixels.
    areaSize_ = size.expandedTo(QSize(2, 2)).boundedTo(QSize(10000, 10000));
    updateGeometry();
    update();
}

QFont ResponsePlot::labelFont() const
{
    // A little smaller than the window's text: eleven level marks share the
    // 150 pixels of the preferred plot height.
    QFont small = font();
    // A font may be sized in points or in pixels; either is shrunk, so 10 pt becomes 8.8 pt and 16
    // px becomes 14 px, with floors of 6 pt and 8 px.
    if (small.pointSizeF() > 0)
        small.setPointSizeF(std::max(6.0, small.pointSizeF() * 0.88));
    else if (small.pixelSize() > 0)
        small.setPixelSize(std::max(8, small.pixelSize() * 7 / 8));
    return small;
}

void ResponsePlot::labelsChanged()
{
    // Drops the cached margins; margins() measures them again on next use. Any change to ticks,
    // titles or font has to come through here, or the margins stay stale.
    margins_.reset();
    updateGeometry();
    update();
}

ResponsePlot::Margins ResponsePlot::margins() const
{
    if (!margins_)
        margins_ = measureMargins();
    return *margins_;
}

ResponsePlot::Margins ResponsePlot::measureMargins() const
{
    const QFontMetrics metrics(labelFont());
    const int halfText = (metrics.height() + 1) / 2;
    int widestY = 0;
    for (const AxisTick& tick : yTicks_)
        widestY = std::max(widestY, metrics.horizontalAdvance(tick.text));
    int widestX = 0;
    for (const AxisTick& tick : xTicks_)
        widestX = std::max(widestX, metrics.horizontalAdvance(tick.text));

    // One pixel of every side is the axis or frame line around the area.
    Margins m;
    // One pixel for the axis line, the tick, a gap, the widest y label and a gap: a 30-pixel label
    // gives 41.
    m.left = 1 + kTickLength + kLabelGap + widestY + kLabelGap;
    // Room for the y title, or else half a label height, so the label of a tick at the top edge is
    // not cut.
    m.top = 1 + (yTitle_.isEmpty() ? halfText + 2 : metrics.height() + kLabelGap);
    // x labels are centred on their ticks, so the last one can reach half its width past the area.
    m.right = 1 + std::max(kLabelGap, widestX / 2 + 1);
    // Axis line, tick, one pixel, a label line, one pixel, then the x title line when there is
    // one.
    m.bottom =
        1 + kTickLength + 1 + metrics.height() + 1 + (xTitle_.isEmpty() ? 0 : metrics.height() + 1);
    return m;
}

QRect ResponsePlot::plotRect() const
{
    const Margins m = margins();
    // At least 2 pixels, so the divisions by width - 1 and height - 1 in the pixel conversions
    // never divide by zero.
    return {m.left, m.top, std::max(2, width() - m.left - m.right),
            std::max(2, height() - m.top - m.bottom)};
}

QSize ResponsePlot::sizeHint() const
{
    const Margins m = margins();
    return {areaSize_.width() + m.left + m.right, areaSize_.height() + m.top + m.bottom};
}

QSize ResponsePlot::minimumSizeHint() const
{
    const Margins m = margins();
    // The plot area is capped at 120 by 60 here, but the margins are always kept in full.
    return {std::min(areaSize_.width(), 120) + m.left + m.right,
            std::min(areaSize_.height(), 60) + m.top + m.bottom};
}

double ResponsePlot::xToPixel(double x) const
{
    return XToPixel(x_, x, plotRect().width());
}

double ResponsePlot::pixelToX(double pixel) const
{
    // Pixel 0 is the minimum and pixel width - 1 the maximum: with 401 columns, pixel 200 is
    // fraction 0.5.
    return x_.valueAt(pixel / (plotRect().width() - 1));
}

double ResponsePlot::yToPixel(double y) const
{
    return YToPixel(y_, y, plotRect().height());
}

double ResponsePlot::pixelToY(double pixel) const
{
    // Pixel rows run downwards, so row 0 is the top of the axis.
    return y_.valueAt(1.0 - pixel / (plotRect().height() - 1));
}

double ResponsePlot::XToPixel(const PlotAxis& axis, double x, int columns)
{
    // Static, so painting can map onto the area it was given; fraction 0.25 over 401 columns gives
    // pixel 100.
    return axis.fractionOf(x) * (columns - 1);
}

double ResponsePlot::YToPixel(const PlotAxis& axis, double y, int rows)
{
    return (1.0 - axis.fractionOf(y)) * (rows - 1);
}

int ResponsePlot::addTrace(const QColor& color, int width)
{
    Trace trace;
    // An invalid colour takes the palette colour for the new trace's index, so unset colours cycle
    // by position.
    trace.color = color.isValid() ? color : DefaultTraceColor(traceCount());
    trace.width = std::clamp(width, 1, kMaxTraceWidth);
    traces_.append(trace);
    // The handle is the position in traces_; removeAllTraces() makes every earlier handle
    // unusable.
    return traceCount() - 1;
}

void ResponsePlot::removeAllTraces()
{
    traces_.clear();
    update();
}

bool ResponsePlot::isTrace(int trace) const
{
    return trace >= 0 && trace < traceCount();
}

void ResponsePlot::clearTrace(int trace)
{
    // Every per-trace setter ignores an index that is not a trace.
    if (!isTrace(trace))
        return;
    traces_[trace].points.clear();
    update();
}

void ResponsePlot::setTracePoints(int trace, const QList<QPointF>& points)
{
    if (!isTrace(trace))
        return;
    traces_[trace].points = points;
    update();
}

void ResponsePlot::addTracePoint(int trace, const QPointF& point)
{
    if (!isTrace(trace))
        return;
    traces_[trace].points.append(point);
    update();
}

void ResponsePlot::setTraceColor(int trace, const QColor& color)
{
    if (!isTrace(trace) || !color.isValid())
        return;
    traces_[trace].color = color;
    update();
}

void ResponsePlot::setTraceWidth(int trace, int width)
{
    if (!isTrace(trace))
        return;
    traces_[trace].width = std::clamp(width, 1, kMaxTraceWidth);
    update();
}

void ResponsePlot::setTraceClosed(int trace, bool closed)
{
    if (!isTrace(trace))
        return;
    traces_[trace].closed = closed;
    update();
}

QList<QPointF> ResponsePlot::tracePoints(int trace) const
{
    return isTrace(trace) ? traces_.at(trace).points : QList<QPointF>();
}

QColor ResponsePlot::traceColor(int trace) const
{
    return isTrace(trace) ? traces_.at(trace).color : QColor();
}

int ResponsePlot::traceWidth(int trace) const
{
    return isTrace(trace) ? traces_.at(trace).width : 0;
}

QColor ResponsePlot::DefaultTraceColor(int index)
{
    static const QColor colors[] = {
        {255, 0, 0},     {30, 144, 255}, {255, 255, 0}, {0, 255, 0},
        {255, 128, 255}, {255, 165, 0},  {0, 255, 255}, {255, 255, 255},
    };
    constexpr int count = static_cast<int>(std::size(colors));
    // Folds negative indices into the table: -1 gives ((-1 % 8) + 8) % 8 = 7.
    return colors[((index % count) + count) % count];
}

void ResponsePlot::setCursorShape(Qt::CursorShape shape)
{
    // Sets the cursor only when the shape changes.
    if (cursor().shape() != shape)
        setCursor(shape);
}

QPointF ResponsePlot::pixelAt(const QPointF& widgetPosition) const
{
    // Relative to the plot area's top left, so a point in the margins gives negative pixels or
    // values outside the axes.
    return widgetPosition - QPointF(plotRect().topLeft());
}

QPointF ResponsePlot::valueAt(const QPointF& pixel) const
{
    return {pixelToX(pixel.x()), pixelToY(pixel.y())};
}

void ResponsePlot::mousePressEvent(QMouseEvent* event)
{
    const QPointF pixel = pixelAt(event->position());
    // Press and release report the button that changed; a move reports every button held.
    emit plotPressed(pixel, valueAt(pixel), event->button());
}

void ResponsePlot::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF pixel = pixelAt(event->position());
    emit plotMoved(pixel, valueAt(pixel), event->buttons());
}

void ResponsePlot::mouseReleaseEvent(QMouseEvent* event)
{
    const QPointF pixel = pixelAt(event->position());
    emit plotReleased(pixel, valueAt(pixel), event->button());
}

void ResponsePlot::changeEvent(QEvent* event)
{
    // A font change alters the label size and therefore the margins.
    if (event->type() == QEvent::FontChange)
        labelsChanged();
    QWidget::changeEvent(event);
}

void ResponsePlot::drawGrid(QPainter& painter, const QRect& area) const
{
    const QFontMetrics metrics(labelFont());
    // The axis and frame lines run through the one-pixel ring just outside the area that the
    // margins reserve.
    const double left = area.left() - 0.5; // the axis lines run just outside
    const double bottom = area.bottom() + 1.5;
    const double right = area.right() + 1.5;
    const double top = area.top() - 0.5;

    // Dotted grid lines on pixel centres, so they stay one pixel sharp.
    QPen gridPen(kGridColor, 1.0, Qt::CustomDashLine);
    gridPen.setDashPattern({1.0, 2.0});
    painter.setFont(labelFont());
    for (const AxisTick& tick : yTicks_) {
        if (!InRange(tick.value, y_))
            continue;
        // Rounding to a whole row and adding 0.5 puts the line on a pixel centre; antialiasing is
        // not yet on.
        const double y = area.top() + std::round(YToPixel(y_, tick.value, area.height())) + 0.5;
        // A tick on an axis that is not valid maps to NaN and is skipped.
        if (!std::isfinite(y))
            continue;
        painter.setPen(gridPen);
        painter.drawLine(QPointF(area.left(), y), QPointF(area.right() + 1, y));
        painter.setPen(kAxis);
        painter.drawLine(QPointF(left - kTickLength, y), QPointF(left, y));
        // The label box ends a gap left of the tick and is right-aligned against it.
        const QRectF textBox(0, y - metrics.height() / 2.0, left - kTickLength - kLabelGap + 0.5,
                             metrics.height());
        painter.drawText(textBox, Qt::AlignRight | Qt::AlignVCenter, tick.text);
    }
    for (const AxisTick& tick : xTicks_) {
        if (!InRange(tick.value, x_))
            continue;
        const double x = area.left() + std::round(XToPixel(x_, tick.value, area.width())) + 0.5;
        if (!std::isfinite(x))
            continue;
        painter.setPen(gridPen);
        painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom() + 1));
        painter.setPen(kAxis);
        painter.drawLine(QPointF(x, bottom), QPointF(x, bottom + kTickLength));
        // Centred under the tick, but kept inside the widget.
        const double textWidth = metrics.horizontalAdvance(tick.text);
        // Keeps a wide label at either end of the axis from being cut by the widget edge.
        const double textLeft = std::clamp(x - textWidth / 2, 0.0, width() - textWidth);
        const QRectF textBox(textLeft, bottom + kTickLength + 1, textWidth + 1, metrics.height());
        painter.drawText(textBox, Qt::AlignLeft | Qt::AlignTop, tick.text);
    }

    // A dim frame, then the two white axis lines over it.
    painter.setPen(kFrameColor);
    // The dim frame goes first, so the white axis lines overdraw it at the shared corners.
    painter.drawLine(QPointF(left, top), QPointF(right, top));
    painter.drawLine(QPointF(right, top), QPointF(right, bottom));
    painter.setPen(kAxis);
    painter.drawLine(QPointF(left, top), QPointF(left, bottom));
    painter.drawLine(QPointF(left, bottom), QPointF(right, bottom));

    // The y title sits in the top margin, at the left.
    if (!yTitle_.isEmpty())
        painter.drawText(QRectF(kLabelGap, 1, width(), metrics.height()),
                         Qt::AlignLeft | Qt::AlignTop, yTitle_);
    // The x title sits on the last text line of the bottom margin, centred under the area.
    if (!xTitle_.isEmpty())
        painter.drawText(
            QRectF(area.left(), height() - metrics.height() - 1, area.width(), metrics.height()),
            Qt::AlignHCenter | Qt::AlignTop, xTitle_);
}

void ResponsePlot::drawTrace(QPainter& painter, const QRect& area, const Trace& trace) const
{
    if (trace.points.isEmpty())
        return;
    QPolygonF pixels;
    // One extra slot for the point that closes the trace.
    pixels.reserve(trace.points.size() + 1);
    // The half-pixel offset puts trace points on pixel centres, like the grid lines.
    const QPointF origin = QPointF(area.topLeft()) + QPointF(0.5, 0.5);
    for (const QPointF& point : trace.points)
        pixels.append(origin + QPointF(XToPixel(x_, point.x(), area.width()),
                                       YToPixel(y_, point.y(), area.height())));
    // A closed trace needs at least three points; the first point is repeated to draw the closing
    // line.
    if (trace.closed && pixels.size() > 2)
        pixels.append(pixels.constFirst());

    // Cut the line to a little more than the area first, so that far-away
    // points never reach the rasteriser; the clip rectangle trims the rest.
    const double reach = trace.width + 2.0;
    const QRectF window = QRectF(area).adjusted(-reach, -reach, reach, reach);
    QPen pen(trace.color, trace.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    for (const QPolygonF& run : ClipPolyline(pixels, window)) {
        // A one-point run is drawn as a dot as wide as the pen.
        if (run.size() == 1)
            painter.drawPoint(run.constFirst());
        else
            painter.drawPolyline(run);
    }
}

void ResponsePlot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Every pixel is painted here, which WA_OpaquePaintEvent needs.
    painter.fillRect(rect(), kBackground);
    const QRect area = plotRect();
    drawGrid(painter, area);

    // Antialiasing and clipping are switched on only after the grid, so grid lines stay sharp and
    // labels in the margins are not clipped away.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(area);
    for (const Trace& trace : traces_)
        drawTrace(painter, area, trace);
}

} // namespace sorvane
