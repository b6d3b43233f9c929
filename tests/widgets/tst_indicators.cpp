// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/BarMeter.h"
#include "widgets/Lamp.h"
#include "widgets/Thermometer.h"

#include <QPaintEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <climits>
#include <limits>

using namespace sorvane;

namespace
{
// Not-a-number and infinity are fed to the setters, and the data rows state for each one whether
// it is ignored or clamped.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Painting at the preferred size, squeezed and stretched must not fail.
void PaintAtOddSizes(QWidget& widget)
{
    // The six sizes are the preferred size, an empty size, a single pixel, two lopsided strips and
    // one size larger than the preferred one. Layout arithmetic therefore meets zero, tiny and
    // extreme aspect ratios.
    for (const QSize size : {widget.sizeHint(), QSize(0, 0), QSize(1, 1), QSize(3, 300),
                             QSize(300, 3), QSize(600, 900)}) {
        widget.resize(size);
        // grab() runs a full paint into a pixmap, so any failure in the widget's paint code for
        // this size shows up here.
        const QPixmap picture = widget.grab();
        // The empty 0x0 size is the only one expected to give a null picture; every other size
        // must give a real one.
        QCOMPARE(picture.isNull(), size.isEmpty());
    }
}
// The area of every paint event a widget gets until stop(); grab() paints
// too, so recording stops before a picture is taken.
class PaintRecorder : public QObject
{
public:
    // The filter sits on this one widget, so paint events of its children or its parent are not
    // counted. The recorder does not own the widget.
    explicit PaintRecorder(QWidget* widget) : widget_(widget) { widget->installEventFilter(this); }
    // This must be called before any grab(), or the full paint that grab() does would be counted
    // and would make painted cover the whole widget.
    void stop() { widget_->removeEventFilter(this); }

    // The union of the regions of all recorded paint events, in the widget's own coordinates.
    QRegion painted;
    // The repaint tests expect 0 or 1 here, so several updates caused by one change must reach the
    // widget as a single paint event.
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            painted += static_cast<QPaintEvent*>(event)->region();
        }
        // Returning false passes every event on to the widget, so recording never changes what
        // gets drawn.
        return false;
    }

private:
    QWidget* widget_;
};

// Runs the repaints that updates have asked for.
void DeliverPaints()
{
    // This dispatches the update requests queued so far. processEvents then handles what they and
    // the platform queue in turn, so the paints have happened when the function returns.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Whether every pixel that differs between the two pictures lies in the area.
bool ChangesInside(const QImage& before, const QImage& after, const QRegion& area)
{
    // The loop walks the size of before; both pictures are grabs of one widget with no resize
    // between them. A changed pixel outside the repainted area would stay stale on screen.
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            if (before.pixel(x, y) != after.pixel(x, y) && !area.contains(QPoint(x, y)))
                return false;
        }
    }
    return true;
}

