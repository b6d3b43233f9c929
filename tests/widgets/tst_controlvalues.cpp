// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/NumericText.h"
#include "widgets/PlotAxis.h"
#include "widgets/ValueLimits.h"

#include <QTest>
#include <cmath>
#include <limits>

using namespace sorvane;

namespace
{
// NaN and infinity stand for values that are not finite numbers; rows use them to check that each
// function refuses or tolerates them.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Keeps only the label of each tick, in order, so tick lists can be compared as text.
QStringList Texts(const QList<AxisTick>& ticks)
{
    QStringList texts;
    for (const AxisTick& tick : ticks)
        texts << tick.text;
    return texts;
}
} // namespace

// Lets std::optional<double> be a QTest data column; an empty optional means no value is expected.
Q_DECLARE_METATYPE(std::optional<double>)

class TestControlValues : public QObject
{
    Q_OBJECT
private slots:
    void limitedValue_data();
    void limitedValue();
    void roundToDecimals_data();
    void roundToDecimals();
    void niceStep_data();
    void niceStep();
    void formatNumber_data();
    void formatNumber();
    void parseNumber_data();
    void parseNumber();
    void couldBecomeNumber_data();
    void couldBecomeNumber();
    void axisFractions_data();
    void axisFractions();
    void axisTicks();
    void clipPolyline_data();
    void clipPolyline();
    void clipPolylineSurvivesExtremeValues();
};

// LimitedValue is checked against 0..140: finite values are clamped into the range, and NaN or
// either infinity gives an empty result.
void TestControlValues::limitedValue_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<std::optional<double>>("expected");
    QTest::newRow("inside") << 56.0 << std::optional<double>(56.0);
    QTest::newRow("below") << -10.0 << std::optional<double>(0.0);
    QTest::newRow("above") << 200.0 << std::optional<double>(140.0);
    // Even the most negative finite double is clamped to 0, not refused.
    QTest::newRow("lowest") << -std::numeric_limits<double>::max() << std::optional<double>(0.0);
    QTest::newRow("NaN ignored") << kNaN << std::optional<double>();
    QTest::newRow("+inf ignored") << kInf << std::optional<double>();
    QTest::newRow("-inf ignored") << -kInf << std::optional<double>();
}

void TestControlValues::limitedValue()
{
    QFETCH(double, value);
    QFETCH(std::optional<double>, expected);
    QCOMPARE(LimitedValue(value, 0.0, 140.0), expected);
}

void TestControlValues::roundToDecimals_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("expected");
    QTest::newRow("one decimal") << -12.54 << 1 << -12.5;
    // -12.25 at one decimal goes to -12.3: halves round away from zero.
    QTest::newRow("half away from zero") << -12.25 << 1 << -12.3;
    QTest::newRow("two decimals") << 7.0833 << 2 << 7.08;
    QTest::newRow("whole") << 99.5 << 0 << 100.0;
    // -0.04 rounds to zero, and the result must carry no minus sign.
    QTest::newRow("no negative zero") << -0.04 << 1 << 0.0;
    // Decimals below 0 count as 0, so 2.6 becomes 3.
    QTest::newRow("negative decimals act as 0") << 2.6 << -3 << 3.0;
    QTest::newRow("huge value kept") << 1e300 << 2 << 1e300;
}

void TestControlValues::roundToDecimals()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(double, expected);
    const double rounded = RoundToDecimals(value, decimals);
    QCOMPARE(rounded, expected);
    // A zero result must not be negative zero, which the equality check alone cannot tell apart
    // because -0.0 equals 0.0 as a number.
    QVERIFY(!std::signbit(rounded) || rounded != 0.0);
}

