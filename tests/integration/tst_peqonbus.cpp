// SPDX-License-Identifier: GPL-3.0-or-later
// The parametric-EQ window on the simulated bus: the real controls, found by
// name, and what reaches the device. Sends are paced by hand-driven ticks.

#include "EditorsOnBus.h"
#include "WidgetInput.h"
#include "editors/CurvePlots.h"
#include "editors/PeqWindow.h"
#include "widgets/NumericBox.h"
#include "widgets/ResponsePlot.h"

#include <QCheckBox>
#include <QSlider>
#include <QTimer>

using namespace sorvane;
using namespace sorvane::test;

namespace
{
// Fixture for the PEQ editor window on the simulated bus, with helpers to find the response plot
// and to aim mouse events at points inside its plot area.
struct PeqOnBus : EditorWindowOnBus<PeqWindow, EditorKind::Peq> {
    ResponsePlot* plot() { return control<ResponsePlot>("XXYY"); }
    // Takes a point relative to the plot area's top-left corner, shifts it by that corner and
    // rounds it to whole pixels, so marker centres can be fed straight to QTest mouse calls.
    QPoint onPlot(QPointF pixel) { return (plot()->plotRect().topLeft() + pixel).toPoint(); }
};

// Keeps only PEQ band frames, in log order, so counts and payload checks ignore any other traffic
// on the bus.
QList<LoggedFrame> PeqFrames(const QList<LoggedFrame>& frames)
{
    QList<LoggedFrame> peq;
    for (const auto& frame : frames) {
        if (frame.command == Cmd::PeqBand)
            peq.append(frame);
    }
    return peq;
}
} // namespace

// Each slot builds its own fixture, so no window or bus state carries from one test to the next.
class TestPeqOnBus : public QObject
{
    Q_OBJECT
private slots:
    void gainSliderSendsAtOnceAndOnTwoTicks();
    void typedFrequencySelectsTheBand();
    void flatBoxSendsTheBandFlat();
    void draggingAMarker();
    void channelValuesSurviveAReopen();
};

void TestPeqOnBus::gainSliderSendsAtOnceAndOnTwoTicks()
{
    PeqOnBus bus;
    QVERIFY(bus.startWindow());
    // Run 1 opens with the gain slider at 120; run 2 reopens after run 1 stored 3.5 dB, so the
    // slider starts at 155 and is set back to 120 and ticked out before the count is taken.
    for (int run = 1; run <= 2; ++run) {
        QVERIFY(bus.open(2));
        auto* gain = bus.control<QSlider>("ktrack2");
        QCOMPARE(gain->value(), run == 1 ? 120 : 155);
        if (run == 2) {
            gain->setSliderPosition(120); // back to 0 dB first
            bus.tick();
            bus.tick();
            bus.tick();
        }
        // Frames logged before this mark are not counted, so earlier sends cannot inflate the
        // counts below.
        const int from = int(bus.framesSince(0).size());
        // At 120 for 0 dB, 155 gives 3.5 dB, a tenth of a dB per step; the editor and both boxes
        // show it without waiting for a tick.
        gain->setSliderPosition(155); // as a drag does
        QCOMPARE(bus.window->editor().band(1).gain, 3.5);
        QCOMPARE(bus.control<NumericBox>("edit2")->text(), QString("3.50dB"));
        QCOMPARE(bus.control<NumericBox>("edit5")->text(), QString("3.50dB"));
        // Exactly one frame goes out at once, before any tick.
        QCOMPARE(bus.framesSince(from).size(), 1);
        // Three ticks bring the PEQ frames to three, so the ticks add two sends to the first one.
        for (int tick = 0; tick < 3; ++tick)
            bus.tick();
        const auto frames = PeqFrames(bus.framesSince(from));
        QCOMPARE(frames.size(), 3);
        const auto& last = frames.last();
        // The last frame's header fields and payload are pinned here, so any change to how band 1
        // is encoded must update these values.
        QCOMPARE(last.device, EditorDevice);
        QCOMPARE(last.sub1, 1);
        QCOMPARE(last.sub2, 32);
        QCOMPARE(last.index, 1);
        QCOMPARE(last.type, 1);
        QCOMPARE(last.data, QByteArray::fromHex("03e800 0332aa 0300 00"));
        bus.window->accept();
        // The stored set is indexed by channel minus one, then band minus one, so channel 2 band 1
        // lands in peq[1][0].
        QCOMPARE(bus.state.params.group(EditorGroup).peq[1][0].gain, 3.5);
    }
}