// What the window shows at the widget's place, as the screen has it: the
// result of the repaints, not of a fresh full painting.
QImage OnScreen(QWidget* widget)
{
    // grabWindow takes a rectangle in window coordinates, so the widget's top-left corner is
    // mapped into the top-level window first.
    const QPoint at = widget->mapTo(widget->window(), QPoint(0, 0));
    // Both sides of each comparison are converted to RGB32, so QImage equality compares pixels
    // rather than failing on differing formats.
    return widget->screen()
        ->grabWindow(widget->window()->winId(), at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// A window holding one indicator, shown offscreen, so that repaints can be
// watched both on the indicator and on the window behind it.
struct Shown {
    // Once reparented, the indicator is a child of this window and is deleted with it, which is
    // why the tests create indicators with new.
    QWidget window;
    explicit Shown(QWidget* indicator, QSize size)
    {
        indicator->setParent(&window);
        // The 10 px offset inside a window 20 px larger leaves a 10 px band of window on every
        // side. A repaint that spills past the indicator therefore lands on the window's recorder.
        indicator->setGeometry(QRect(QPoint(10, 10), size));
        window.resize(size + QSize(20, 20));
        window.show();
    }
};
} // namespace

// QTest runs each private slot as a test function; a slot named X_data fills the table of rows
// that X is run once for.
class TestIndicators : public QObject
{
    Q_OBJECT
private slots:
    void lampSignalsOnlyChanges();
    void lampKeepsItsColourAndFitsItsText();
    void meterValue_data();
    void meterValue();
    void meterZones_data();
    void meterZones();
    void meterSegmentsStackUpwards();
    void meterRepaintsOnlyChangedSegments_data();
    void meterRepaintsOnlyChangedSegments();
    void thermometerValue_data();
    void thermometerValue();
    void thermometerRange();
    void thermometerScale();
    void thermometerRepaintsOnlyTheColumn_data();
    void thermometerRepaintsOnlyTheColumn();
    void paintingOddValues();
};

void TestIndicators::lampSignalsOnlyChanges()
{
    Lamp lamp;
    QSignalSpy toggled(&lamp, &Lamp::toggled);
    // The lamp starts off, so switching it off again must emit nothing.
    lamp.setOn(false); // already off
    QCOMPARE(toggled.count(), 0);
    lamp.setOn(true);
    lamp.setOn(true);
    lamp.setOn(false);
    // Three calls give two signals, because the repeated setOn(true) changes nothing and must stay
    // silent.
    QCOMPARE(toggled.count(), 2);
    // Each spy entry is the argument list of one emission; its first argument is the new state.
    QCOMPARE(toggled.at(0).at(0).toBool(), true);
    QCOMPARE(toggled.at(1).at(0).toBool(), false);
    QVERIFY(!lamp.isOn());
}

void TestIndicators::lampKeepsItsColourAndFitsItsText()
{
    Lamp lamp;
    QCOMPARE(lamp.onColor(), QColor(0, 200, 0));
    lamp.setOnColor(QColor(Qt::red));
    // An invalid QColor leaves the previous on colour in place.
    lamp.setOnColor(QColor()); // invalid: ignored
    QCOMPARE(lamp.onColor(), QColor(Qt::red));

    // The off colour stays recognisably the lamp's colour, but darker.
    const QColor off = Lamp::OffColor(QColor(Qt::red), QColor(Qt::white));
    // QColor::value is the HSV brightness, 255 for pure red, so the off colour must come out below
    // 255.
    QVERIFY(off.value() < QColor(Qt::red).value());
    // Red must stay the largest channel, so the hue is still recognisably red.
    QVERIFY(off.red() > off.green() && off.red() > off.blue());

    const QSize bare = lamp.sizeHint();
    lamp.setText(QStringLiteral("32"));
    lamp.setTextPlace(Lamp::TextPlace::Below);
    // Text placed below must add at least one line of the lamp's font to the preferred height.
    QVERIFY(lamp.sizeHint().height() >= bare.height() + lamp.fontMetrics().height());
    lamp.setText(QStringLiteral("A long caption"));
    // The preferred width must hold the whole caption, even when the caption is wider than the
    // lamp itself.
    QVERIFY(lamp.sizeHint().width() >= lamp.fontMetrics().horizontalAdvance(lamp.text()));
}

void TestIndicators::meterValue_data()
{
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("shown");
    // Each row shows setValue clamping into 0..steps: 9 and 255 become 8, and -1 and INT_MIN
    // become 0.
    QTest::newRow("inside") << 8 << 5 << 5;
    QTest::newRow("full") << 8 << 8 << 8;
    QTest::newRow("above") << 8 << 9 << 8;
    QTest::newRow("byte 255") << 8 << 255 << 8;
    QTest::newRow("negative") << 8 << -1 << 0;
    QTest::newRow("INT_MIN") << 8 << INT_MIN << 0;
    QTest::newRow("INT_MAX") << 8 << INT_MAX << 8;
    // A step count of 0 is raised to 1, so the value 5 is then clamped to 1.
    QTest::newRow("steps below 1 act as 1") << 0 << 5 << 1;
    // 1000 steps are cut to kMaxSteps, and the value 1000 is then clamped to that same count.
    QTest::newRow("steps limited") << 1000 << 1000 << BarMeter::kMaxSteps;
}

void TestIndicators::meterValue()
{
    QFETCH(int, steps);
    QFETCH(int, value);
    QFETCH(int, shown);
    BarMeter meter;
    // Steps are set before the value, so the value is clamped against the new step count.
    meter.setSteps(steps);
    meter.setValue(value);
    QCOMPARE(meter.value(), shown);
}

void TestIndicators::meterZones_data()
{
    QTest::addColumn<int>("steps");
    // Index 0 of the list is segment 1, the bottom segment.
    QTest::addColumn<QList<BarMeter::Zone>>("zones"); // segment 1 upwards
    using Z = BarMeter::Zone;
    // With 8 segments the top one is red, the two below it are yellow and the five lowest are
    // green.
    QTest::newRow("the level meters") << 8 << QList<Z>{Z::Green, Z::Green,  Z::Green,  Z::Green,
                                                       Z::Green, Z::Yellow, Z::Yellow, Z::Red};
    QTest::newRow("four") << 4 << QList<Z>{Z::Green, Z::Green, Z::Yellow, Z::Red};
    QTest::newRow("two") << 2 << QList<Z>{Z::Green, Z::Red};
    // In every row the top segment is red, even when it is the only one.
    QTest::newRow("one") << 1 << QList<Z>{Z::Red};
}

void TestIndicators::meterZones()
{
    QFETCH(int, steps);
    QFETCH(QList<BarMeter::Zone>, zones);
    // ZoneOf is static and depends only on the segment number, counted from 1, and the segment
    // count.
    for (int segment = 1; segment <= steps; ++segment)
        QCOMPARE(BarMeter::ZoneOf(segment, steps), zones.at(segment - 1));
}

void TestIndicators::meterSegmentsStackUpwards()
{
    BarMeter meter;
    meter.resize(meter.sizeHint());
    // The default meter has 8 segments, numbered 1..8; numbers 0 and 9 name no cell and give an
    // empty rectangle.
    QVERIFY(meter.segmentRect(0).isEmpty());
    QVERIFY(meter.segmentRect(9).isEmpty());
    const QRectF widget(meter.rect());
    for (int segment = 1; segment <= 8; ++segment) {
        const QRectF cell = meter.segmentRect(segment);
        QVERIFY(!cell.isEmpty());
        QVERIFY(widget.contains(cell));
        // Screen y grows downwards, so a strictly smaller bottom means this segment sits above the
        // previous one, with a gap between them.
        if (segment > 1)
            QVERIFY(cell.bottom() < meter.segmentRect(segment - 1).top()); // above, with a gap
    }
    // Squeezed far below its preferred height, every segment is still there.
    meter.resize(10, 20);
    // At 20 px of height, 8 segments and their gaps must still leave every segment a positive
    // height.
    for (int segment = 1; segment <= 8; ++segment)
        QVERIFY(meter.segmentRect(segment).height() > 0);
}

void TestIndicators::meterRepaintsOnlyChangedSegments_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QList<int>>("changed"); // segments that change
    QTest::newRow("up one") << 3 << 4 << true << QList<int>{4};
    // Going down from 4 to 3 changes only segment 4, the one that goes dark.
    QTest::newRow("down one") << 4 << 3 << true << QList<int>{4};
    QTest::newRow("empty to full") << 0 << 8 << true << QList<int>{1, 2, 3, 4, 5, 6, 7, 8};
    QTest::newRow("down to zero") << 6 << 0 << true << QList<int>{1, 2, 3, 4, 5, 6};
    QTest::newRow("up into the red") << 6 << 8 << true << QList<int>{7, 8};
    QTest::newRow("the same value") << 5 << 5 << true << QList<int>{};
    // 255 is clamped to 8, the level already shown, so no segment changes.
    QTest::newRow("above the top while full") << 8 << 255 << true << QList<int>{};
    QTest::newRow("below zero while empty") << 0 << -3 << true << QList<int>{};
    // With the meter disabled, going from 2 to 6 is expected to change no pixel and need no
    // repaint.
    QTest::newRow("disabled shows no level") << 2 << 6 << false << QList<int>{};
}