// Each row divides span by intervals and expects the step rounded up to a value like those shown:
// 140/7 is exactly 20, 80/7 ≈ 11.4 becomes 20, 300/7 ≈ 42.9 becomes 50, 1/5 stays 0.2, 100/10
// stays 10. A zero or NaN span and zero intervals give 0.
void TestControlValues::niceStep_data()
{
    QTest::addColumn<double>("span");
    QTest::addColumn<int>("intervals");
    QTest::addColumn<double>("expected");
    QTest::newRow("thermometer 0..140") << 140.0 << 7 << 20.0;
    QTest::newRow("rounds up to 20") << 80.0 << 7 << 20.0;
    QTest::newRow("rounds up to 50") << 300.0 << 7 << 50.0;
    QTest::newRow("small span") << 1.0 << 5 << 0.2;
    QTest::newRow("exact power of ten") << 100.0 << 10 << 10.0;
    QTest::newRow("empty span") << 0.0 << 7 << 0.0;
    QTest::newRow("NaN span") << kNaN << 7 << 0.0;
    QTest::newRow("no intervals") << 10.0 << 0 << 0.0;
}

void TestControlValues::niceStep()
{
    QFETCH(double, span);
    QFETCH(int, intervals);
    QFETCH(double, expected);
    QCOMPARE(NiceStep(span, intervals), expected);
}

void TestControlValues::formatNumber_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("expected");
    QTest::newRow("gain") << -12.5 << 1 << "dB"
                          << "-12.5 dB";
    QTest::newRow("fixed decimals") << 0.0 << 2 << "ms"
                                    << "0.00 ms";
    // -0.001 at one decimal prints as 0.0 with no minus sign.
    QTest::newRow("tiny negative") << -0.001 << 1 << "dB"
                                   << "0.0 dB";
    // An empty unit adds no trailing space.
    QTest::newRow("no unit") << 7.4 << 0 << ""
                             << "7";
    QTest::newRow("rounded") << 2.916 << 2 << "ms"
                             << "2.92 ms";
}

void TestControlValues::formatNumber()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, unit);
    QFETCH(QString, expected);
    QCOMPARE(FormatNumber(value, decimals, unit), expected);
}

// With unit dB, accepted text includes surrounding spaces, the unit with or without a space and in
// any case, a comma as decimal point, the typographic minus U+2212, a plus sign, and a bare
// leading or trailing point. Refused: empty or sign-only text, letters, nan, inf, exponents, two
// numbers, a repeated unit, and 400 nines, about 1e400, beyond the range of a double.
void TestControlValues::parseNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<double>>("expected");
    const std::optional<double> none;
    QTest::newRow("plain") << "-12.5" << std::optional<double>(-12.5);
    QTest::newRow("with unit and spaces") << "  -12.5 dB " << std::optional<double>(-12.5);
    QTest::newRow("unit without space") << "-12.5dB" << std::optional<double>(-12.5);
    QTest::newRow("unit in other case") << "3 DB" << std::optional<double>(3.0);
    QTest::newRow("comma") << "-12,5" << std::optional<double>(-12.5);
    QTest::newRow("typographic minus")
        << QString(QChar(0x2212)) + "3" << std::optional<double>(-3.0);
    QTest::newRow("plus sign") << "+3" << std::optional<double>(3.0);
    QTest::newRow("leading point") << ".5" << std::optional<double>(0.5);
    QTest::newRow("trailing point") << "5." << std::optional<double>(5.0);
    QTest::newRow("empty") << "" << none;
    QTest::newRow("sign only") << "-" << none;
    QTest::newRow("letters") << "abc" << none;
    QTest::newRow("nan") << "nan" << none;
    QTest::newRow("inf") << "inf" << none;
    QTest::newRow("exponent") << "1e3" << none;
    QTest::newRow("two numbers") << "1 2" << none;
    QTest::newRow("unit twice") << "12 dB dB" << none;
    QTest::newRow("overflowing digits") << QString(400, QLatin1Char('9')) << none;
}

void TestControlValues::parseNumber()
{
    QFETCH(QString, text);
    QFETCH(std::optional<double>, expected);
    QCOMPARE(ParseNumber(text, QStringLiteral("dB")), expected);
}

void TestControlValues::couldBecomeNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    // Text that could still be finished into a valid entry passes, such as empty text, a lone sign
    // or a half-typed unit; a letter outside the unit, including an exponent e, fails.
    QTest::newRow("empty") << "" << true;
    QTest::newRow("sign") << "-" << true;
    QTest::newRow("half-typed unit") << "-12.5 d" << true;
    QTest::newRow("whole entry") << "-12.5 dB" << true;
    QTest::newRow("foreign letter") << "12x" << false;
    QTest::newRow("exponent") << "1e3" << false;
}

