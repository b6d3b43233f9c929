// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/ResponsePlot.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <limits>

using namespace sorvane;

namespace
{
// Non-finite constants for the mapping, range and painting checks.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The equaliser plot: 20 Hz .. 20 920 Hz across, -15 .. +15 dB upwards.
void MakeEqualiserPlot(ResponsePlot& plot)
{
    // The x range 20..20920 Hz spans a ratio of 1046, about three decades.
    plot.setXRange(20, 20920);
    plot.setYRange(-15, 15);
    plot.setXTicks(FrequencyTicks(20, 20920));
    plot.setYTicks(LinearTicks(-15, 15, 3, QStringLiteral("dB"), true));
    // Resizing to the hint gives the plot area its preferred size, 360 by 150 pixels, which the
    // expected pixels below rely on.
    plot.resize(plot.sizeHint());
}

bool Near(double a, double b)
{
    // The tolerance is relative to b, but with a scale of at least 1.0, so values near zero are
    // compared with an absolute tolerance of 1e-9.
    return std::fabs(a - b) < 1e-9 * std::max(1.0, std::fabs(b));
}
} // namespace

class TestResponsePlot : public QObject
{
    Q_OBJECT
private slots:
    void preferredPlotArea();
    void mapping_data();
    void mapping();
    void unmappableValues();
    void rangesAreCheckedAndKept();
    void traces();
    void mouseReportsPlotCoordinates();
    void cursorShape();
    void linesAreCutAtTheArea();
    void paintingOddTraces();
};

void TestResponsePlot::preferredPlotArea()
{
    ResponsePlot plot;
    MakeEqualiserPlot(plot);
    // The preferred plot area is 360 by 150 pixels and lies wholly inside the widget.
    QCOMPARE(plot.plotRect().size(), QSize(360, 150));
    QVERIFY(QRect(QPoint(0, 0), plot.size()).contains(plot.plotRect()));

    plot.resize(plot.width() + 40, plot.height() + 10); // a larger widget widens the area
    // The margins stay fixed, so the extra 40 by 10 pixels all go to the plot area: 400 by 160.
    QCOMPARE(plot.plotRect().size(), QSize(400, 160));
    plot.setPlotAreaSize(QSize(200, 100));
    plot.resize(plot.sizeHint());
    // setPlotAreaSize changes the preferred area, and resizing to the new hint makes it the actual
    // area.
    QCOMPARE(plot.plotRect().size(), QSize(200, 100));
}

void TestResponsePlot::mapping_data()
{
    QTest::addColumn<bool>("linearX");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("xPixel");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("yPixel");

    // Log axis: pixel 0 at 20 Hz, the last column (359) at 20 920 Hz.
    const double decade = 359 / std::log10(20920.0 / 20.0);
    // Pixel columns run from 0 to 359, so 359 steps span log10(1046) decades. Rows run from 149 at
    // -15 dB up to 0 at +15 dB.
    QTest::newRow("lower left") << false << 20.0 << 0.0 << -15.0 << 149.0;
    QTest::newRow("upper right") << false << 20920.0 << 359.0 << 15.0 << 0.0;
    // 200 Hz is one decade above 20 Hz. 0 dB lies halfway up the 149-row span: 149 / 2 = 74.5.
    QTest::newRow("one decade up, 0 dB") << false << 200.0 << decade << 0.0 << 74.5;
    // 1000 Hz is log10(50) decades above 20 Hz. +12 dB lies 3 of 30 dB below the top: 3 / 30 * 149
    // = 14.9.
    QTest::newRow("+12 dB") << false << 1000.0 << decade * std::log10(50.0) << 12.0 << 14.9;
    // Values outside the ranges are extrapolated, not clamped. 10 Hz is an octave left of 20 Hz,
    // and 30 dB is 15 dB above the top, which gives -74.5.
    QTest::newRow("outside the ranges")
        << false << 10.0 << -decade * std::log10(2.0) << 30.0 << -74.5;
    // The limiter's transfer plot: -70 .. +10 both ways, linear.
    QTest::newRow("linear lower left") << true << -70.0 << 0.0 << -70.0 << 149.0;
    // -30 is halfway from -70 to 10, so x is 359 / 2 = 179.5 and y is 74.5.
    QTest::newRow("linear middle") << true << -30.0 << 179.5 << -30.0 << 74.5;
    QTest::newRow("linear upper right") << true << 10.0 << 359.0 << 10.0 << 0.0;
}