// A new level repaints the segments that light up or go dark and nothing
// else: not the other segments, not the window behind the meter.
void TestIndicators::meterRepaintsOnlyChangedSegments()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, enabled);
    QFETCH(QList<int>, changed);

    // The meter is created with new because the window in Shown takes ownership of it.
    auto* meter = new BarMeter;
    Shown shown(meter, meter->sizeHint());
    // The window must be exposed so that updates become real paint events and grabWindow has
    // content to read.
    QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
    meter->setEnabled(enabled);
    meter->setValue(from);
    // Paints left over from setup are flushed here so that they are not recorded below.
    DeliverPaints();
    const QImage before = meter->grab().toImage();

    // The recorders start after the flush, so they see only the paints caused by setValue(to).
    PaintRecorder onMeter(meter);
    PaintRecorder behind(&shown.window);
    meter->setValue(to);
    DeliverPaints();
    // Recording stops before any grab(), whose full paint would otherwise be counted.
    onMeter.stop();
    behind.stop();
    // The screen must match a full fresh paint, so the partial repaints left nothing stale behind.
    QCOMPARE(OnScreen(meter), meter->grab().toImage().convertToFormat(QImage::Format_RGB32));
    // Every pixel that changed lies inside the recorded repaint area.
    QVERIFY(ChangesInside(before, meter->grab().toImage(), onMeter.painted));
    // Whatever it showed before, it now looks like a meter that showed the
    // new level from the start.
    BarMeter fresh;
    fresh.resize(meter->size());
    fresh.setEnabled(enabled);
    fresh.setValue(to);
    // A new meter of the same size, state and level must look identical, so the meter's history
    // leaves no trace in its picture.
    QCOMPARE(meter->grab().toImage(), fresh.grab().toImage());
    QCOMPARE(behind.paints, 0);
    // When anything changes there must be exactly one paint event, however many segments changed;
    // when nothing changes there must be none.
    QCOMPARE(onMeter.paints, changed.isEmpty() ? 0 : 1);
    for (int segment = 1; segment <= meter->steps(); ++segment) {
        // A segment's centre lies in the repainted region exactly when that segment is listed as
        // changed; unchanged segments must stay outside it.
        const QPoint centre = meter->segmentRect(segment).center().toPoint();
        QCOMPARE(onMeter.painted.contains(centre), changed.contains(segment));
    }
}