void TestControlValues::couldBecomeNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(CouldBecomeNumber(text, QStringLiteral("dB")), expected);
}

// The log axis 20..20000 spans three decades, so 200 sits at 1/3 and 200000, one decade beyond, at
// 4/3; zero, negative values and a log axis whose range crosses zero give NaN. On the linear axis
// -70..10, -30 is 40 of 80, so 0.5, and -150 gives -1. A reversed range gives NaN.
void TestControlValues::axisFractions_data()
{
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<bool>("logarithmic");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("fraction"); // NaN: cannot be placed

    QTest::newRow("log min") << 20.0 << 20000.0 << true << 20.0 << 0.0;
    QTest::newRow("log max") << 20.0 << 20000.0 << true << 20000.0 << 1.0;
    QTest::newRow("log one decade of three") << 20.0 << 20000.0 << true << 200.0 << 1.0 / 3;
    QTest::newRow("log beyond max") << 20.0 << 20000.0 << true << 200000.0 << 4.0 / 3;
    QTest::newRow("log zero") << 20.0 << 20000.0 << true << 0.0 << kNaN;
    QTest::newRow("log negative") << 20.0 << 20000.0 << true << -5.0 << kNaN;
    QTest::newRow("log axis through zero") << -70.0 << 10.0 << true << 1.0 << kNaN;
    QTest::newRow("linear min") << -70.0 << 10.0 << false << -70.0 << 0.0;
    QTest::newRow("linear middle") << -70.0 << 10.0 << false << -30.0 << 0.5;
    QTest::newRow("linear below") << -70.0 << 10.0 << false << -150.0 << -1.0;
    QTest::newRow("NaN value") << -70.0 << 10.0 << false << kNaN << kNaN;
    QTest::newRow("reversed range") << 10.0 << -70.0 << false << 0.0 << kNaN;
}

void TestControlValues::axisFractions()
{
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(bool, logarithmic);
    QFETCH(double, value);
    QFETCH(double, fraction);
    const PlotAxis axis(minimum, maximum, logarithmic);
    const double actual = axis.fractionOf(value);
    if (std::isnan(fraction)) {
        QVERIFY2(std::isnan(actual), qPrintable(QString::number(actual)));
        return;
    }
    // The fraction must match within 1e-12; valueAt must then map it back to the value, allowing
    // 1e-12 relative plus 1e-12 absolute for values near zero.
    QVERIFY2(std::fabs(actual - fraction) < 1e-12, qPrintable(QString::number(actual)));
    // And back again.
    QVERIFY(std::fabs(axis.valueAt(actual) - value) < std::fabs(value) * 1e-12 + 1e-12);
}

void TestControlValues::axisTicks()
{
    // Ticks fall on 1, 2 and 5 times each power of ten inside the range, with thousands written as
    // K; an upper bound of 20920 adds nothing after 20K, and a range starting at 10 starts at 10.
    QCOMPARE(Texts(FrequencyTicks(20, 20920)),
             QStringList({"20", "50", "100", "200", "500", "1K", "2K", "5K", "10K", "20K"}));
    QCOMPARE(Texts(FrequencyTicks(10, 20210)),
             QStringList({"10", "20", "50", "100", "200", "500", "1K", "2K", "5K", "10K", "20K"}));
    // A lower bound of 0 gives no ticks, and a range of 600 decades gives at most 310.
    QVERIFY(FrequencyTicks(0, 100).isEmpty());
    QVERIFY(FrequencyTicks(1e-300, 1e300).size() <= 310);

    // Step 3 from -15 to 15 includes both ends; with the sign flag set, positive labels get a +
    // and zero does not, and the unit follows with no space. From -70 to 10 by 20 only multiples
    // of 20 appear, so neither end is labelled.
    QCOMPARE(Texts(LinearTicks(-15, 15, 3, "dB", true)),
             QStringList({"-15dB", "-12dB", "-9dB", "-6dB", "-3dB", "0dB", "+3dB", "+6dB", "+9dB",
                          "+12dB", "+15dB"}));
    QCOMPARE(Texts(LinearTicks(-70, 10, 20, "", false)), QStringList({"-60", "-40", "-20", "0"}));
    // A zero step gives no ticks, and so does a billion ticks; a step far below the precision of
    // the range still yields at most 1001.
    QVERIFY(LinearTicks(0, 1, 0, "", false).isEmpty());
    QVERIFY(LinearTicks(0, 1e9, 1, "", false).isEmpty()); // far too many
    QVERIFY(LinearTicks(1e300, 1.0000000000000001e300, 1e-300, "", false).size() <= 1001);
}

