// SPDX-License-Identifier: GPL-3.0-or-later
#include "curves/XoverCurve.h"
#include "model/FrequencyTables.h"

#include <QTest>

using namespace sorvane;

namespace
{
constexpr int Flat = 0;
constexpr int Q10 = 6;
constexpr int Q20 = 9;
constexpr int Butterworth24 = 13;
// Table index 238's corner lands on the 981 Hz grid entry, as butterworth24LowPass checks.
constexpr int Index1kHz = 238;
constexpr int Index20_2kHz = 394;

// Subtracting XoverCurveFirstPosition turns a grid position into an index into the curve.
double At(const XoverCurveResult& curve, int position)
{
    return curve[std::size_t(position - XoverCurveFirstPosition)].level;
}

// First grid position at or above the curve table's corner for an index.
int Corner(int index)
{
    // lower_bound relies on FreqGrid being sorted ascending and gives the first entry at or above
    // the table's corner frequency.
    const auto* it =
        std::lower_bound(FreqGrid.begin(), FreqGrid.end(), XoverCurveTable[std::size_t(index)]);
    return int(it - FreqGrid.begin());
}
} // namespace

class TestXoverCurve : public QObject
{
    Q_OBJECT
private slots:
    void bothFlat();
    void butterworth24LowPass();
    void butterworth24HighPassMirrors();
    void peakedParabolaLowPass();
    void qParabolaShapes();
    void cornersOnTheSamePosition();
    void anySettingsStayFinite();
};

void TestXoverCurve::bothFlat()
{
    // The fields run low-pass index, low-pass slope, high-pass index, high-pass slope, as the
    // high-pass test shows. With both slopes Flat, all 394 points lie at 0 dB from 10.2 Hz to
    // 20200 Hz.
    const auto curve = XoverCurve({Index20_2kHz, Flat, 1, Flat});
    QCOMPARE(curve.size(), std::size_t(394));
    QCOMPARE(curve.front().frequency, 10.2);
    QCOMPARE(curve.back().frequency, 20200.0);
    for (const auto& point : curve)
        QCOMPARE(point.level, 0.0);
}

void TestXoverCurve::butterworth24LowPass()
{
    const auto curve = XoverCurve({Index1kHz, Butterworth24, 1, Flat});
    const int c = Corner(Index1kHz);
    QCOMPARE(FreqGrid[std::size_t(c)], 981.0); // the curve table is one step behind here
    QVERIFY(std::fabs(At(curve, c) + 3.0) < 0.01);
    // 36 positions make one octave: -3 dB at the corner, -24 dB one octave on, -45 dB two octaves
    // on.
    QVERIFY(std::fabs(At(curve, c + 36) + 24.0) < 1e-9);
    QVERIFY(std::fabs(At(curve, c + 72) + 45.0) < 1e-9); // then 21 dB per octave
    QCOMPARE(At(curve, c - 40), 0.0);
    // From one octave below the corner to 100 positions past it, the low-pass never rises.
    for (int i = c - 36; i < c + 100; ++i)
        QVERIFY(At(curve, i + 1) <= At(curve, i) + 1e-12);
}

void TestXoverCurve::butterworth24HighPassMirrors()
{
    const auto curve = XoverCurve({Index20_2kHz, Flat, Index1kHz, Butterworth24});
    const int c = Corner(Index1kHz);
    QVERIFY(std::fabs(At(curve, c) + 3.0) < 0.01);
    QVERIFY(std::fabs(At(curve, c - 36) + 24.0) < 1e-9);
    QVERIFY(std::fabs(At(curve, c - 72) + 45.0) < 1e-9);
    QCOMPARE(At(curve, c + 40), 0.0);
}

void TestXoverCurve::peakedParabolaLowPass()
{
    // "12dB/2.0" uses table positions: L = index - 29; with the high-pass Flat
    // at index 1, H is the grid position of 10.4 Hz, i.e. 0.
    const int index = 200;
    // With index 200, L is 171 and m is the midpoint between H and L. The curve is 0 dB at m and
    // climbs to 6 dB at L.
    const int l = index - 29;
    const int h = Corner(1);
    const int m = (l + h) / 2;
    const auto curve = XoverCurve({index, Q20, 1, Flat});
    QCOMPARE(At(curve, m), 0.0);
    QCOMPARE(At(curve, l), 6.0);
    QCOMPARE(At(curve, (m + l) / 2 + 1) > 0.0, true);
    for (int i = m; i < l; ++i)
        QVERIFY(At(curve, i + 1) > At(curve, i));
    // With T = 6, one octave past L gives 6 + (6 - 12) = 0 dB.
    QVERIFY(std::fabs(At(curve, l + 36)) < 1e-9); // T + (T - 12) one octave on
    QVERIFY(At(curve, l + 72) < -17.0);
}

void TestXoverCurve::qParabolaShapes()
{
    const int lowIndex = 300;
    const int highIndex = 100;
    const auto curve = XoverCurve({lowIndex, Q10, highIndex, Q10});
    // The low-pass corner is 300 - 29 = 271 and the high-pass corner 100 - 36 = 64.
    const int l = lowIndex - 29;
    const int h = highIndex - 36;
    // At each corner the parabola passes through 0 dB of its own part.
    const XoverShape shape({lowIndex, Q10, highIndex, Q10});
    QCOMPARE(shape.lowPass(l), 0.0);
    QCOMPARE(shape.highPass(h), 0.0);
    QVERIFY(shape.lowPass(l + 36) < -11.0);
    QVERIFY(shape.highPass(h - 36) < -3.0);
    for (const auto& point : curve)
        QVERIFY(std::isfinite(point.level));
}

void TestXoverCurve::cornersOnTheSamePosition()
{
    for (int slope = 7; slope <= 9; ++slope) {
        // Both parts meet at one position: the low-pass L is 238 - 29 = 209 and the high-pass H is
        // 245 - 36 = 209.
        const auto curve = XoverCurve({Index1kHz, slope, Index1kHz - 29 + 36, Butterworth24});
        for (const auto& point : curve)
            QVERIFY(std::isfinite(point.level));
    }
}

void TestXoverCurve::anySettingsStayFinite()
{
    // Slopes -1 to 16 and indexes outside 1 to 394 are included. The high-pass index 394 - index
    // mirrors each one, so -5 pairs with 399.
    for (int lowSlope = -1; lowSlope <= 16; ++lowSlope) {
        for (int highSlope = -1; highSlope <= 16; ++highSlope) {
            for (int index : {-5, 0, 1, 29, 35, 36, 65, 238, 394, 400}) {
                const auto curve = XoverCurve({index, lowSlope, 394 - index, highSlope});
                for (const auto& point : curve)
                    QVERIFY(std::isfinite(point.level));
            }
        }
    }
}

QTEST_APPLESS_MAIN(TestXoverCurve)
#include "tst_xovercurve.moc"
