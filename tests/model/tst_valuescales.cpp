// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ValueScales.h"

#include <QTest>

using namespace sorvane;

class TestValueScales : public QObject
{
    Q_OBJECT
private slots:
    void peqSliders();
    void requantiseGain_data();
    void requantiseGain();
    void levelSliders();
};

// Gain positions are tenths of a decibel counted up from -12 dB, so 3.5 dB is (3.5 + 12) × 10 =
// 155. Q positions are Q × 10, and frequency positions are grid indices, with position 400 held at
// the last entry, 20200.
void TestValueScales::peqSliders()
{
    QCOMPARE(PeqFrequencyFromPosition(203.0), 1000.0);
    QCOMPARE(PeqFrequencyFromPosition(202.2), 1000.0); // controls report floating positions
    QCOMPARE(PeqFrequencyFromPosition(400.0), 20200.0);
    QCOMPARE(PeqFrequencyPosition(1000.0), 203);

    QCOMPARE(PeqGainFromPosition(155.0), 3.5);
    QCOMPARE(PeqGainFromPosition(0.0), -12.0);
    QCOMPARE(PeqGainPosition(3.5), 155);
    QCOMPARE(PeqGainPosition(0.3), 123); // not 124 from binary noise
    QCOMPARE(PeqGainPosition(-12.0), 0);

    QCOMPARE(PeqQFromPosition(30.0), 3.0);
    QCOMPARE(PeqQPosition(3.0), 30);
    QCOMPARE(PeqQPosition(0.7), 7);
}

// The rows show gains moved onto the tenth step: 0.11 goes up to 0.2, 0.109 goes down to 0.1, and
// -3.55 goes to -3.5.
void TestValueScales::requantiseGain_data()
{
    QTest::addColumn<double>("gain");
    QTest::addColumn<double>("stored");
    QTest::newRow("whole tenths stay") << 3.5 << 3.5;
    QTest::newRow("0.3 stays") << 0.3 << 0.3;
    QTest::newRow("0.11 rounds up") << 0.11 << 0.2;
    QTest::newRow("0.109 rounds down") << 0.109 << 0.1;
    QTest::newRow("negative") << -3.55 << -3.5;
    QTest::newRow("-12") << -12.0 << -12.0;
}

void TestValueScales::requantiseGain()
{
    QFETCH(double, gain);
    QFETCH(double, stored);
    QCOMPARE(RequantiseGain(gain), stored);
}

// Channel level positions are tenths of a decibel, so -20 is -2.0 and 6.0 is 60. Master positions
// run from 0 at -70 dB to 700 at 0 dB, so -12.5 dB is (-12.5 + 70) × 10 = 575.
void TestValueScales::levelSliders()
{
    QCOMPARE(ChannelLevelFromPosition(-20), -2.0);
    QCOMPARE(ChannelLevelPosition(-2.0), -20);
    QCOMPARE(ChannelLevelPosition(6.0), 60);

    QCOMPARE(MasterLevelFromPosition(700), 0.0);
    QCOMPARE(MasterLevelFromPosition(0), -70.0);
    QCOMPARE(MasterLevelPosition(-12.5), 575);
    QCOMPARE(MasterLevelPosition(0.0), 700);
}

QTEST_APPLESS_MAIN(TestValueScales)
#include "tst_valuescales.moc"