// The area is 100 × 50. In "leaves through the top", the segment (20,20)→(40,-20) meets y = 0 at x
// = 30 and (40,-20)→(60,20) re-enters at x = 50, giving two runs. "passes across" is cut to x =
// 0..100. A NaN point is dropped and splits the line, and a lone point inside stays as a one-point
// run.
void TestControlValues::clipPolyline_data()
{
    QTest::addColumn<QPolygonF>("line");
    QTest::addColumn<QList<QPolygonF>>("runs");
    const QRectF area(0, 0, 100, 50);

    QTest::newRow("inside stays whole")
        << QPolygonF({{0, 0}, {50, 25}, {100, 50}})
        << QList<QPolygonF>{QPolygonF({{0, 0}, {50, 25}, {100, 50}})};
    QTest::newRow("leaves through the top")
        << QPolygonF({{0, 40}, {20, 20}, {40, -20}, {60, 20}})
        << QList<QPolygonF>{QPolygonF({{0, 40}, {20, 20}, {30, 0}}),
                            QPolygonF({{50, 0}, {60, 20}})};
    QTest::newRow("all outside") << QPolygonF({{0, -10}, {100, -10}}) << QList<QPolygonF>{};
    QTest::newRow("passes across")
        << QPolygonF({{-100, 25}, {200, 25}}) << QList<QPolygonF>{QPolygonF({{0, 25}, {100, 25}})};
    QTest::newRow("NaN breaks the line")
        << QPolygonF({{0, 0}, {10, 10}, {qQNaN(), 5}, {20, 10}, {30, 10}})
        << QList<QPolygonF>{QPolygonF({{0, 0}, {10, 10}}), QPolygonF({{20, 10}, {30, 10}})};
    QTest::newRow("lone point inside")
        << QPolygonF({{5, 5}}) << QList<QPolygonF>{QPolygonF({{5, 5}})};
    QTest::newRow("lone point outside") << QPolygonF({{500, 5}}) << QList<QPolygonF>{};
    QTest::newRow("empty") << QPolygonF() << QList<QPolygonF>{};
}

void TestControlValues::clipPolyline()
{
    QFETCH(QPolygonF, line);
    QFETCH(QList<QPolygonF>, runs);
    const QList<QPolygonF> actual = ClipPolyline(line, QRectF(0, 0, 100, 50));
    // The run counts must match, then the runs are compared point by point.
    QCOMPARE(actual.size(), runs.size());
    for (qsizetype i = 0; i < runs.size(); ++i) {
        QCOMPARE(actual[i].size(), runs[i].size());
        for (qsizetype j = 0; j < runs[i].size(); ++j)
            QCOMPARE(actual[i][j], runs[i][j]);
    }
}

// Points at the largest finite double and at minus infinity must not yield non-finite or far-off
// coordinates: every point of every run must be finite and inside the area, give or take 1e-6. The
// point (50,25) lies inside, so at least one run must exist.
void TestControlValues::clipPolylineSurvivesExtremeValues()
{
    const double big = std::numeric_limits<double>::max();
    const QPolygonF line({{-big, -big}, {50, 25}, {big, big}, {big, -big}, {-kInf, 0}});
    const QRectF area(0, 0, 100, 50);
    const QList<QPolygonF> runs = ClipPolyline(line, area);
    QVERIFY(!runs.isEmpty());
    for (const QPolygonF& run : runs) {
        for (const QPointF& p : run) {
            QVERIFY(std::isfinite(p.x()) && std::isfinite(p.y()));
            QVERIFY2(area.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(p),
                     qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
        }
    }
}

// No application object is created; these functions are tested without one.
QTEST_APPLESS_MAIN(TestControlValues)
#include "tst_controlvalues.moc"