void TestResponsePlot::mapping()
{
    QFETCH(bool, linearX);
    QFETCH(double, x);
    QFETCH(double, xPixel);
    QFETCH(double, y);
    QFETCH(double, yPixel);
    ResponsePlot plot;
    MakeEqualiserPlot(plot);
    if (linearX) {
        plot.setLinearX(true);
        plot.setXRange(-70, 10);
        plot.setYRange(-70, 10);
    }
    QVERIFY2(Near(plot.xToPixel(x), xPixel), qPrintable(QString::number(plot.xToPixel(x))));
    QVERIFY2(Near(plot.yToPixel(y), yPixel), qPrintable(QString::number(plot.yToPixel(y))));
    // Mapping the expected pixels back must return the original values.
    QVERIFY(Near(plot.pixelToX(xPixel), x));
    QVERIFY(Near(plot.pixelToY(yPixel), y));
}

void TestResponsePlot::unmappableValues()
{
    ResponsePlot plot;
    MakeEqualiserPlot(plot);
    // A log axis has no place for zero or negative values, so they map to NaN rather than to a
    // clamped pixel.
    QVERIFY(std::isnan(plot.xToPixel(0))); // no zero on a log axis
    QVERIFY(std::isnan(plot.xToPixel(-5)));
    QVERIFY(std::isnan(plot.xToPixel(kNaN)));
    QVERIFY(std::isnan(plot.yToPixel(kInf)));
    QVERIFY(std::isnan(plot.pixelToX(kNaN)));
    // Pixel 1e9 would lie millions of decades above 20 Hz, far past the largest double, and is
    // expected to give NaN.
    QVERIFY(std::isnan(plot.pixelToX(1e9))); // far beyond any frequency
}

void TestResponsePlot::rangesAreCheckedAndKept()
{
    ResponsePlot plot;
    MakeEqualiserPlot(plot);
    for (const auto& bad : {std::pair(100.0, 10.0), std::pair(5.0, 5.0), std::pair(kNaN, 10.0),
                            std::pair(1.0, kInf)}) {
        plot.setXRange(bad.first, bad.second);
        plot.setYRange(bad.first, bad.second);
    }
    QCOMPARE(plot.xAxis().minimum(), 20.0);
    QCOMPARE(plot.xAxis().maximum(), 20920.0);
    QCOMPARE(plot.yAxis().minimum(), -15.0);

    // Either order works for the limiter plot: the range is kept and becomes
    // usable once the axis is linear.
    plot.setXRange(-70, 10);
    // -70..10 is kept as the x range even though a log axis cannot use it, so the axis reports
    // itself invalid.
    QVERIFY(!plot.xAxis().isValid());
    plot.setLinearX(true);
    QVERIFY(plot.isLinearX());
    // Switching to linear makes the kept range usable without setting it again.
    QVERIFY(plot.xAxis().isValid());
    QCOMPARE(plot.xAxis().minimum(), -70.0);
    plot.setLinearX(false);
    plot.setXRange(10, 20210);
    QVERIFY(!plot.isLinearX());
    // Back on a log axis, a positive range is accepted again.
    QCOMPARE(plot.xAxis().maximum(), 20210.0);
}

