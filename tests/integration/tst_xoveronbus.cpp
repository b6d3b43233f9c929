// SPDX-License-Identifier: GPL-3.0-or-later
// The crossover window on the simulated bus: the real controls, found by name
// and worked with the mouse and the keys, and what reaches the device. Most
// sends are paced by hand-driven ticks; one test leaves the window's own
// timers running.

#include "EditorsOnBus.h"
#include "WidgetInput.h"
#include "editors/CurvePlots.h"
#include "editors/EditorCaptions.h"
#include "editors/XoverWindow.h"
#include "model/FrequencyTables.h"
#include "model/ProgramImage.h"
#include "model/ValueCodes.h"
#include "shell/Language.h"
#include "widgets/EntryBox.h"
#include "widgets/ResponsePlot.h"
#include "widgets/SpinButton.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <algorithm>

using namespace sorvane;
using namespace sorvane::test;

namespace
{
constexpr int Low = 3; // the "Low" output: both filters

// Adds lookups by object name to the crossover editor fixture: a label's text, and the response
// plot named "XXYY".
struct XoverOnBus : EditorWindowOnBus<XoverWindow, EditorKind::Crossover> {
    QString text(const char* name) { return control<QLabel>(name)->text(); }
    ResponsePlot* plot() { return control<ResponsePlot>("XXYY"); }

    // Channels count from 1 and the stored array from 0, so channel 3 reads element 2. There is no
    // range check, and the tests pass only 1 to 3.
    const Crossover& stored(int channel)
    {
        return state.params.group(EditorGroup).crossover[std::size_t(channel - 1)];
    }
};

// Clicks at half the width and at a quarter or three quarters of the height, so the click lands on
// the upper or lower arrow. For a 20 px tall spin button, that is y = 5 for up and y = 15 for
// down.
void ClickArrow(SpinButton* spin, bool upper)
{
    QTest::mouseClick(
        spin, Qt::LeftButton, {},
        QPoint(spin->width() / 2, upper ? spin->height() / 4 : spin->height() * 3 / 4));
}

// Keeps only the high-pass and low-pass frames, in log order, so other traffic on the bus does not
// upset the counts.
QList<LoggedFrame> FilterFrames(const QList<LoggedFrame>& frames)
{
    QList<LoggedFrame> found;
    for (const auto& frame : frames) {
        if (frame.command == Cmd::HighPass || frame.command == Cmd::LowPass)
            found.append(frame);
    }
    return found;
}

// Gives the data bytes expected for a slope and a slider position. The position indexes
// XoverFreqTable directly, so it must lie within the table.
QByteArray FilterBytes(int slope, int position)
{
    const FilterCode code = EncodeFilter(slope, XoverFreqTable[std::size_t(position)]);
    return {reinterpret_cast<const char*>(code.data()), qsizetype(code.size())};
}

// Formats each frame as "command index type hexdata". For example, "6 0 2 0e4ee800" is command 6,
// index 0, type 2, with data bytes 0e 4e e8 00.
QStringList Describe(const QList<LoggedFrame>& frames)
{
    QStringList described;
    for (const auto& frame : frames) {
        described << QStringLiteral("%1 %2 %3 %4")
                         .arg(frame.command)
                         .arg(frame.index)
                         .arg(frame.type)
                         .arg(QString::fromLatin1(frame.data.toHex()));
    }
    return described;
}
} // namespace

class TestXoverOnBus : public QObject
{
    Q_OBJECT
private slots:
    void channelsOnScreen_data();
    void channelsOnScreen();
    void lowPassDragSendsOnReleaseAndTick();
    void slopeSpinSendsOnTwoTicks();
    void typedCornerInEdit1();
    void ownTimersSendAndRedraw();
    void chineseTexts();
    void helpButton();
    void whatWasEditedIsWhatTheDeviceHolds();
};

