// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/PlotAxis.h"

#include "widgets/ValueLimits.h"

#include <cmath>
#include <limits>

namespace sorvane
{

namespace
{
// Returned where a value cannot be placed; every comparison with NaN is false.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool IsFinitePoint(const QPointF& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// QPointF's own comparison is fuzzy; clipping needs to know whether a point
// was moved at all.
bool SamePoint(const QPointF& a, const QPointF& b)
{
    return a.x() == b.x() && a.y() == b.y();
}

// Liang-Barsky: shortens the segment a-b to its part inside area. Returns
// false when nothing of it lies inside. Works on half differences so that
// points near the ends of the double range cannot overflow.
bool ClipSegment(QPointF& a, QPointF& b, const QRectF& area)
{
    // Halving before subtracting keeps b.x = 1e308 and a.x = -1e308 from overflowing to infinity.
    const double halfDx = b.x() / 2 - a.x() / 2;
    const double halfDy = b.y() / 2 - a.y() / 2;
    double t0 = 0.0;
    double t1 = 1.0;
    // The four rows test the left, right, top and bottom edges; p and q are both halved, so the
    // ratio t = q / p is unchanged.
    const double p[4] = {-halfDx, halfDx, -halfDy, halfDy};
    const double q[4] = {(a.x() - area.left()) / 2, (area.right() - a.x()) / 2,
                         (a.y() - area.top()) / 2, (area.bottom() - a.y()) / 2};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this edge: it is wholly outside when the start is beyond
        // the edge, and otherwise this edge cuts nothing.
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        // Where p is negative the line enters through this edge, so t raises t0; where it is
        // positive the line leaves, so t lowers t1. Once t0 passes t1, no part lies inside.
        if (p[i] < 0.0) {
            if (t > t1)
                return false;
            if (t > t0)
                t0 = t;
        } else {
            if (t < t0)
                return false;
            if (t < t1)
                t1 = t;
        }
    }
    const QPointF start = a;
    auto at = [&](double t) {
        // Adding t * half twice instead of doubling the half difference avoids overflow. For a =
        // (0, 0), b = (10, 0) and an area from x 2 to 8: t0 = -1 / -5 = 0.2 and t1 = 4 / 5 = 0.8,
        // giving the points 2 and 8.
        return QPointF(start.x() + t * halfDx + t * halfDx, start.y() + t * halfDy + t * halfDy);
    };
    // Keep the original end points exactly where they are not cut.
    if (t0 > 0.0)
        a = at(t0);
    if (t1 < 1.0)
        b = at(t1);
    // A cut computed far out can still come out infinite; such a segment counts as not visible.
    return IsFinitePoint(a) && IsFinitePoint(b);
}
} // namespace

PlotAxis::PlotAxis(double minimum, double maximum, bool logarithmic)
    : min_(minimum), max_(maximum), log_(logarithmic)
{
}

bool PlotAxis::isValid() const
{
    // A logarithmic axis needs a positive minimum, because the mapping divides by it inside a
    // logarithm.
    return IsUsableRange(min_, max_) && (!log_ || min_ > 0.0);
}

double PlotAxis::fractionOf(double value) const
{
    if (!isValid() || !std::isfinite(value))
        return kNaN;
    if (!log_)
        return (value - min_) / (max_ - min_);
    if (value <= 0.0)
        return kNaN;
    // On a 20..20000 axis, value 200 gives log(10) / log(1000), which is one third.
    return std::log(value / min_) / std::log(max_ / min_);
}

double PlotAxis::valueAt(double fraction) const
{
    if (!isValid() || !std::isfinite(fraction))
        return kNaN;
    const double value =
        log_ ? min_ * std::pow(max_ / min_, fraction) : min_ + fraction * (max_ - min_);
    // pow() or a large fraction can overflow to infinity, and that is reported as NaN.
    return std::isfinite(value) ? value : kNaN;
}