void TestIndicators::thermometerValue_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("shown");
    QTest::addColumn<double>("fill");
    QTest::newRow("zero is empty") << 0.0 << 0.0 << 0.0;
    // With the default range 0..140 the fill is (56 - 0) / 140 = 0.4.
    QTest::newRow("inside") << 56.0 << 56.0 << 0.4;
    QTest::newRow("top") << 140.0 << 140.0 << 1.0;
    // Finite values out of range are clamped, so 256 shows as 140 with a full column.
    QTest::newRow("above") << 256.0 << 140.0 << 1.0;
    QTest::newRow("below") << -20.0 << 0.0 << 0.0;
    // Non-finite values are ignored, so the earlier 70 stays, giving 70 / 140 = 0.5. Infinity is
    // not clamped to the top.
    QTest::newRow("NaN keeps the value") << kNaN << 70.0 << 0.5;
    QTest::newRow("infinity keeps the value") << kInf << 70.0 << 0.5;
}

void TestIndicators::thermometerValue()
{
    QFETCH(double, value);
    QFETCH(double, shown);
    QFETCH(double, fill);
    Thermometer thermometer;
    // Starting at 70 makes an ignored value distinguishable from the default of 0.
    thermometer.setValue(70.0);
    thermometer.setValue(value);
    QCOMPARE(thermometer.value(), shown);
    QCOMPARE(thermometer.fillFraction(), fill);
}

void TestIndicators::thermometerRange()
{
    Thermometer thermometer;
    QCOMPARE(thermometer.minimum(), 0.0);
    QCOMPARE(thermometer.maximum(), 140.0);
    thermometer.setValue(120);
    // 120 lies above the new maximum, so it is clamped to 100.
    thermometer.setRange(-20, 100); // the value follows into the new range
    QCOMPARE(thermometer.value(), 100.0);
    // Equal ends, reversed ends, a NaN end and an infinite end are each rejected, and the previous
    // range stays.
    for (const auto& bad : {std::pair(10.0, 10.0), std::pair(50.0, -50.0), std::pair(kNaN, 10.0),
                            std::pair(0.0, kInf)}) {
        thermometer.setRange(bad.first, bad.second);
        QCOMPARE(thermometer.minimum(), -20.0);
        QCOMPARE(thermometer.maximum(), 100.0);
    }
}

