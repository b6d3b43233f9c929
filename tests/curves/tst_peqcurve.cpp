// SPDX-License-Identifier: GPL-3.0-or-later
#include "curves/PeqCurve.h"
#include "model/FrequencyTables.h"
#include "model/FrequencyText.h"

#include <QTest>

using namespace sorvane;

namespace
{
// A value-initialised ChannelBands, used as the starting point for each case.
ChannelBands DefaultBands()
{
    return ChannelBands{};
}
// AllFlat sets every band's FLAT flag; NoneFlat is value-initialised, so all its flags are false.
constexpr std::array<bool, BandCount> AllFlat{true, true, true, true, true};
constexpr std::array<bool, BandCount> NoneFlat{};

// Positions are 1-based grid positions: point 0 is FreqGrid[1], as pointsRunAlongTheGrid checks.
double LevelAt(const PeqCurveResult& curve, int position)
{
    return curve.points[std::size_t(position - 1)].level;
}
} // namespace

class TestPeqCurve : public QObject
{
    Q_OBJECT
private slots:
    void flatLines_data();
    void flatLines();
    void bandShapeAtItsCentreIsItsGain();
    void units_data();
    void units();
    void twelveDecibelBand();
    void farFlankIsHeld();
    void markers();
    void pointsRunAlongTheGrid();
    void extremeValuesStayFinite();
};

void TestPeqCurve::flatLines_data()
{
    QTest::addColumn<bool>("flat");
    QTest::newRow("five FLAT bands") << true;
    QTest::newRow("five 0 dB bands") << false;
}

void TestPeqCurve::flatLines()
{
    QFETCH(bool, flat);
    ChannelBands bands = DefaultBands();
    bands[2].gain = 9.0; // ignored when FLAT
    if (!flat)
        bands[2].gain = 0.0;
    // Both rows must give a 0 dB line: FLAT ignores the 9 dB gain, while the other row sets that
    // gain to 0.
    const auto curve = PeqCurve(bands, flat ? AllFlat : NoneFlat);
    for (const auto& point : curve.points)
        QCOMPARE(point.level, 0.0);
}

void TestPeqCurve::bandShapeAtItsCentreIsItsGain()
{
    // At its own centre a band's shape equals its gain, whatever its Q; both a mild and a very
    // sharp Q are checked.
    const int centre = GridIndexOf(1000.0);
    QVERIFY(std::fabs(PeqBandShape(centre, 3.0, 6.0, 1000.0) - 6.0) < 1e-9);
    QVERIFY(std::fabs(PeqBandShape(centre, 128.0, -12.0, 1000.0) + 12.0) < 1e-9);
    // A higher Q gives a narrower peak.
    QVERIFY(PeqBandShape(centre + 6, 10.0, 6.0, 1000.0) >
            PeqBandShape(centre + 6, 100.0, 6.0, 1000.0));
}

void TestPeqCurve::units_data()
{
    QTest::addColumn<double>("level");
    QTest::addColumn<int>("units");
    // The rows show 0 dB at 80 units, with each 3 dB moving 50 units the opposite way. So 0.707 dB
    // gives 68.2, which rounds up to 69; NaN gives 0.
    QTest::newRow("0 dB") << 0.0 << 80;
    QTest::newRow("+3 dB") << 3.0 << 30;
    QTest::newRow("-3 dB") << -3.0 << 130;
    QTest::newRow("fraction rounds up") << 0.707 << 69;
    QTest::newRow("not a number") << std::nan("") << 0;
}

void TestPeqCurve::units()
{
    QFETCH(double, level);
    QFETCH(int, units);
    QCOMPARE(PeqCurveUnits(level), units);
}

