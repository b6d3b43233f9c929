// SPDX-License-Identifier: GPL-3.0-or-later
// The parametric-EQ editor's operations on the fake line, ticks driven by hand.

#include "FakeLinkSession.h"
#include "editors/PeqEditor.h"
#include "link/CommandPacket.h"

#include <QTest>

using namespace sorvane;
using namespace sorvane::test;

// Runs PeqEditor on a FakeLinkSession with no timer: each tick() call stands for one pacing tick,
// and bus.sent() returns only the packets written since its previous call, so some tests call it
// just to throw away earlier traffic.
class TestPeqEditor : public QObject
{
    Q_OBJECT
private slots:
    void markerHit_data();
    void markerHit();
    void loadingSendsNothing();
    void everyBandEditedBeforeATickGoesOut();
    void typedFrequencies_data();
    void typedFrequencies();
    void flatBoxIsServedOnTheTicks();
    void draggingClampsAndSnaps_data();
    void draggingClampsAndSnaps();
    void aFlatMarkerIsNotDragged();
    void closingSendsWhatIsPending();
};

// Markers 1 and 2 share (100, 50), and a hit there reports band 2, so the later band wins at a
// shared spot. A point 11.9 off in both x and y still hits, although its straight-line distance is
// about 16.8, while a point exactly 12 off in x misses. That fits a per-axis reach of 12 with a
// strict bound.
void TestPeqEditor::markerHit_data()
{
    QTest::addColumn<QPointF>("pixel");
    QTest::addColumn<int>("band");
    // Bands 1 and 2 share a spot; band 4 sits alone.
    QTest::newRow("on the shared spot: the last band") << QPointF(100, 50) << 2;
    QTest::newRow("just inside the reach") << QPointF(111.9, 38.1) << 2;
    QTest::newRow("at the reach: no hit") << QPointF(112, 50) << 0;
    QTest::newRow("band 4") << QPointF(300, 120) << 4;
    QTest::newRow("nothing there") << QPointF(200, 75) << 0;
}

void TestPeqEditor::markerHit()
{
    QFETCH(QPointF, pixel);
    QFETCH(int, band);
    // Entries run from band 1, so a hit returns the array index plus one. Band 3's marker lies off
    // the plot at a negative x.
    const std::array<QPointF, BandCount> markers = {
        QPointF(100, 50), QPointF(100, 50), QPointF(-50, 10), QPointF(300, 120), QPointF(500, 200)};
    QCOMPARE(MarkerHit(markers, pixel), band);
}

// load(1, 2) reads set 2 as peq[1], so peq[1][0] is band 1 and its 5.0 shows as band(1).gain.
// Loading marks nothing: two ticks send nothing and the unsaved flag stays 0.
void TestPeqEditor::loadingSendsNothing()
{
    FakeLinkSession bus;
    bus.state.params.group(1).peq[1][0].gain = 5.0;
    PeqEditor editor(*bus.session);
    editor.load(1, 2);
    editor.tick();
    editor.tick();
    QVERIFY(bus.sent().isEmpty());
    QCOMPARE(editor.band(1).gain, 5.0);
    QCOMPARE(bus.state.unsavedChanges, 0);
}

// With framesPending at 5, neither slider move can go out at once. The second edit, on another
// band, must not replace the first: one tick after the link clears sends both, band 1 first, each
// under its own band index.
void TestPeqEditor::everyBandEditedBeforeATickGoesOut()
{
    FakeLinkSession bus;
    PeqEditor editor(*bus.session);
    editor.load(1, 3);
    // The link is busy, so neither move goes out at once.
    bus.state.link.framesPending = 5;
    editor.sliderMoved(PeqEditor::Gain, 150); // band 1: +3.0 dB
    // Slider moves act on the selected band, so this makes band 2 the target of the next move.
    editor.selectBand(2);
    editor.sliderMoved(PeqEditor::Gain, 90); // band 2: -3.0 dB
    bus.state.link.framesPending = 0;
    editor.tick();
    const auto packets = bus.sent();
    QCOMPARE(packets.size(), 2);
    QCOMPARE(packets[0].index, 1);
    QCOMPARE(packets[0].type, 2);
    QCOMPARE(packets[0].data, QByteArray::fromHex("03e80003 00aa 0300 00"));
    QCOMPARE(packets[1].index, 2);
    QCOMPARE(packets[1].data, QByteArray::fromHex("03e80003 0055 0300 00"));
    QCOMPARE(bus.state.unsavedChanges, FlagOn);
}

