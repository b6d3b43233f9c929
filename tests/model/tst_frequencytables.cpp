// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/FrequencyTables.h"

#include <QTest>

using namespace sorvane;

class TestFrequencyTables : public QObject
{
    Q_OBJECT
private slots:
    void gridAnchors_data();
    void gridAnchors();
    void gridIsStrictlyIncreasing();
    void xoverTableFollowsGrid();
    void curveTableDiffersWhereItShould();
    void slopeNames();
    void lookupsStayInsideTables();
};

// Each row pins one entry of the grid: 90.1 at 79 jumps to 94 at 80, 5500 sits at 292, and 12100
// and 12200 are neighbours. The grid runs from 19.7 at index 0 to 20200 at 359.
void TestFrequencyTables::gridAnchors_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("frequency");
    // The irregular entries belong to the table.
    QTest::newRow("first") << 0 << 19.7;
    QTest::newRow("90.1") << 79 << 90.1;
    QTest::newRow("94 follows 90.1") << 80 << 94.0;
    QTest::newRow("1 kHz") << 203 << 1000.0;
    QTest::newRow("5500 not 5550") << 292 << 5500.0;
    QTest::newRow("12100") << 332 << 12100.0;
    QTest::newRow("12200 follows") << 333 << 12200.0;
    QTest::newRow("last") << 359 << 20200.0;
}

void TestFrequencyTables::gridAnchors()
{
    QFETCH(int, index);
    QFETCH(double, frequency);
    QCOMPARE(FreqGrid[static_cast<std::size_t>(index)], frequency);
}

// A duplicate or out-of-order entry fails here, and the failing index is printed with the message.
void TestFrequencyTables::gridIsStrictlyIncreasing()
{
    for (std::size_t i = 1; i < FreqGridSize; ++i)
        QVERIFY2(FreqGrid[i] > FreqGrid[i - 1], qPrintable(QString::number(i)));
    for (std::size_t i = 1; i < XoverTableSize; ++i)
        QVERIFY2(XoverFreqTable[i] > XoverFreqTable[i - 1], qPrintable(QString::number(i)));
}

// The crossover table adds 35 low entries, from 10 Hz at 0 to 19.3 at 34, then repeats the grid
// shifted by 35. XoverFreqTable[k] equals FreqGrid[k - 35], so 238 - 35 = 203 gives 1000 Hz and
// 394 gives 20200.
void TestFrequencyTables::xoverTableFollowsGrid()
{
    QCOMPARE(XoverFreqTable[0], 10.0);
    QCOMPARE(XoverFreqTable[34], 19.3);
    QCOMPARE(XoverFreqTable[65], 35.1);
    QCOMPARE(XoverFreqTable[105], 75.8);
    QCOMPARE(XoverFreqTable[238], 1000.0);
    QCOMPARE(XoverFreqTable[268], 1780.0);
    QCOMPARE(XoverFreqTable[382], 16000.0);
    QCOMPARE(XoverFreqTable[384], 16600.0);
    QCOMPARE(XoverFreqTable[394], 20200.0);
    for (std::size_t k = 35; k < XoverTableSize; ++k)
        QCOMPARE(XoverFreqTable[k], FreqGrid[k - 35]);
}

// After the insertion, curve index 238 holds crossover entry 237. The curve table uses 5550 where
// the grid has 5500, lacks 18700, and ends with 19800 and 20000 rather than 20200.
void TestFrequencyTables::curveTableDiffersWhereItShould()
{
    // Same below the insertion, 91.9 inserted after 90.1, one step behind after it.
    for (std::size_t k = 0; k <= 114; ++k)
        QCOMPARE(XoverCurveTable[k], XoverFreqTable[k]);
    QCOMPARE(XoverCurveTable[114], 90.1);
    QCOMPARE(XoverCurveTable[115], 91.9);
    QCOMPARE(XoverCurveTable[116], 94.0);
    QCOMPARE(XoverCurveTable[238], XoverFreqTable[237]);
    QCOMPARE(XoverCurveTable[328], 5550.0);
    QVERIFY(std::find(XoverCurveTable.begin(), XoverCurveTable.end(), 5500.0) ==
            XoverCurveTable.end());
    QVERIFY(std::find(XoverCurveTable.begin(), XoverCurveTable.end(), 18700.0) ==
            XoverCurveTable.end());
    QCOMPARE(XoverCurveTable[393], 19800.0);
    QCOMPARE(XoverCurveTable[394], 20000.0);
}

// Indices outside SlopeNames, whether too large or negative, fall back to "Flat".
void TestFrequencyTables::slopeNames()
{
    QCOMPARE(SlopeNames[0], std::string_view("Flat"));
    QCOMPARE(SlopeNames[11], std::string_view("12dB Butterworth"));
    QCOMPARE(SlopeNames[14], std::string_view("24dB Link-Riley"));
    QCOMPARE(SlopeNameOf(200), std::string_view("Flat"));
    QCOMPARE(SlopeNameOf(-1), std::string_view("Flat"));
}

// Out-of-range indices are clamped: below 0 to the first entry, and past the end to the last.
void TestFrequencyTables::lookupsStayInsideTables()
{
    QCOMPARE(GridFrequencyAt(-5), 19.7);
    QCOMPARE(GridFrequencyAt(361), 20200.0);
    QCOMPARE(XoverFrequencyAt(395), 20200.0);
    QCOMPARE(XoverFrequencyAt(-1), 10.0);
}

QTEST_APPLESS_MAIN(TestFrequencyTables)
#include "tst_frequencytables.moc"