void TestPeqOnBus::typedFrequencySelectsTheBand()
{
    PeqOnBus bus;
    QVERIFY(bus.startWindow());
    QVERIFY(bus.open(3));
    const int from = int(bus.log->frames().size());
    auto* box = bus.control<EntryBox>("edit10");
    // The typed 2.5k is stored as 2520 Hz and the box rewrites it in its own format, while the
    // band selector moves to band 3.
    TypeAndEnter(box, "2.5k");
    // Enter is taken by the box, not by the dialog, so the window stays open.
    QVERIFY(bus.window->isVisible()); // Enter is the box's
    QCOMPARE(bus.window->editor().selectedBand(), 3);
    QCOMPARE(bus.window->editor().band(3).frequency, 2520.0);
    QCOMPARE(box->text(), QString("2.52KHz"));
    QCOMPARE(bus.control<QSlider>("TrackBar6")->value(), 3);
    QCOMPARE(bus.control<QSlider>("ktrack1")->value(), 251);

    // Text that is not a frequency, then Return, leaves both the value and the box text as they
    // were.
    box->selectAll();
    QTest::keyClicks(box, "abc");
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(bus.window->editor().band(3).frequency, 2520.0);
    QCOMPARE(box->text(), QString("2.52KHz"));

    // One frame in all: the rejected entry sends nothing.
    const auto frames = PeqFrames(bus.framesSince(from));
    QCOMPARE(frames.size(), 1);
    QCOMPARE(frames[0].index, 3);
    QCOMPARE(frames[0].type, 2);
    QCOMPARE(frames[0].data, QByteArray::fromHex("09d800 0000aa 0300 00"));
    bus.window->accept();
}

void TestPeqOnBus::flatBoxSendsTheBandFlat()
{
    PeqOnBus bus;
    QVERIFY(bus.startWindow());
    QVERIFY(bus.open(2));
    // Band 2 gets 6 dB before the mark is taken, so that send is not counted.
    bus.window->editor().gainTyped(2, 6.0);
    const int from = int(bus.framesSince(0).size());
    auto* flat = bus.control<QCheckBox>("CheckBox2");
    QTest::mouseClick(flat, Qt::LeftButton);
    QVERIFY(flat->isChecked());
    // The band's box is disabled right after the click; the slider is checked only after a tick.
    QVERIFY(!bus.control<NumericBox>("edit8")->isEnabled());
    bus.tick();
    QVERIFY(!bus.control<QSlider>("ktrack2")->isEnabled());
    bus.tick();
    bus.tick();
    const auto frames = PeqFrames(bus.framesSince(from));
    // The three ticks give two frames, both carrying the same payload for band 2.
    QCOMPARE(frames.size(), 2);
    for (const auto& frame : frames) {
        QCOMPARE(frame.index, 2);
        QCOMPARE(frame.data, QByteArray::fromHex("03e800 0000aa 0300 64"));
    }
    // The curve is drawn without band 2; its marker stays.
    for (const QPointF& point : bus.plot()->tracePoints(PeqCurveTrace))
        QCOMPARE(point.y(), 0.0);
    // Trace 2 keeps its height off the flat line, so band 2's marker still shows the 6 dB band.
    QCOMPARE(bus.plot()->tracePoints(2).first().y(), 6.3);
    bus.window->accept();
    // Accept stores the flat state for channel 2 band 2.
    QCOMPARE(bus.state.params.group(EditorGroup).peq[1][1].bypass, 1);

    // Closed before the next tick, the window still sends the band flat and
    // stores it: the set and the device agree.
    QVERIFY(bus.open(2));
    const int closing = int(bus.framesSince(0).size());
    // The reopened window starts flat, so this click clears it, and accept follows before any
    // tick.
    QTest::mouseClick(bus.control<QCheckBox>("CheckBox2"), Qt::LeftButton);
    bus.window->accept();
    // The cleared state is stored, and the close sends exactly one frame carrying the 6 dB band.
    QCOMPARE(bus.state.params.group(EditorGroup).peq[1][1].bypass, 0);
    const auto sentOnClose = PeqFrames(bus.framesSince(closing));
    QCOMPARE(sentOnClose.size(), 1);
    QCOMPARE(sentOnClose[0].data, QByteArray::fromHex("03e800 0600aa 0300 00"));
}