void TestPeqEditor::typedFrequencies_data()
{
    QTest::addColumn<int>("band");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("frequency");
    QTest::addColumn<int>("sends");
    QTest::newRow("2.5k in band 3") << 3 << "2.5k" << 2520.0 << 1;
    QTest::newRow("100Hz in the selected band") << 0 << "100Hz" << 101.0 << 1;
    QTest::newRow("5 Hz is the bottom of the grid") << 2 << "5" << 19.7 << 1;
    QTest::newRow("30 kHz is the top") << 2 << "30k" << 20200.0 << 1;
    QTest::newRow("abc changes nothing") << 4 << "abc" << 1000.0 << 0;
    QTest::newRow("nothing typed changes nothing") << 4 << "" << 1000.0 << 0;
}

void TestPeqEditor::typedFrequencies()
{
    QFETCH(int, band);
    QFETCH(QString, text);
    QFETCH(double, frequency);
    QFETCH(int, sends);
    FakeLinkSession bus;
    PeqEditor editor(*bus.session);
    editor.load(1, 2);
    QCOMPARE(editor.frequencyTyped(band, text), sends == 1);
    // After load the selected band is 1; typing into a named band also makes that band the
    // selection.
    const int selected = band == 0 ? 1 : band;
    QCOMPARE(editor.selectedBand(), selected);
    QCOMPARE(editor.band(selected).frequency, frequency);
    QCOMPARE(bus.sent().size(), sends);

    // Typed while the link is busy, it goes out on the next tick instead.
    bus.state.link.framesPending = 1;
    // The same text is typed again, so the value does not change, yet the row's send count is
    // still expected after the ticks: retyping queues a send.
    editor.frequencyTyped(band, text);
    bus.state.link.framesPending = 0;
    QVERIFY(bus.sent().isEmpty());
    editor.tick();
    // Two ticks still give only one packet, because a typed frequency goes out once and is not
    // repeated on later ticks.
    editor.tick();
    QCOMPARE(bus.sent().size(), sends);
}

// flatClicked only sets the box. The band's bypass, the move of the selection to that band and the
// flat curve all wait for the next tick. The flat state then goes out twice, and the band keeps
// its gain so that clearing the box brings the gain back.
void TestPeqEditor::flatBoxIsServedOnTheTicks()
{
    FakeLinkSession bus;
    PeqEditor editor(*bus.session);
    editor.load(1, 2);
    editor.gainTyped(2, 6.0);
    // Throws away gainTyped's packet so that only the FLAT traffic is counted.
    bus.sent();
    editor.selectBand(4);

    editor.flatClicked(2, true);
    QVERIFY(editor.flatBox(2));
    QVERIFY(!editor.isFlat(2)); // not before the tick
    QVERIFY(bus.sent().isEmpty());
    editor.tick();
    QVERIFY(editor.isFlat(2));
    QCOMPARE(editor.selectedBand(), 2);
    QCOMPARE(editor.band(2).gain, 6.0); // kept for when it is switched on again
    // Band 2 was the only band given gain, so with it flat every point of the curve is 0.
    for (const CurvePoint& point : editor.curve().points)
        QCOMPARE(point.level, 0.0);
    editor.tick();
    editor.tick();
    const auto packets = bus.sent();
    QCOMPARE(packets.size(), 2);
    for (const auto& packet : packets) {
        QCOMPARE(packet.index, 2);
        QCOMPARE(packet.data, QByteArray::fromHex("03e800 0000aa 0300 64"));
    }

    editor.flatClicked(2, false);
    editor.tick();
    QVERIFY(!editor.isFlat(2));
    // Clearing the box also waits for a tick, and the packet sent then differs from the flat one.
    QCOMPARE(bus.sent().last().data, QByteArray::fromHex("03e800 0600aa 0300 00"));
}

// Gain is clamped to ±12 dB and rounded to the nearest 0.1 (3.04 gives 3.0, -0.06 gives -0.1).
// Frequency goes to the nearest grid entry, so 2010 goes down to 2000 and 2030 goes up to 2040;
// anything under the grid becomes its bottom entry, 19.7.
void TestPeqEditor::draggingClampsAndSnaps_data()
{
    QTest::addColumn<double>("toFrequency");
    QTest::addColumn<double>("toGain");
    QTest::addColumn<double>("frequency");
    QTest::addColumn<double>("gain");
    QTest::newRow("to the top") << 1000.0 << 14.8 << 1000.0 << 12.0;
    QTest::newRow("below the plot") << 1000.0 << -19.0 << 1000.0 << -12.0;
    QTest::newRow("nearest grid entry below") << 2010.0 << 3.04 << 2000.0 << 3.0;
    QTest::newRow("nearest grid entry above") << 2030.0 << -0.06 << 2040.0 << -0.1;
    QTest::newRow("below the grid") << 12.0 << 0.0 << 19.7 << 0.0;
}