// The rows cover channels 1 to 3, where only channel 3 shows the low-pass box. Each row gives the
// caption, the four high-pass texts and the trace colour.
void TestXoverOnBus::channelsOnScreen_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("lowPass");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("highPass"); // HIGH_EDIT, edit1, Label3, Label4
    QTest::addColumn<QColor>("color");

    QTest::newRow("input") << 1 << false << "Input HPF"
                           << QStringList{"12dB Butterworth", "75.8Hz", "10Hz", "16KHz"}
                           << QColor(0, 255, 255);
    QTest::newRow("high") << 2 << false << "High Xover"
                          << QStringList{"24dB Link-Riley", "1.78KHz", "1000Hz", "16KHz"}
                          << QColor(255, 0, 0);
    QTest::newRow("low") << 3 << true << "Low Xover"
                         << QStringList{"24dB Link-Riley", "75.8Hz", "10Hz", "1.78KHz"}
                         << QColor(255, 0, 255);
}

// Each opening shows the channel's sections and draws its curve at once; the
// plot takes no input. Opened in turn, nothing of one channel stays behind.
void TestXoverOnBus::channelsOnScreen()
{
    QFETCH(int, channel);
    QFETCH(bool, lowPass);
    QFETCH(QString, caption);
    QFETCH(QStringList, highPass);
    QFETCH(QColor, color);

    XoverOnBus bus;
    QVERIFY(bus.startWindow());
    // The frame count is taken before any opening, so the last check covers every opening in both
    // runs.
    const int from = int(bus.log->frames().size());
    for (int run = 1; run <= 2; ++run) {
        // In run 2, a different channel opens first (channel % 3 + 1 maps 1→2, 2→3, 3→1), so
        // anything it leaves behind would show on this channel's controls.
        QVERIFY(bus.open(run == 1 ? channel : channel % 3 + 1));
        bus.window->accept();
        QVERIFY(bus.open(channel));
        QCOMPARE(bus.window->windowTitle(), caption);
        QCOMPARE(bus.control<QGroupBox>("GroupBox5")->isVisible(), true);
        QCOMPARE(bus.control<QGroupBox>("GroupBox4")->isVisible(), lowPass);
        const QStringList shown{bus.control<QLineEdit>("HIGH_EDIT")->text(),
                                bus.control<EntryBox>("edit1")->text(), bus.text("Label3"),
                                bus.text("Label4")};
        QCOMPARE(shown, highPass);
        QCOMPARE(bus.control<QSlider>("Scrollbar1")->value(), bus.stored(channel).highPassIndex);
        if (lowPass) {
            QCOMPARE(bus.control<QLineEdit>("LOW_EDIT")->text(), QString("24dB Link-Riley"));
            QCOMPARE(bus.control<EntryBox>("edit2")->text(), QString("1.78KHz"));
            QCOMPARE(bus.text("Label5"), QString("75.8Hz"));
            QCOMPARE(bus.text("Label6"), QString("20.0kHz"));
            // The two sliders limit each other. The low-pass slider cannot go below the high-pass
            // index 105, and the high-pass slider cannot go above 268, where the low-pass corner
            // sits.
            QCOMPARE(bus.control<QSlider>("Scrollbar2")->minimum(), 105);
            QCOMPARE(bus.control<QSlider>("Scrollbar1")->maximum(), 268);
        }

        ResponsePlot* plot = bus.plot();
        QCOMPARE(plot->traceCount(), 1);
        QCOMPARE(plot->traceColor(0), color);
        QCOMPARE(plot->traceWidth(0), 2);
        const QList<QPointF> curve = plot->tracePoints(0);
        QCOMPARE(curve, bus.window->editor().curvePoints());
        // Clicks on the plot must leave both its curve and the focus unchanged.
        QTest::mouseClick(plot, Qt::LeftButton, {}, plot->plotRect().center());
        QTest::mouseClick(plot, Qt::LeftButton, {}, plot->plotRect().topLeft() + QPoint(5, 5));
        QCOMPARE(plot->tracePoints(0), curve);
        QVERIFY(!plot->hasFocus());
        bus.window->accept();
    }
    QVERIFY(FilterFrames(bus.framesSince(from)).isEmpty()); // opening sends nothing
    // Opening and accepting without edits must leave every parameter at its default.
    QVERIFY(bus.state.params.group(EditorGroup) == DefaultGroupParams());
}