void TestPeqOnBus::draggingAMarker()
{
    PeqOnBus bus;
    QVERIFY(bus.startWindow());
    QVERIFY(bus.open(2));
    ResponsePlot* plot = bus.plot();
    // The plot area's height, used to drag past its bottom edge.
    const int bottom = plot->plotRect().height();
    // Every band starts on the same spot, where the last of them is the one
    // caught; band 1 is moved away first.
    bus.window->editor().frequencyTyped(1, "100");
    for (int run = 1; run <= 2; ++run) {
        const QPointF marker = bus.window->markerCentres()[0];
        // Pressing on band 1's marker and moving to the top edge clamps the gain at 12 dB, slider
        // 240.
        QTest::mousePress(plot, Qt::LeftButton, {}, bus.onPlot(marker));
        QTest::mouseMove(plot, bus.onPlot({marker.x() + 20, 0}));
        QCOMPARE(bus.window->editor().band(1).gain, 12.0);
        QCOMPARE(bus.control<QSlider>("ktrack2")->value(), 240);
        // Moving 20 px below the area clamps the gain at -12 dB, and the 20 px step right raises
        // the frequency.
        QTest::mouseMove(plot, bus.onPlot({marker.x() + 20, bottom + 20.0}));
        QTest::mouseRelease(plot, Qt::LeftButton, {}, bus.onPlot({marker.x() + 20, bottom + 20.0}));
        QCOMPARE(bus.window->editor().band(1).gain, -12.0);
        QVERIFY(bus.window->editor().band(1).frequency > 100.0);
        // The marker then sits at bottom - 1 scaled by 27/30, e.g. a 301 px tall area gives 270.
        QCOMPARE(bus.window->markerCentres()[0].y(), double(bottom - 1) * 27.0 / 30.0);
        bus.tick();
        bus.tick();
        const auto frames = PeqFrames(bus.framesSince(0));
        QVERIFY(!frames.isEmpty());
        // Bytes 3 to 5 of the last payload are checked after two ticks.
        QCOMPARE(frames.last().data.mid(3, 3), QByteArray::fromHex("0c0055"));
        // A second drag starts from where the first left the marker.
        plot->setCursorShape(Qt::ArrowCursor);
        QTest::mouseMove(plot, bus.onPlot(bus.window->markerCentres()[0]));
        QCOMPARE(plot->cursor().shape(), Qt::PointingHandCursor);
    }
    bus.window->accept();
}

void TestPeqOnBus::channelValuesSurviveAReopen()
{
    PeqOnBus bus;
    QVERIFY(bus.startWindow());
    QVERIFY(bus.open(2));
    // Band 4 of channel 2 gets -6.5 dB gain and a Q of 12, which accept stores.
    bus.window->editor().gainTyped(4, -6.5);
    bus.window->editor().qTyped(4, 12.0);
    bus.window->accept();

    QVERIFY(bus.open(3));
    // Channel 3 keeps its own values: its band 4 gain is still 0.
    QCOMPARE(bus.control<NumericBox>("edit14")->value(), 0.0);
    bus.window->reject(); // the close box and Escape store the same way

    QVERIFY(bus.open(2));
    QCOMPARE(bus.control<NumericBox>("edit14")->value(), -6.5);
    QCOMPARE(bus.control<NumericBox>("edit15")->value(), 12.0);
    // Reopening channel 2 brings back band 4's values and selects band 4.
    QCOMPARE(bus.control<QSlider>("TrackBar6")->value(), 4);
    QCOMPARE(bus.control<QSlider>("ktrack3")->value(), 120);
    bus.window->accept();
    // Only channel 2's band 4 changed; channel 3's band 4 gain stays 0.
    QCOMPARE(bus.state.params.group(EditorGroup).peq[1][3].gain, -6.5);
    QCOMPARE(bus.state.params.group(EditorGroup).peq[2][3].gain, 0.0);
}

// Builds the application and runs each private slot of the class in turn.
QTEST_MAIN(TestPeqOnBus)
#include "tst_peqonbus.moc"
