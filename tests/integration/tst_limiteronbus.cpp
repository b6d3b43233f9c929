// SPDX-License-Identifier: GPL-3.0-or-later
// The limiter window on the simulated bus: the real controls, found by name
// and worked with the mouse and the keys, and what reaches the device. Sends
// are paced by hand-driven ticks, except in the one test that leaves the
// window's own timer running.

#include "EditorsOnBus.h"
#include "WidgetInput.h"
#include "editors/LimiterWindow.h"
#include "widgets/NumericBox.h"
#include "widgets/ResponsePlot.h"
#include "widgets/SwitchButton.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <algorithm>

using namespace sorvane;
using namespace sorvane::test;

namespace
{
constexpr int High = 2;
constexpr int Low = 3;

struct LimiterOnBus : EditorWindowOnBus<LimiterWindow, EditorKind::Limiter> {
    ResponsePlot* plot() { return control<ResponsePlot>("xxyy"); }
    QSlider* slider(int number)
    {
        return control<QSlider>(QStringLiteral("fctrackbar%1").arg(number).toLatin1().constData());
    }
    NumericBox* box(int number)
    {
        return control<NumericBox>(QStringLiteral("edit%1").arg(number).toLatin1().constData());
    }
    QStringList boxTexts()
    {
        QStringList texts;
        for (int number = 1; number <= 5; ++number)
            texts << box(number)->text();
        return texts;
    }
    Limiter& stored(int channel)
    {
        return state.params.group(EditorGroup).limiter[std::size_t(channel - 1)];
    }
    // The limiter's frames logged since `from`, as "command index type data".
    QStringList limiterFrames(int from)
    {
        QStringList described;
        for (const auto& frame : framesSince(from)) {
            if (frame.command < Cmd::PostGainPhase || frame.command > Cmd::LimiterDecay)
                continue;
            described << QStringLiteral("%1 %2 %3 %4")
                             .arg(frame.command)
                             .arg(frame.index)
                             .arg(frame.type)
                             .arg(QString::fromLatin1(frame.data.toHex()));
        }
        return described;
    }
    int frameCount() { return int(framesSince(0).size()); }
};

QList<QPointF> Curve(double knee)
{
    return {{-70, -70}, {knee, knee}, {10, knee}};
}

} // namespace

class TestLimiterOnBus : public QObject
{
    Q_OBJECT
private slots:
    void channelsOnScreen();
    void switchOffAndOn();
    void holdSliderByKeysAndMouse();
    void typedPostGain();
    void ownTimerSends();
    void helpButton();
};

// High opens off (the new group's setting) and Low at +3 dB; opened in turn,
// nothing of one channel stays behind, and opening sends nothing.
void TestLimiterOnBus::channelsOnScreen()
{
    LimiterOnBus bus;
    QVERIFY(bus.startWindow());
    bus.stored(Low).thresholdStep = 63;
    const GroupParams before = bus.state.params.group(EditorGroup);
    const int from = bus.frameCount();
    for (int run = 1; run <= 2; ++run) {
        QVERIFY(bus.open(High));
        QCOMPARE(bus.window->windowTitle(), QString("High Limit"));
        auto* onOff = bus.control<SwitchButton>("SW1");
        QCOMPARE(onOff->text(), QString("OFF"));
        QVERIFY(!onOff->isChecked());
        QCOMPARE(bus.slider(1)->value(), 0);
        QVERIFY(!bus.slider(1)->isEnabled());
        QVERIFY(!bus.box(1)->isEnabled());
        QCOMPARE(bus.slider(2)->value(), 10);
        QCOMPARE(bus.slider(5)->value(), 10);
        QCOMPARE(bus.boxTexts(), (QStringList{"-60dB", "10", "100", "100", "0"}));
        QCOMPARE(bus.plot()->tracePoints(0), Curve(10));
        QCOMPARE(bus.plot()->traceColor(0), QColor(255, 0, 0));
        const auto labels = bus.window->findChildren<QLabel*>();
        QVERIFY(std::any_of(labels.begin(), labels.end(),
                            [](QLabel* label) { return label->text() == "Limit"; }));
        bus.window->accept();

        QVERIFY(bus.open(Low));
        QCOMPARE(bus.window->windowTitle(), QString("Low Limit"));
        QVERIFY(bus.control<SwitchButton>("SW1")->isChecked());
        QCOMPARE(bus.slider(1)->value(), 63);
        QVERIFY(bus.slider(1)->isEnabled());
        QVERIFY(bus.box(1)->isEnabled());
        QCOMPARE(bus.box(1)->text(), QString("3dB"));
        QCOMPARE(bus.plot()->tracePoints(0), Curve(3));
        QCOMPARE(bus.plot()->traceColor(0), QColor(255, 0, 255));
        bus.window->accept();
    }
    QCOMPARE(bus.limiterFrames(from), QStringList());
    QVERIFY(bus.state.params.group(EditorGroup) == before);
}

