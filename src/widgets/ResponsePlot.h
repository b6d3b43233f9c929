// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/PlotAxis.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QWidget>
#include <optional>

namespace sorvane
{

// A response plot: a frequency axis across (logarithmic, or linear on request)
// and a linear level axis upwards, on black, with a dotted grid at the ticks,
// white axis lines and tick texts, and any number of traces, each a line in
// its own colour and width through (x, y) points in axis values. Parts of a
// trace beyond the ranges are cut off at the edge of the plot area.
//
// Pixel positions are measured inside the plot area: (0, 0) is its top-left
// pixel, the x minimum lies on pixel column 0 and the maximum on the last
// column; the y maximum lies on row 0 and the minimum on the last row. The
// area is 360 x 150 at the preferred size; a larger widget widens it.
class ResponsePlot : public QWidget
{
    Q_OBJECT

public:
    explicit ResponsePlot(QWidget* parent = nullptr);

    // Ranges are ignored unless both ends are finite and min < max. A
    // logarithmic x axis also needs min > 0; until it has one, nothing is
    // drawn along it.
    void setXRange(double minimum, double maximum);
    void setYRange(double minimum, double maximum);
    void setLinearX(bool linear);
    bool isLinearX() const { return !x_.isLogarithmic(); }
    const PlotAxis& xAxis() const { return x_; }
    const PlotAxis& yAxis() const { return y_; }

    void setXTicks(const QList<AxisTick>& ticks);
    void setYTicks(const QList<AxisTick>& ticks);
    void setXTitle(const QString& title);
    void setYTitle(const QString& title);

    // The plot area at the preferred size (360 x 150 unless changed).
    void setPlotAreaSize(const QSize& size);
    QSize plotAreaSize() const { return areaSize_; }
    // The plot area as it is now, in widget coordinates.
    QRect plotRect() const;

    // Axis value <-> pixel inside the plot area as it is now. NaN when the
    // value or pixel cannot be mapped (not finite, not above zero on a
    // logarithmic axis, or an invalid axis).
    double xToPixel(double x) const;
    double pixelToX(double pixel) const;
    double yToPixel(double y) const;
    double pixelToY(double pixel) const;

    // Adds a trace and returns its index (0, 1, ...). An invalid colour
    // takes DefaultTraceColor(index). Width in pixels, 1..20.
    int addTrace(const QColor& color = QColor(), int width = 1);
    int traceCount() const { return static_cast<int>(traces_.size()); }
    void removeAllTraces();

    // Calls with an index that names no trace are ignored.
    void clearTrace(int trace);
    void setTracePoints(int trace, const QList<QPointF>& points);
    void addTracePoint(int trace, const QPointF& point);
    void setTraceColor(int trace, const QColor& color);
    void setTraceWidth(int trace, int width);
    // A closed trace also joins its last point to its first (a marker).
    void setTraceClosed(int trace, bool closed);

    QList<QPointF> tracePoints(int trace) const;
    QColor traceColor(int trace) const;
    int traceWidth(int trace) const;

    // The colours traces take when added without one.
    static QColor DefaultTraceColor(int index);

    // The mouse cursor over the plot, for owners that change it over their
    // markers.
    void setCursorShape(Qt::CursorShape shape);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // Mouse events in plot coordinates: the pixel inside the plot area (it
    // may lie outside the area, for example while dragging past the edge)
    // and the axis values there. Moves are reported with or without a
    // button held.
    void plotPressed(QPointF pixel, QPointF value, Qt::MouseButton button);
    void plotMoved(QPointF pixel, QPointF value, Qt::MouseButtons buttons);
    void plotReleased(QPointF pixel, QPointF value, Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Trace {
        QList<QPointF> points;
        QColor color;
        int width = 1;
        bool closed = false;
    };
    struct Margins {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };

    // The mappings for an area of the given number of pixel columns / rows;
    // painting uses them with the area measured once.
    static double XToPixel(const PlotAxis& axis, double x, int columns);
    static double YToPixel(const PlotAxis& axis, double y, int rows);
    void labelsChanged();
    QFont labelFont() const;
    Margins margins() const;
    Margins measureMargins() const;
    bool isTrace(int trace) const;
    QPointF pixelAt(const QPointF& widgetPosition) const;
    QPointF valueAt(const QPointF& pixel) const;
    void drawGrid(QPainter& painter, const QRect& area) const;
    void drawTrace(QPainter& painter, const QRect& area, const Trace& trace) const;

    PlotAxis x_ = PlotAxis(20.0, 20000.0, true);
    PlotAxis y_ = PlotAxis(-15.0, 15.0, false);
    QList<AxisTick> xTicks_;
    QList<AxisTick> yTicks_;
    QString xTitle_;
    QString yTitle_;
    QSize areaSize_ = QSize(360, 150);
    QList<Trace> traces_;
    mutable std::optional<Margins> margins_; // measured on demand, dropped when labels change
};

} // namespace sorvane