void TestIndicators::thermometerScale()
{
    Thermometer thermometer;
    // On 0..140 the major ticks are every 20 and the minor ticks fall halfway between them.
    QCOMPARE(thermometer.majorTicks(), QList<double>({0, 20, 40, 60, 80, 100, 120, 140}));
    QCOMPARE(thermometer.minorTicks(), QList<double>({10, 30, 50, 70, 90, 110, 130}));
    thermometer.setRange(-5, 42);
    // On -5..42 the major step becomes 10, and only ticks inside the range are listed, starting at
    // 0 rather than -5.
    QCOMPARE(thermometer.majorTicks(), QList<double>({0, 10, 20, 30, 40}));
    thermometer.setRange(1e300, 1e301); // absurd, but must stay small and finite
    // A huge range must still give a short tick list rather than a huge or endless one.
    QVERIFY(thermometer.majorTicks().size() <= 10);
    // The preferred width leaves room for the widest scale text.
    thermometer.setRange(0, 140);
    // The preferred width must exceed the width of the widest scale text, "140", by more than 20
    // px.
    QVERIFY(thermometer.sizeHint().width() >
            thermometer.fontMetrics().horizontalAdvance("140") + 20);
}

void TestIndicators::thermometerRepaintsOnlyTheColumn_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<bool>("repainted");
    QTest::newRow("warms up") << 0.0 << 25.0 << true;
    // Even a one-degree rise moves the column enough to need a repaint.
    QTest::newRow("a degree more") << 25.0 << 26.0 << true;
    QTest::newRow("cools to zero") << 56.0 << 0.0 << true;
    QTest::newRow("the full range") << 0.0 << 140.0 << true;
    QTest::newRow("the same reading") << 25.0 << 25.0 << false;
    // 200 is clamped to 140, which is already shown, so nothing is repainted.
    QTest::newRow("above the top while full") << 140.0 << 200.0 << false;
    // NaN is ignored, the reading stays at 25 and no paint happens.
    QTest::newRow("NaN") << 25.0 << kNaN << false;
}

// A new reading repaints the tube where the column moves, not the scale and
// not the window behind.
void TestIndicators::thermometerRepaintsOnlyTheColumn()
{
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(bool, repainted);

    auto* thermometer = new Thermometer;
    Shown shown(thermometer, thermometer->sizeHint());
    QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
    thermometer->setValue(from);
    DeliverPaints();
    const QImage before = thermometer->grab().toImage();

    PaintRecorder onThermometer(thermometer);
    PaintRecorder behind(&shown.window);
    thermometer->setValue(to);
    DeliverPaints();
    onThermometer.stop();
    behind.stop();
    QCOMPARE(OnScreen(thermometer),
             thermometer->grab().toImage().convertToFormat(QImage::Format_RGB32));
    QVERIFY(ChangesInside(before, thermometer->grab().toImage(), onThermometer.painted));
    QCOMPARE(behind.paints, 0);
    // There is exactly one paint event when the reading moves and none otherwise.
    QCOMPARE(onThermometer.paints, repainted ? 1 : 0);
    // The scale starts right of the bulb, which is as wide as a fifth of the
    // preferred width at least.
    const int scaleLeft = thermometer->width() / 2;
    // Half the width is used as the scale's left edge. The repainted area must stay left of it, so
    // no ticks or labels are redrawn. With no repaint, the region's bounding rectangle is null and
    // its right() is -1.
    QVERIFY(onThermometer.painted.boundingRect().right() < scaleLeft);
}

void TestIndicators::paintingOddValues()
{
    Lamp lamp;
    lamp.setText(QStringLiteral("32"));
    lamp.setOn(true);
    PaintAtOddSizes(lamp);
    lamp.setTextPlace(Lamp::TextPlace::Below);
    lamp.setEnabled(false);
    PaintAtOddSizes(lamp);

    BarMeter meter;
    meter.setValue(8);
    PaintAtOddSizes(meter);
    // At kMaxSteps with INT_MAX clamped to the top, every segment of the largest allowed meter is
    // lit.
    meter.setSteps(BarMeter::kMaxSteps);
    meter.setValue(INT_MAX);
    PaintAtOddSizes(meter);

    Thermometer thermometer;
    // The values cover the range ends, values just inside them, huge values far outside and NaN,
    // each painted at every odd size.
    for (const double value : {0.0, 0.001, 139.999, 140.0, 1e300, -1e300, kNaN}) {
        thermometer.setValue(value);
        PaintAtOddSizes(thermometer);
    }
    // The span from -1e300 to 1e300 is 2e300, which is still finite, so the fill arithmetic works
    // on very large but finite numbers.
    thermometer.setRange(-1e300, 1e300);
    thermometer.setValue(1e299);
    PaintAtOddSizes(thermometer);
}

// QTEST_MAIN creates the application and runs the slots. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestIndicators)
#include "tst_indicators.moc"