// Off: 100 at once and on the next two ticks; on again: the threshold.
void TestLimiterOnBus::switchOffAndOn()
{
    LimiterOnBus bus;
    QVERIFY(bus.startWindow());
    bus.stored(High).thresholdStep = 30; // -30 dB
    for (int run = 1; run <= 2; ++run) {
        QVERIFY(bus.open(High));
        auto* onOff = bus.control<SwitchButton>("SW1");
        int from = bus.frameCount();
        QTest::mouseClick(onOff, Qt::LeftButton);
        QVERIFY(!onOff->isChecked());
        QVERIFY(!bus.slider(1)->isEnabled());
        QVERIFY(!bus.box(1)->isEnabled());
        QCOMPARE(bus.plot()->tracePoints(0), Curve(10));
        QCOMPARE(bus.stored(High).thresholdStep, LimiterOff);
        QCOMPARE(bus.limiterFrames(from), QStringList{"9 0 1 64"});
        for (int tick = 0; tick < 3; ++tick)
            bus.tick();
        QCOMPARE(bus.limiterFrames(from), QStringList(3, "9 0 1 64"));
        const LoggedFrame last = bus.framesSince(from).last();
        QCOMPARE(last.device, EditorDevice);
        QCOMPARE(last.sub1, 1);
        QCOMPARE(last.sub2, 32);

        from = bus.frameCount();
        QTest::mouseClick(onOff, Qt::LeftButton);
        QVERIFY(onOff->isChecked());
        QVERIFY(bus.slider(1)->isEnabled());
        QCOMPARE(bus.box(1)->text(), QString("-30dB"));
        QCOMPARE(bus.plot()->tracePoints(0), Curve(-30));
        for (int tick = 0; tick < 3; ++tick)
            bus.tick();
        QCOMPARE(bus.limiterFrames(from), QStringList(3, "9 0 1 1e"));
        QTest::mouseClick(bus.control<QPushButton>("dxButton1"), Qt::LeftButton);
        QVERIFY(!bus.window->isVisible());
        QCOMPARE(int(bus.stored(High).thresholdStep), 30);
    }
}

// A key moves the hold slider one step; letting go of the key or the mouse
// sends the hold time on the next two ticks, and nothing else.
void TestLimiterOnBus::holdSliderByKeysAndMouse()
{
    LimiterOnBus bus;
    QVERIFY(bus.startWindow());
    for (int run = 1; run <= 2; ++run) {
        QVERIFY(bus.open(Low));
        QSlider* hold = bus.slider(2);
        NumericBox* box = bus.box(2);
        // Run 1 steps from 10 to 11, run 2 from 100 down to 99.
        const int stepTo = run == 1 ? 11 : 99;
        const QString stepped = QStringLiteral("11 0 2 %1").arg(stepTo, 4, 16, QChar('0'));
        int from = bus.frameCount();
        hold->setFocus();
        QTest::keyClick(hold, run == 1 ? Qt::Key_Right : Qt::Key_Left);
        QCOMPARE(box->text(), QString::number(stepTo));
        QVERIFY(!box->isHighlighted());
        for (int tick = 0; tick < 3; ++tick)
            bus.tick();
        QCOMPARE(bus.limiterFrames(from), QStringList(2, stepped));

        // Run 1 drags to the right end, run 2 to the left end.
        from = bus.frameCount();
        Drag(hold, run == 1 ? hold->width() + 40 : -40, false);
        QVERIFY(box->isHighlighted());
        QCOMPARE(box->text(), run == 1 ? QString("100") : QString("0"));
        QCOMPARE(bus.limiterFrames(from), QStringList()); // not before the tick
        bus.tick();
        QTest::mouseRelease(hold, Qt::LeftButton, {}, HandleOf(hold).center());
        QVERIFY(!box->isHighlighted());
        for (int tick = 0; tick < 3; ++tick)
            bus.tick();
        const QString end = run == 1 ? QString("11 0 2 0064") : QString("11 0 2 0000");
        QCOMPARE(bus.limiterFrames(from), QStringList(3, end));
        bus.window->accept();
        QCOMPARE(bus.stored(Low).hold, run == 1 ? 100 : 0);
        QCOMPARE(bus.stored(Low).thresholdStep, LimiterOff);
    }
}

