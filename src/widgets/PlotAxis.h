// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <QString>

namespace sorvane
{

// One axis of a plot: a value range that is spread linearly or
// logarithmically over the axis. Positions along the axis are fractions,
// 0 at the minimum and 1 at the maximum.
class PlotAxis
{
public:
    PlotAxis() = default;
    PlotAxis(double minimum, double maximum, bool logarithmic);

    double minimum() const { return min_; }
    double maximum() const { return max_; }
    bool isLogarithmic() const { return log_; }

    // Finite, minimum below maximum and, on a logarithmic axis, above zero.
    bool isValid() const;

    // Fraction of the axis where value lies (below 0 or above 1 outside the
    // range). NaN when the axis is not valid or the value cannot be placed
    // (not finite, or not above zero on a logarithmic axis).
    double fractionOf(double value) const;

    // The value at a fraction of the axis; NaN when it cannot be computed.
    double valueAt(double fraction) const;

private:
    double min_ = 0.0;
    double max_ = 1.0;
    bool log_ = false;
};

// A labelled position on an axis: a grid line and its text.
struct AxisTick {
    double value = 0.0;
    QString text;
};

// Ticks at 1, 2 and 5 times the powers of ten from lo to hi, named as an
// audio frequency axis is: "20", "50", "100", "1K", "2K", "10K", "20K".
QList<AxisTick> FrequencyTicks(double lo, double hi);

// Ticks every step from lo to hi (the multiples of step), each named by its
// value followed by suffix, with a "+" before positive values when
// plusSign is set ("+15dB", "0dB", "-3dB"). Empty when step is not
// positive or would give more than 1000 ticks.
QList<AxisTick> LinearTicks(double lo, double hi, double step, const QString& suffix,
                            bool plusSign);

// Cuts a line through the given points to the parts inside area. Points that
// are not finite break the line. Each returned polygon is one visible run;
// a lone finite point inside the area comes back as a polygon of one point.
QList<QPolygonF> ClipPolyline(const QPolygonF& points, const QRectF& area);

} // namespace sorvane