void TestXoverOnBus::lowPassDragSendsOnReleaseAndTick()
{
    XoverOnBus bus;
    QVERIFY(bus.startWindow());
    // Dragged to the right end, then back to the left end, which on channel 3
    // is the high-pass corner (75.8 Hz).
    const QStringList expected{"6 0 2 0e4ee800", "6 0 2 0e004b50"};
    for (int run = 1; run <= 2; ++run) {
        QVERIFY(bus.open(Low));
        auto* slider = bus.control<QSlider>("Scrollbar2");
        auto* box = bus.control<EntryBox>("edit2");
        const int from = int(bus.framesSince(0).size());

        // The release follows separately below, so the entry box can be checked while it is still
        // highlighted.
        Drag(slider, run == 1 ? slider->width() + 40 : -40, false);
        QVERIFY(box->isHighlighted());
        QCOMPARE(FilterFrames(bus.framesSince(from)).size(), 0); // not before the tick or release
        QTest::mouseRelease(slider, Qt::LeftButton, {}, HandleOf(slider).center());
        QVERIFY(!box->isHighlighted());
        // Run 1 stops at index 394 and shows 20.2KHz. Run 2 stops at 105, the high-pass index. As
        // a result, the high-pass maximum becomes 384 (its cap) in run 1 and 105 in run 2.
        QCOMPARE(slider->value(), run == 1 ? 394 : 105);
        QCOMPARE(box->text(), run == 1 ? QString("20.2KHz") : QString("75.8Hz"));
        QCOMPARE(bus.text("Label4"), run == 1 ? QString("16KHz") : QString("75.8Hz"));
        QCOMPARE(bus.control<QSlider>("Scrollbar1")->maximum(), run == 1 ? 384 : 105);
        // The release alone sends exactly one frame.
        QCOMPARE(Describe(FilterFrames(bus.framesSince(from))), QStringList{expected[run - 1]});

        // The ticks add one more identical frame, so the same bytes go out twice.
        for (int tick = 0; tick < 3; ++tick)
            bus.tick();
        QCOMPARE(Describe(FilterFrames(bus.framesSince(from))), QStringList(2, expected[run - 1]));
        const auto frames = FilterFrames(bus.framesSince(from));
        QCOMPARE(frames.last().device, EditorDevice);
        QCOMPARE(frames.last().sub1, 1);
        QCOMPARE(frames.last().sub2, 32);
        // The OK button hides the window and stores the new low-pass index.
        QTest::mouseClick(bus.control<QPushButton>("dxButton1"), Qt::LeftButton);
        QVERIFY(!bus.window->isVisible());
        QCOMPARE(bus.stored(Low).lowPassIndex, run == 1 ? 394 : 105);
    }
}

// The up arrow goes to the previous slope in the list; each change is sent on
// the next two ticks.
void TestXoverOnBus::slopeSpinSendsOnTwoTicks()
{
    XoverOnBus bus;
    QVERIFY(bus.startWindow());
    // The stored slope carries over between runs. Run 1 goes from 24dB Link-Riley to 24dB
    // Butterworth, with code 13 (first data byte 0d). Run 2 goes on to 18dB Butterworth, with code
    // 12 (0c). This matches 14 - run.
    const QStringList names{"24dB Butterworth", "18dB Butterworth"};
    const QStringList data{"0d004b50", "0c004b50"};
    for (int run = 1; run <= 2; ++run) {
        QVERIFY(bus.open(Low));
        const int from = int(bus.framesSince(0).size());
        ClickArrow(bus.control<SpinButton>("HP_SW"), true);
        QCOMPARE(bus.control<QLineEdit>("HIGH_EDIT")->text(), names[run - 1]);
        for (int tick = 0; tick < 3; ++tick)
            bus.tick();
        QCOMPARE(Describe(FilterFrames(bus.framesSince(from))),
                 QStringList(2, QStringLiteral("5 0 2 ") + data[run - 1]));
        bus.window->accept();
        QCOMPARE(bus.stored(Low).highPassSlope, 14 - run);
    }

    // The low-pass side, with the keys.
    QVERIFY(bus.open(Low));
    const int from = int(bus.framesSince(0).size());
    auto* spin = bus.control<SpinButton>("LP_SW");
    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_Down); // at the end of the list already
    // The two up presses step the low-pass slope from the end of the list to 18dB Butterworth.
    QTest::keyClick(spin, Qt::Key_Up);
    QTest::keyClick(spin, Qt::Key_Up);
    QCOMPARE(bus.control<QLineEdit>("LOW_EDIT")->text(), QString("18dB Butterworth"));
    bus.tick();
    bus.tick();
    QCOMPARE(Describe(FilterFrames(bus.framesSince(from))),
             QStringList(2, QStringLiteral("6 0 2 0c06f400")));
    bus.window->accept();
}

