// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ParameterStore.h"

#include <QTest>

using namespace sorvane;

class TestParameterStore : public QObject
{
    Q_OBJECT
private slots:
    void defaults();
    void everyGroupStartsAtDefaults();
    void resetRestoresOneGroup();
    void peqWorkingCopyFollowsChannels();
    void workingCopySetsCurveFlatFlags();
};

// Every PEQ band defaults to 1000 Hz, gain 0, Q 3 and no bypass. The crossover indices point into
// the crossover table: 394 is 20200 Hz, 268 is 1780 Hz and 105 is 75.8 Hz. The slope indices name
// 0 Flat, 11 12dB Butterworth and 14 24dB Link-Riley.
void TestParameterStore::defaults()
{
    const GroupParams p = DefaultGroupParams();
    QCOMPARE(p.levels[0].level, 0);
    QCOMPARE(p.levels[1].level, -20);
    QCOMPARE(p.levels[2].level, 0);
    QCOMPARE(p.levels[3].level, 0);
    for (const auto& channel : p.peq) {
        for (const auto& band : channel) {
            QCOMPARE(band.frequency, 1000.0);
            QCOMPARE(band.gain, 0.0);
            QCOMPARE(band.q, 3.0);
            QCOMPARE(band.bypass, 0);
        }
    }
    // low-pass index, high-pass index, low-pass slope, high-pass slope
    QCOMPARE(p.crossover[0], (Crossover{394, 105, 0, 11}));
    QCOMPARE(p.crossover[1], (Crossover{394, 268, 0, 14}));
    QCOMPARE(p.crossover[2], (Crossover{268, 105, 14, 14}));
    QCOMPARE(p.crossover[3], (Crossover{105, 1, 14, 0}));
    for (int c = 0; c < ChannelCount; ++c) {
        QCOMPARE(p.delay[c], 0);
        QCOMPARE(p.levels[c].mute, 0);
        QCOMPARE(p.limiter[c], (Limiter{100, 10, 100, 100, 10}));
    }
}

// group() counts from 1, and all GroupCount sets start equal to the defaults.
void TestParameterStore::everyGroupStartsAtDefaults()
{
    const ParameterStore store;
    for (int g = 1; g <= GroupCount; ++g)
        QVERIFY(store.group(g) == DefaultGroupParams());
}

// A reset touches only the group it names, so group 2 keeps its changed level of 33.
void TestParameterStore::resetRestoresOneGroup()
{
    ParameterStore store;
    store.group(2).levels[0].level = 33;
    store.group(3).delay[1] = 500;
    store.ResetGroupParams(3);
    QVERIFY(store.group(3) == DefaultGroupParams());
    QCOMPARE(store.group(2).levels[0].level, 33);
    // Out-of-range group numbers never reach outside the ten sets.
    store.group(0).delay[0] = 7;
    // Group 0 reads and writes group 1, and group 11 reads and writes group 10.
    QCOMPARE(store.group(1).delay[0], 7);
    store.group(11).delay[0] = 9;
    QCOMPARE(store.group(10).delay[0], 9);
}

// The working copy holds one channel's bands. The channel counts from 1, so channel 3 lands in
// peq[2]. Edits reach the group only through StorePeqWorkingCopy, and the test stores before each
// switch of channel. Group 1 stays untouched.
void TestParameterStore::peqWorkingCopyFollowsChannels()
{
    ParameterStore store;
    const int group = 4;

    store.LoadPeqWorkingCopy(group, 3);
    store.peq.bands[1].gain = 4.5;
    store.peq.bands[1].frequency = 2520.0;
    store.StorePeqWorkingCopy(group);

    store.LoadPeqWorkingCopy(group, 2);
    QCOMPARE(store.peq.channel, 2);
    QCOMPARE(store.peq.bands[1].gain, 0.0);
    store.StorePeqWorkingCopy(group);

    store.LoadPeqWorkingCopy(group, 3);
    QCOMPARE(store.peq.bands[1].gain, 4.5);
    QCOMPARE(store.peq.bands[1].frequency, 2520.0);
    QCOMPARE(store.group(group).peq[2][1].gain, 4.5);
    QCOMPARE(store.group(1).peq[2][1].gain, 0.0);
}

// Loading a channel rebuilds that channel's curveFlat row from the bypass flags. Channel 2 is row
// 1, so its bypassed fourth band makes [1][3] true and the stale [1][0] false, while row 2 stays
// false.
void TestParameterStore::workingCopySetsCurveFlatFlags()
{
    ParameterStore store;
    store.group(1).peq[1][3].bypass = 1;
    store.curveFlat[1][0] = true;
    store.LoadPeqWorkingCopy(1, 2);
    QCOMPARE(store.curveFlat[1][3], true);
    QCOMPARE(store.curveFlat[1][0], false);
    QCOMPARE(store.curveFlat[2][3], false);
}

QTEST_APPLESS_MAIN(TestParameterStore)
#include "tst_parameterstore.moc"