void TestResponsePlot::traces()
{
    ResponsePlot plot;
    // addTrace returns each new trace's index, counting from 0 in order of adding.
    QCOMPARE(plot.addTrace(QColor(0, 255, 255), 2), 0);
    QCOMPARE(plot.addTrace(), 1);
    // An invalid colour gives the trace the default colour for its index, as an addTrace() without
    // arguments does.
    QCOMPARE(plot.addTrace(QColor(), 3), 2);
    QCOMPARE(plot.traceCount(), 3);
    QCOMPARE(plot.traceColor(0), QColor(0, 255, 255));
    QCOMPARE(plot.traceColor(1), ResponsePlot::DefaultTraceColor(1));
    QCOMPARE(plot.traceColor(2), ResponsePlot::DefaultTraceColor(2));
    QCOMPARE(plot.traceWidth(2), 3);

    plot.setTracePoints(0, {{20, 0}, {1000, 3}});
    plot.addTracePoint(0, {20000, -3});
    // addTracePoint appends after the points already set.
    QCOMPARE(plot.tracePoints(0), QList<QPointF>({{20, 0}, {1000, 3}, {20000, -3}}));
    plot.clearTrace(0);
    QVERIFY(plot.tracePoints(0).isEmpty());

    plot.setTraceColor(1, QColor(255, 0, 255));
    plot.setTraceColor(1, QColor()); // invalid: ignored
    QCOMPARE(plot.traceColor(1), QColor(255, 0, 255));
    plot.setTraceWidth(1, 0);
    // Widths are clamped to 1..20, so 0 becomes 1 and 1000 becomes 20.
    QCOMPARE(plot.traceWidth(1), 1);
    plot.setTraceWidth(1, 1000);
    QCOMPARE(plot.traceWidth(1), 20);

    // Indices that name no trace change nothing.
    for (const int bad : {-1, 3, std::numeric_limits<int>::max()}) {
        // -1, one past the last trace and INT_MAX name no trace. Setters ignore them, and getters
        // return an empty list and an invalid colour.
        plot.clearTrace(bad);
        plot.setTracePoints(bad, {{1, 1}});
        plot.addTracePoint(bad, {1, 1});
        plot.setTraceColor(bad, Qt::red);
        plot.setTraceWidth(bad, 5);
        plot.setTraceClosed(bad, true);
        QVERIFY(plot.tracePoints(bad).isEmpty());
        QVERIFY(!plot.traceColor(bad).isValid());
    }
    QCOMPARE(plot.traceCount(), 3);
    plot.removeAllTraces();
    QCOMPARE(plot.traceCount(), 0);
}

void TestResponsePlot::mouseReportsPlotCoordinates()
{
    ResponsePlot plot;
    MakeEqualiserPlot(plot);
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    QSignalSpy pressed(&plot, &ResponsePlot::plotPressed);
    QSignalSpy moved(&plot, &ResponsePlot::plotMoved);
    QSignalSpy released(&plot, &ResponsePlot::plotReleased);

    // Signal positions are relative to the plot area's top-left corner, not to the widget.
    const QPoint origin = plot.plotRect().topLeft();
    QTest::mousePress(&plot, Qt::LeftButton, {}, origin + QPoint(100, 20));
    // y = 160 lies below the 150 rows of the plot area.
    QTest::mouseMove(&plot, origin + QPoint(150, 160)); // dragged below the area
    QTest::mouseRelease(&plot, Qt::LeftButton, {}, origin + QPoint(150, 160));

    QCOMPARE(pressed.count(), 1);
    // The first signal argument is the position in plot-area pixels, the second the value in axis
    // units and the third the button.
    QCOMPARE(pressed.at(0).at(0).toPointF(), QPointF(100, 20));
    const QPointF value = pressed.at(0).at(1).toPointF();
    QVERIFY(Near(value.x(), plot.pixelToX(100)));
    QVERIFY(Near(value.y(), plot.pixelToY(20)));
    QCOMPARE(pressed.at(0).at(2).value<Qt::MouseButton>(), Qt::LeftButton);

    QVERIFY(!moved.isEmpty());
    QCOMPARE(moved.last().at(0).toPointF(), QPointF(150, 160));
    // Positions outside the area are still reported, extrapolated below -15 dB.
    QVERIFY(moved.last().at(1).toPointF().y() < -15); // below the range, still reported
    QCOMPARE(released.count(), 1);
    QCOMPARE(released.at(0).at(0).toPointF(), QPointF(150, 160));
}