// Enter in the post-gain box: the slider follows, the polarity bit stays,
// one send on the next tick; what is no number changes nothing.
void TestLimiterOnBus::typedPostGain()
{
    LimiterOnBus bus;
    QVERIFY(bus.startWindow());
    bus.stored(Low).phaseAndPostGain = PolarityBit | 10;
    const QStringList typed{"-10", "15"};
    const QList<int> positions{0, 25};
    const QStringList sent{"8 0 2 80", "8 0 2 99"};
    for (int run = 1; run <= 2; ++run) {
        QVERIFY(bus.open(Low));
        const int from = bus.frameCount();
        NumericBox* box = bus.box(5);
        TypeAndEnter(box, typed[run - 1]);
        QVERIFY(bus.window->isVisible()); // Enter is the box's
        QCOMPARE(bus.slider(5)->value(), positions[run - 1]);
        QCOMPARE(box->text(), typed[run - 1]);
        QCOMPARE(int(bus.stored(Low).phaseAndPostGain), PolarityBit | positions[run - 1]);

        box->selectAll();
        QTest::keyClicks(box, "abc"); // letters do not get in
        QCOMPARE(box->text(), typed[run - 1]);
        box->setText("1x");
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(box->text(), typed[run - 1]);
        QCOMPARE(bus.slider(5)->value(), positions[run - 1]);
        QCOMPARE(int(bus.stored(Low).phaseAndPostGain), PolarityBit | positions[run - 1]);
        bus.tick();
        bus.tick();
        QCOMPARE(bus.limiterFrames(from), QStringList{sent[run - 1]});
        bus.window->accept();
    }
}

// Real time: the window's own 350 ms timer sends the change. Nothing is
// timed; the waits are for conditions.
void TestLimiterOnBus::ownTimerSends()
{
    LimiterOnBus bus;
    QVERIFY(bus.startWindow());
    for (int run = 1; run <= 2; ++run) {
        QVERIFY(bus.open(High, false));
        auto* timer = bus.window->findChild<QTimer*>("Timer1");
        QVERIFY(timer->isActive());
        const int from = bus.frameCount();
        QSlider* decay = bus.slider(4);
        decay->setFocus();
        QTest::keyClick(decay, Qt::Key_PageUp);
        const QString expected = QStringLiteral("12 0 1 %1").arg(100 + 50 * run, 4, 16, QChar('0'));
        QTRY_COMPARE_WITH_TIMEOUT(bus.limiterFrames(from), QStringList(2, expected), 10000);
        bus.window->accept();
        QVERIFY(!timer->isActive());
        QCOMPARE(bus.stored(High).decay, 100 + 50 * run);
    }
}

// There is no help file in the program folder: the help button says so, and
// the window stays open.
void TestLimiterOnBus::helpButton()
{
    LimiterOnBus bus;
    QVERIFY(bus.startWindow());
    QVERIFY(bus.open(Low));
    QCOMPARE(bus.control<QPushButton>("dxButton2")->text(), QString("Help"));
    QTest::mouseClick(bus.control<QPushButton>("dxButton2"), Qt::LeftButton);
    QCOMPARE(bus.prompts.asked.size(), 1);
    QCOMPARE(bus.prompts.asked[0].text, QString("Can not open sorvane.chm."));
    QVERIFY(bus.window->isVisible());
    bus.window->accept();
}

QTEST_MAIN(TestLimiterOnBus)
#include "tst_limiteronbus.moc"