QList<AxisTick> FrequencyTicks(double lo, double hi)
{
    QList<AxisTick> ticks;
    if (!IsUsableRange(lo, hi) || lo <= 0.0)
        return ticks;
    const double tolerance = 1e-9;
    // Starts at the power of ten at or below lo: for lo = 20 the loop starts at 10, skips 10, and
    // keeps 20 and 50.
    for (double decade = std::pow(10.0, std::floor(std::log10(lo))); decade <= hi; decade *= 10.0) {
        for (const double factor : {1.0, 2.0, 5.0}) {
            const double value = factor * decade;
            // The relative tolerance lets a value a rounding error beyond lo or hi still count as
            // an end tick.
            if (value < lo * (1 - tolerance) || value > hi * (1 + tolerance))
                continue;
            // From 1000 up the value is shown in thousands: 2000 becomes "2K" and 20000 becomes
            // "20K".
            const QString text = value >= 1000.0
                                     ? QString::number(value / 1000.0) + QLatin1Char('K')
                                     : QString::number(value);
            ticks.append({value, text});
        }
        // Each decade adds at most three ticks, so this stops a huge range after about a hundred
        // decades.
        if (ticks.size() > 300)
            break;
    }
    return ticks;
}

QList<AxisTick> LinearTicks(double lo, double hi, double step, const QString& suffix, bool plusSign)
{
    QList<AxisTick> ticks;
    if (!IsUsableRange(lo, hi) || !std::isfinite(step) || step <= 0.0 || (hi - lo) / step > 1000)
        return ticks;
    const double tolerance = step * 1e-9;
    // Indices of the first and last multiples inside the range: lo = -12.2, hi = 12 and step 3
    // give -4 and 4, so ticks from -12 to 12.
    const double first = std::ceil((lo - tolerance) / step);
    const double last = std::floor((hi + tolerance) / step);
    for (double k = first; k <= last && ticks.size() <= 1000; k += 1.0) {
        double value = k * step;
        // ceil() of a small negative number is -0.0, which would print as "-0"; anything this
        // close to zero is shown as plain 0.
        if (std::fabs(value) < tolerance)
            value = 0.0;
        QString text = QString::number(value);
        // Only strictly positive values get the sign, so zero stays "0".
        if (plusSign && value > 0.0)
            text.prepend(QLatin1Char('+'));
        ticks.append({value, text + suffix});
    }
    return ticks;
}

QList<QPolygonF> ClipPolyline(const QPolygonF& points, const QRectF& area)
{
    QList<QPolygonF> runs;
    QPolygonF run;
    auto finishRun = [&] {
        if (!run.isEmpty())
            runs.append(run);
        run.clear();
    };

    // Normalizing lets an area with a negative width or height clip the same way.
    const QRectF box = area.normalized();
    const qsizetype count = points.size();
    for (qsizetype i = 0; i < count; ++i) {
        const QPointF& point = points.at(i);
        // A non-finite point ends the current run, so the line shows a gap there.
        if (!IsFinitePoint(point)) {
            finishRun();
            continue;
        }
        const bool hasNext = i + 1 < count && IsFinitePoint(points.at(i + 1));
        const bool hasPrevious = i > 0 && IsFinitePoint(points.at(i - 1));
        // The last finite point of a stretch has no segment of its own: it was already added as
        // the end of the previous segment, unless it stands alone.
        if (!hasNext) {
            // A point that stands alone is kept when it is visible.
            if (!hasPrevious && box.contains(point))
                run.append(point);
            finishRun();
            continue;
        }
        QPointF a = point;
        QPointF b = points.at(i + 1);
        // Each segment is clipped on its own, and runs are pieced together from the clipped ends.
        if (!ClipSegment(a, b, box)) {
            finishRun();
            continue;
        }
        // The run continues only when this segment starts exactly where the last one ended; a
        // clipped start means the line came back in from outside, so a new run begins.
        if (run.isEmpty() || !SamePoint(run.constLast(), a)) {
            finishRun();
            run.append(a);
        }
        run.append(b);
        // The end was cut, so the next visible segment must start a new run.
        if (!SamePoint(b, points.at(i + 1)))
            finishRun(); // the line leaves the area here
    }
    finishRun();
    return runs;
}

} // namespace sorvane