void TestPeqCurve::twelveDecibelBand()
{
    ChannelBands bands = DefaultBands();
    bands[0] = {1000.0, 12.0, 3.0, 0};
    // Only band 0 is active; the other four are FLAT.
    const auto curve = PeqCurve(bands, {false, true, true, true, true});

    const int centre = GridIndexOf(1000.0);
    const double peak = LevelAt(curve, centre);
    // About 12.4 dB: the level moves in steps of 1/8 dB.
    QVERIFY2(peak >= 12.375 && peak <= 12.5, qPrintable(QString::number(peak)));
    for (const auto& point : curve.points) {
        QVERIFY(point.level <= peak);
        // Every level must be a whole multiple of 1/8 dB.
        QCOMPARE(std::fmod(point.level * 8.0, 1.0), 0.0);
    }
    // Far from the centre the curve settles on the flank floor of Q 3.
    QCOMPARE(LevelAt(curve, 1), 0.75);
    QCOMPARE(LevelAt(curve, 358), 0.75);
}

void TestPeqCurve::farFlankIsHeld()
{
    // More than 180 grid steps away the shape stays at its far-flank value
    // instead of rising again.
    const double far = PeqBandShape(0, 3.0, 12.0, 20200.0);
    // Positions 0 and 10 lie far below 20200 Hz and give the held value; position 200 is nearer
    // the centre and rises above it.
    QCOMPARE(PeqBandShape(10, 3.0, 12.0, 20200.0), far);
    QVERIFY(PeqBandShape(200, 3.0, 12.0, 20200.0) > far);
    // Worked value: l = 0.9/97 + 0.6 ≈ 0.60928, (1-l)/(1+l) ≈ 0.24279, squared ≈ 0.05895, times 12
    // ≈ 0.7074 dB.
    const double l = 0.3 * 3.0 / 97.0 + 0.6;
    QVERIFY(std::fabs(far - 12.0 * std::pow((1 - l) / (1 + l), 2)) < 1e-9);
}

void TestPeqCurve::markers()
{
    ChannelBands bands = DefaultBands();
    bands[1] = {2520.0, -4.0, 3.0, 1};
    bands[4] = {20200.0, 12.0, 3.0, 0};
    // Band 1 is FLAT yet its marker is still checked; band 4 sits at the top grid frequency.
    const auto curve = PeqCurve(bands, {false, true, false, false, false});

    // A FLAT band keeps its marker.
    const auto& m = curve.markers[1];
    QCOMPARE(m[0].frequency, 2520.0);
    // The two level markers sit 0.3 dB either side of the -4 dB gain.
    QCOMPARE(m[0].level, -3.7);
    QCOMPARE(m[1].level, -4.3);
    QCOMPARE(m[2].frequency, FreqGrid[253]);
    QCOMPARE(m[3].frequency, FreqGrid[253]);
    // At the top of the grid the marker stays on the last entry.
    QCOMPARE(curve.markers[4][2].frequency, 20200.0);
}

void TestPeqCurve::pointsRunAlongTheGrid()
{
    const auto curve = PeqCurve(DefaultBands(), AllFlat);
    // The points start at grid position 1 and end at position 358.
    QCOMPARE(curve.points.front().frequency, FreqGrid[1]);
    QCOMPARE(curve.points.back().frequency, FreqGrid[358]);
}

void TestPeqCurve::extremeValuesStayFinite()
{
    // Values a damaged file can carry: 65535 Hz, Q 0, gains of 255 dB.
    ChannelBands bands{};
    // Frequencies of 0 and 65535 Hz, a Q of 0 and ±255.99 dB gains must all still give finite
    // levels at every point.
    bands[0] = {65535.0, 255.99, 0.0, 0};
    bands[1] = {0.0, -255.99, 255.99, 0};
    bands[2] = {19.0, 12.0, 129.33, 0};
    const auto curve = PeqCurve(bands, NoneFlat);
    for (const auto& point : curve.points)
        QVERIFY(std::isfinite(point.level));
}

QTEST_APPLESS_MAIN(TestPeqCurve)
#include "tst_peqcurve.moc"