void TestResponsePlot::cursorShape()
{
    ResponsePlot plot;
    plot.setCursorShape(Qt::PointingHandCursor);
    QCOMPARE(plot.cursor().shape(), Qt::PointingHandCursor);
    plot.setCursorShape(Qt::ArrowCursor);
    QCOMPARE(plot.cursor().shape(), Qt::ArrowCursor);
}

// A steep trace that runs far above the range lights pixels inside the plot
// area and none in the margins around it.
void TestResponsePlot::linesAreCutAtTheArea()
{
    ResponsePlot plot;
    MakeEqualiserPlot(plot);
    const QColor green(0, 255, 0);
    // The 8 px pure green pen makes the trace easy to pick out in the grab.
    const int trace = plot.addTrace(green, 8);
    // The points run from below the range to far above and below it, so the steep line segments
    // cross the plot area's edges.
    plot.setTracePoints(trace, {{20, -30}, {200, 0}, {2000, 1e6}, {20000, -1e9}});
    const QImage image = plot.grab().toImage();
    const QRect area = plot.plotRect();

    int inside = 0;
    int outside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Only strongly green pixels with little red or blue count as trace pixels.
            if (pixel.green() < 128 || pixel.red() > 100 || pixel.blue() > 100)
                continue;
            (area.contains(x, y) ? inside : outside)++;
        }
    }
    QVERIFY(inside > 100);
    // More than 100 trace pixels inside show the line was drawn; none outside show the thick pen
    // was clipped at the plot area.
    QCOMPARE(outside, 0);
}

void TestResponsePlot::paintingOddTraces()
{
    ResponsePlot plot;
    MakeEqualiserPlot(plot);
    const double big = std::numeric_limits<double>::max();
    const QList<QList<QPointF>> oddTraces = {
        {},
        {{1000, 0}},                                       // a single point
        {{0, 0}, {-5, 3}, {1000, 0}},                      // no place on a log axis
        {{kNaN, 1}, {100, kNaN}, {kInf, -kInf}, {500, 2}}, // not finite
        {{big, big}, {-big, -big}, {1e-300, 1e300}},       // the ends of the double range
        {{100, 0}, {100, 0}, {100, 0}},                    // all the same point
    };
    for (const QList<QPointF>& points : oddTraces) {
        // Width 20 is the maximum, and an invalid colour gives each trace its default colour.
        const int trace = plot.addTrace(QColor(), 20);
        plot.setTracePoints(trace, points);
        // Every second trace is closed, so the closed-path drawing also meets these odd points.
        plot.setTraceClosed(trace, plot.traceCount() % 2 == 0);
    }
    QList<QPointF> dense;
    // The frequencies run from 20 Hz (i = 0) to 20 * 1000 = 20000 Hz (i = 19999), and the sine's
    // amplitude of 40 dB swings far past the ±15 dB range.
    for (int i = 0; i < 20000; ++i)
        dense.append({20 * std::pow(1000.0, i / 19999.0), 40 * std::sin(i * 0.05)});
    plot.setTracePoints(plot.addTrace(), dense);

    // Every size is painted with both the log and the linear x axis.
    for (const bool linear : {false, true}) {
        plot.setLinearX(linear);
        for (const QSize size : {plot.sizeHint(), QSize(1, 1), QSize(10, 400), QSize(900, 12)}) {
            plot.resize(size);
            QVERIFY(!plot.grab().isNull());
        }
    }
    // No ticks and a log axis that cannot be drawn.
    plot.setXTicks({});
    // Ticks at NaN and at 1e300 must not break painting.
    plot.setYTicks({{kNaN, "nan"}, {1e300, "far"}});
    plot.setLinearX(false);
    // On the log axis this range is invalid, so painting must cope with an axis that cannot map
    // any value.
    plot.setXRange(-70, 10);
    plot.resize(plot.sizeHint());
    QVERIFY(!plot.grab().isNull());
}

QTEST_MAIN(TestResponsePlot)
#include "tst_responseplot.moc"