void TestPeqEditor::draggingClampsAndSnaps()
{
    QFETCH(double, toFrequency);
    QFETCH(double, toGain);
    QFETCH(double, frequency);
    QFETCH(double, gain);
    FakeLinkSession bus;
    PeqEditor editor(*bus.session);
    editor.load(1, 2);
    std::array<QPointF, BandCount> markers{};
    markers.fill(QPointF(-100, -100));
    markers[2] = QPointF(203, 74);
    // Only band 3's marker is near: (205, 70) is 2 and 4 off from (203, 74), so band 3 becomes
    // both dragged and selected.
    editor.plotPressed(QPointF(205, 70), markers);
    QCOMPARE(editor.draggedBand(), 3);
    QCOMPARE(editor.selectedBand(), 3);
    editor.plotDragged(toFrequency, toGain);
    editor.plotReleased();
    QCOMPARE(editor.band(3).frequency, frequency);
    QCOMPARE(editor.band(3).gain, gain);
    editor.plotDragged(500.0, 5.0); // released: no longer dragged
    QCOMPARE(editor.band(3).frequency, frequency);
    // The whole press, drag and release has put out one packet so far, and the three ticks below
    // add exactly one more.
    QCOMPARE(bus.sent().size(), 1);
    for (int tick = 0; tick < 3; ++tick) {
        bus.link->waitForFrames(1);
        editor.tick();
    }
    QCOMPARE(bus.sent().size(), 2);
}

// Band 2 is loaded with bypass set. Pressing its marker neither starts a drag nor selects it: the
// selection stays at band 1 from load, the drag leaves band 2's gain at 0, and nothing is sent.
void TestPeqEditor::aFlatMarkerIsNotDragged()
{
    FakeLinkSession bus;
    PeqEditor editor(*bus.session);
    bus.state.params.group(1).peq[1][1].bypass = 1;
    editor.load(1, 2);
    std::array<QPointF, BandCount> markers{};
    markers.fill(QPointF(-100, -100));
    markers[1] = QPointF(50, 50);
    editor.plotPressed(QPointF(50, 50), markers);
    QCOMPARE(editor.draggedBand(), 0);
    QCOMPARE(editor.selectedBand(), 1);
    editor.plotDragged(5000.0, 6.0);
    QCOMPARE(editor.band(2).gain, 0.0);
    QVERIFY(bus.sent().isEmpty());
}

// flushPending sends everything queued at once, whatever the link state. The FLAT change on band 5
// goes first, then band 1's Q. Nothing is left for later ticks, and store writes the editor's
// values into the parameter set.
void TestPeqEditor::closingSendsWhatIsPending()
{
    FakeLinkSession bus;
    PeqEditor editor(*bus.session);
    editor.load(1, 2);
    bus.state.link.framesPending = 1;
    // Acts on band 1, which load selects; position 80 ends up stored as Q 8.0.
    editor.sliderMoved(PeqEditor::Q, 80);
    editor.flatClicked(5, true);
    bus.state.link.framesPending = 0;
    QVERIFY(bus.sent().isEmpty());
    editor.flushPending();
    const auto packets = bus.sent();
    QCOMPARE(packets.size(), 2);
    QCOMPARE(packets[0].index, 5); // the FLAT box first: it selects its band
    QCOMPARE(packets[0].data.back(), char(0x64));
    QCOMPARE(packets[1].index, 1);
    QCOMPARE(packets[1].data, QByteArray::fromHex("03e800 0000aa 0800 00"));
    editor.tick();
    // The flush also used up the repeat that a FLAT change otherwise gets on a later tick.
    QVERIFY(bus.sent().isEmpty());
    editor.store();
    QCOMPARE(bus.state.params.group(1).peq[1][0].q, 8.0);
    QCOMPARE(bus.state.params.group(1).peq[1][4].bypass, 1);
}

QTEST_GUILESS_MAIN(TestPeqEditor)
#include "tst_peqeditor.moc"