void TestXoverOnBus::typedCornerInEdit1()
{
    XoverOnBus bus;
    QVERIFY(bus.startWindow());
    for (int run = 1; run <= 2; ++run) {
        QVERIFY(bus.open(Low));
        const int from = int(bus.framesSince(0).size());
        if (run == 1) {
            // Up to 16.6 kHz the high-pass filter may follow the low-pass one.
            auto* lowSlider = bus.control<QSlider>("Scrollbar2");
            lowSlider->setFocus();
            QTest::keyClick(lowSlider, Qt::Key_End);
            QCOMPARE(bus.control<QSlider>("Scrollbar1")->maximum(), 384);
        }
        auto* box = bus.control<EntryBox>("edit1");
        box->setFocus();
        QVERIFY(box->isHighlighted());
        box->selectAll();
        // The typed "5k" becomes 5.04KHz at index 322. The low-pass slider's minimum and Label5
        // follow at once.
        QTest::keyClicks(box, "5k");
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(bus.window->isVisible()); // Enter is the box's
        QCOMPARE(box->text(), QString("5.04KHz"));
        QCOMPARE(bus.control<QSlider>("Scrollbar1")->value(), 322);
        QCOMPARE(bus.control<QSlider>("Scrollbar2")->minimum(), 322);
        QCOMPARE(bus.text("Label5"), QString("5.04KHz"));

        // Text that does not parse brings back the last valid value, and the index stays at 322.
        box->selectAll();
        QTest::keyClicks(box, "abc");
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(box->text(), QString("5.04KHz"));
        QCOMPARE(bus.control<QSlider>("Scrollbar1")->value(), 322);

        // Moving the focus away clears the highlight. The next two ticks then send what changed.
        bus.control<SpinButton>("HP_SW")->setFocus();
        QVERIFY(!box->isHighlighted());
        bus.tick();
        bus.tick();
        QStringList expected{"5 0 2 0e13b000"}; // 5040 Hz
        // Only run 1 moved the low-pass slider. In run 2 its stored End position is already on the
        // device, so only the high-pass frame goes out.
        if (run == 1)
            expected.append("6 0 2 0e4ee800"); // the same tick, after the high-pass

        QCOMPARE(Describe(FilterFrames(bus.framesSince(from))), expected);
        bus.window->accept();
        QCOMPARE(bus.stored(Low).highPassIndex, 322);
    }
}

// Real time: the window's own 400 ms and 150 ms timers send the change and
// redraw the curve. Generous limits; nothing is timed.
void TestXoverOnBus::ownTimersSendAndRedraw()
{
    XoverOnBus bus;
    QVERIFY(bus.startWindow());
    for (int run = 1; run <= 2; ++run) {
        QVERIFY(bus.open(Low, false));
        const int from = int(bus.framesSince(0).size());
        const QList<QPointF> before = bus.plot()->tracePoints(0);
        auto* slider = bus.control<QSlider>("Scrollbar1");
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_PageUp);
        // PageUp moves the slider 12 steps: from 105 to 117 in run 1, then from the stored 117 to
        // 129 in run 2.
        QCOMPARE(slider->value(), 105 + 12 * run);
        QTRY_VERIFY_WITH_TIMEOUT(bus.plot()->tracePoints(0) != before, 10000);
        QCOMPARE(bus.plot()->tracePoints(0), bus.window->editor().curvePoints());
        QTRY_VERIFY_WITH_TIMEOUT(!FilterFrames(bus.framesSince(from)).isEmpty(), 10000);
        const auto frames = FilterFrames(bus.framesSince(from));
        QCOMPARE(frames.first().command, int(Cmd::HighPass));
        QCOMPARE(frames.first().type, 2);
        // The first frame carries slope code 14 with the table frequency at the new index.
        QCOMPARE(frames.first().data, FilterBytes(14, 105 + 12 * run));
        bus.window->accept();
        // Accepting must leave both of the window's timers stopped.
        QVERIFY(!bus.window->findChild<QTimer*>("Timer1")->isActive());
        QVERIFY(!bus.window->findChild<QTimer*>("Timer2")->isActive());
    }
}

void TestXoverOnBus::chineseTexts()
{
    XoverOnBus bus;
    QVERIFY(bus.startWindow());
    Language language(bus.state.language, *bus.settings);
    for (int run = 1; run <= 2; ++run) {
        QVERIFY(bus.open(Low));
        language.choose(Chinese);
        // Posted LanguageChange events are delivered at once, so the texts can be checked without
        // running the event loop. The slope name in HIGH_EDIT stays in English.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QCOMPARE(bus.window->windowTitle(), QString("低音分频"));
        QCOMPARE(bus.control<QGroupBox>("GroupBox5")->title(), QString("高通滤波器"));
        QCOMPARE(bus.control<QGroupBox>("GroupBox4")->title(), QString("低通滤波器"));
        for (auto* box : {"GroupBox5", "GroupBox4"}) {
            const auto labels = bus.control<QGroupBox>(box)->findChildren<QLabel*>();
            QVERIFY(std::any_of(labels.begin(), labels.end(),
                                [](QLabel* label) { return label->text() == "斜率"; }));
        }
        QCOMPARE(bus.control<QLineEdit>("HIGH_EDIT")->text(), QString("24dB Link-Riley"));
        QCOMPARE(bus.control<QPushButton>("dxButton1")->text(), QString("确定"));
        QCOMPARE(bus.control<QPushButton>("dxButton2")->text(), QString("帮助"));
        language.choose(English);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QCOMPARE(bus.control<QGroupBox>("GroupBox5")->title(), QString("HIGH PASS FILTER"));
        QCOMPARE(bus.control<QPushButton>("dxButton1")->text(), QString("OK"));
        bus.window->accept();
    }
}

// There is no help file in the program folder: the help button says so, and
// the window stays open.
void TestXoverOnBus::helpButton()
{
    XoverOnBus bus;
    QVERIFY(bus.startWindow());
    QVERIFY(bus.open(Low));
    QTest::mouseClick(bus.control<QPushButton>("dxButton2"), Qt::LeftButton);
    // The scripted prompts record the single message box, which answers it without showing it.
    QCOMPARE(bus.prompts.asked.size(), 1);
    QCOMPARE(bus.prompts.asked[0].text, QString("Can not open sorvane.chm."));
    QVERIFY(bus.window->isVisible());
    bus.window->accept();
}

void TestXoverOnBus::whatWasEditedIsWhatTheDeviceHolds()
{
    XoverOnBus bus;
    QVERIFY(bus.startWindow());
    // Each round edits all three channels differently. The high-pass slider is dragged to (channel
    // + round)/7 of its width. On channel 3, the low-pass slider goes to 3/5 and then 4/5. The
    // slope arrows go one way in round 1 and the other way in round 2.
    for (int round = 1; round <= 2; ++round) {
        for (int channel = 1; channel <= 3; ++channel) {
            QVERIFY(bus.open(channel));
            auto* high = bus.control<QSlider>("Scrollbar1");
            Drag(high, high->width() * (channel + round) / 7);
            ClickArrow(bus.control<SpinButton>("HP_SW"), round == 1);
            if (channel == Low) {
                auto* low = bus.control<QSlider>("Scrollbar2");
                Drag(low, low->width() * (2 + round) / 5);
                ClickArrow(bus.control<SpinButton>("LP_SW"), round == 2);
            }
            bus.tick();
            bus.window->accept(); // what is still pending goes out as it closes
        }
        // The device's settings are read back and compared with the packed image from byte 24 on.
        // The first 24 bytes are left out of the comparison.
        const QByteArray device = bus.deviceSettings();
        QCOMPARE(device.size(), ProgramImageSize);
        const QByteArray packed =
            ProgramImageBytes(PackProgramImage(bus.state.params.group(EditorGroup)));
        QCOMPARE(device.mid(24).toHex(' '), packed.mid(24).toHex(' '));
    }
    // This check ensures the edits really changed the crossover, so the matching images prove more
    // than the defaults.
    QVERIFY(bus.state.params.group(EditorGroup).crossover != DefaultGroupParams().crossover);
}

QTEST_MAIN(TestXoverOnBus)
#include "tst_xoveronbus.moc"
