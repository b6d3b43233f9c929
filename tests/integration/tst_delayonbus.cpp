// SPDX-License-Identifier: GPL-3.0-or-later
// The delay window on the simulated bus: the real controls, found by name and
// worked with the mouse and the keys, and what reaches the device. Most sends
// are paced by hand-driven ticks; one test leaves the window's own timer
// running.

#include "EditorsOnBus.h"
#include "WidgetInput.h"
#include "editors/DelayWindow.h"
#include "editors/EditorCaptions.h"
#include "link/CommandPacket.h"
#include "model/ProgramImage.h"
#include "widgets/EntryBox.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

using namespace sorvane;
using namespace sorvane::test;

namespace
{
constexpr int High = 2;
constexpr int Low = 3;

struct DelayOnBus : EditorWindowOnBus<DelayWindow, EditorKind::Delay> {
    QSlider* slider() { return control<QSlider>("fctrackbar1"); }
    QList<EntryBox*> boxes()
    {
        return {control<EntryBox>("EDIT1"), control<EntryBox>("edit2"), control<EntryBox>("edit3")};
    }
    QStringList texts()
    {
        QStringList shown;
        for (EntryBox* box : boxes())
            shown << box->text();
        return shown;
    }
    bool highlighted()
    {
        const auto all = boxes();
        return std::all_of(all.begin(), all.end(),
                           [](EntryBox* box) { return box->isHighlighted(); });
    }
    bool anyHighlighted()
    {
        const auto all = boxes();
        return std::any_of(all.begin(), all.end(),
                           [](EntryBox* box) { return box->isHighlighted(); });
    }
    // The delay frames logged from frame number `from` on, as "index type data".
    QStringList delaysSince(int from)
    {
        QStringList described;
        for (const auto& frame : framesSince(from)) {
            if (frame.command == Cmd::Delay)
                described << QStringLiteral("%1 %2 %3")
                                 .arg(frame.index)
                                 .arg(frame.type)
                                 .arg(QString::fromLatin1(frame.data.toHex()));
        }
        return described;
    }
    int frameCount() { return int(framesSince(0).size()); }
    std::uint16_t& stored(int channel)
    {
        return state.params.group(EditorGroup).delay[std::size_t(channel - 1)];
    }
};

} // namespace

class TestDelayOnBus : public QObject
{
    Q_OBJECT
private slots:
    void opensEachChannel();
    void sliderSendsWhileHeld_data();
    void sliderSendsWhileHeld();
    void typedValues();
    void ownTimerSends();
    void helpButton();
};

// Opening loads the channel's stored delay, names the window and sends
// nothing, however often it is opened.
void TestDelayOnBus::opensEachChannel()
{
    DelayOnBus bus;
    QVERIFY(bus.startWindow());
    bus.stored(High) = 21;
    bus.stored(Low) = 100;
    const GroupParams before = bus.state.params.group(EditorGroup);
    const int from = bus.frameCount();
    for (int run = 1; run <= 2; ++run) {
        QVERIFY(bus.open(High));
        QCOMPARE(bus.window->windowTitle(), QString("High Delay"));
        QVERIFY(bus.window->isModal());
        QVERIFY(bus.window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(bus.slider()->minimum(), 0);
        QCOMPARE(bus.slider()->maximum(), 340);
        QCOMPARE(bus.slider()->value(), 10);
        QCOMPARE(bus.texts(), (QStringList{"0.21ms", "71.46mm", "0.23ft"}));
        QVERIFY(!bus.anyHighlighted());
        QStringList units;
        for (QLabel* label : bus.window->findChildren<QLabel*>()) {
            if (label->objectName() != QLatin1String("DelayStatus")) // empty until a limit
                units << label->text();
        }
        QCOMPARE(units, (QStringList{"Millisecond", "Millimetre", "Feet"}));
        bus.window->accept();

        QVERIFY(bus.open(Low));
        QCOMPARE(bus.window->windowTitle(), QString("Low Delay"));
        QCOMPARE(bus.slider()->value(), 48);
        QCOMPARE(bus.texts(), (QStringList{"1.00ms", "343.00mm", "1.13ft"}));
        bus.tick();
        bus.window->accept();
    }
    QVERIFY(bus.delaysSince(from).isEmpty());
    QVERIFY(bus.state.params.group(EditorGroup) == before);
    QCOMPARE(bus.state.unsavedChanges, 0);
}

void TestDelayOnBus::sliderSendsWhileHeld_data()
{
    QTest::addColumn<bool>("mouse");
    QTest::newRow("dragged with the mouse") << true;
    QTest::newRow("a key held") << false;
}

// While the mouse or a key is held on the slider, the boxes are aqua and the
// delay goes out on every tick; once let go, nothing more than the two sends
// after the last move. The first run goes to the slider's end, the second
// back to its start.
void TestDelayOnBus::sliderSendsWhileHeld()
{
    QFETCH(bool, mouse);

    DelayOnBus bus;
    QVERIFY(bus.startWindow());
    const QStringList data{"0708", "0000"};
    const QList<QStringList> shown{{"7.08MS", "2429.58MM", "7.98FT"},
                                   {"0.00MS", "0.00MM", "0.00FT"}};
    for (int run = 1; run <= 2; ++run) {
        QVERIFY(bus.open(High));
        QSlider* slider = bus.slider();
        const int from = bus.frameCount();
        const QPoint handle = HandleOf(slider).center();
        const QPoint end(run == 1 ? slider->width() + 40 : -40, handle.y());
        const Qt::Key key = run == 1 ? Qt::Key_End : Qt::Key_Home;
        if (mouse) {
            QTest::mousePress(slider, Qt::LeftButton, {}, handle);
            QTest::mouseMove(slider, QPoint((handle.x() + end.x()) / 2, handle.y()));
            QTest::mouseMove(slider, end);
        } else {
            slider->setFocus();
            QTest::keyPress(slider, key);
        }
        QCOMPARE(slider->value(), run == 1 ? 340 : 0);
        QVERIFY(bus.highlighted());
        QVERIFY(bus.delaysSince(from).isEmpty()); // not before the tick

        for (int tick = 0; tick < 4; ++tick)
            bus.tick();
        QCOMPARE(bus.delaysSince(from), QStringList(4, QStringLiteral("0 1 ") + data[run - 1]));
        QCOMPARE(bus.texts(), shown[run - 1]);

        if (mouse)
            QTest::mouseRelease(slider, Qt::LeftButton, {}, end);
        else
            QTest::keyRelease(slider, key);
        QVERIFY(!bus.anyHighlighted());
        bus.tick();
        QCOMPARE(bus.delaysSince(from).size(), 4);
        const auto frames = bus.framesSince(from);
        QCOMPARE(frames.last().device, EditorDevice);
        QCOMPARE(frames.last().sub1, 1);
        QCOMPARE(frames.last().sub2, 32);
        QTest::mouseClick(bus.control<QPushButton>("dxButton1"), Qt::LeftButton);
        QVERIFY(!bus.window->isVisible());
        QCOMPARE(bus.delaysSince(from).size(), 4); // nothing left to send on closing
        QCOMPARE(int(bus.stored(High)), run == 1 ? 708 : 0);
        QCOMPARE(bus.state.unsavedChanges, FlagOn);
    }
}

// A value typed in a box and committed with Enter moves the slider, and the
// three boxes show where it went; garbage and unfinished typing leave it. What
// was sent is what the device holds.
void TestDelayOnBus::typedValues()
{
    DelayOnBus bus;
    QVERIFY(bus.startWindow());
    struct Typed {
        const char* box;
        const char* text;
        int step;
        QStringList shown;
        const char* data;
    };
    const Typed runs[2] = {
        {"edit2", "1000", 140, {"2.92ms", "1000.42mm", "3.28ft"}, "025c"},
        {"edit3", "1ft", 43, {"0.90ms", "307.27mm", "1.01ft"}, "005a"},
    };
    for (const Typed& typed : runs) {
        QVERIFY(bus.open(Low));
        const int from = bus.frameCount();
        auto* box = bus.control<EntryBox>(typed.box);
        TypeAndEnter(box, typed.text);
        QVERIFY(bus.window->isVisible()); // Enter is the box's
        QCOMPARE(bus.slider()->value(), typed.step);
        QCOMPARE(bus.texts(), typed.shown);

        auto* ms = bus.control<EntryBox>("EDIT1");
        TypeAndEnter(ms, "abc");
        QCOMPARE(bus.slider()->value(), typed.step);
        QCOMPARE(bus.texts(), typed.shown);
        QTest::keyClicks(ms, "5");
        bus.slider()->setFocus(); // left without Enter
        QCOMPARE(bus.texts(), typed.shown);

        for (int tick = 0; tick < 3; ++tick)
            bus.tick();
        QCOMPARE(bus.delaysSince(from), QStringList(2, QStringLiteral("0 2 ") + typed.data));
        bus.window->accept();

        const QByteArray device = bus.deviceSettings();
        QCOMPARE(device.size(), ProgramImageSize);
        const QByteArray packed =
            ProgramImageBytes(PackProgramImage(bus.state.params.group(EditorGroup)));
        QCOMPARE(device.mid(ImageLayout::Delay, 8).toHex(' '),
                 packed.mid(ImageLayout::Delay, 8).toHex(' '));
        QCOMPARE(device.mid(ImageLayout::Delay + 4, 2).toHex(), QByteArray(typed.data));
    }
}

// Real time: the window's own 350 ms timer sends a key's move twice and stops
// when the window closes. Generous limits; nothing is timed.
void TestDelayOnBus::ownTimerSends()
{
    DelayOnBus bus;
    QVERIFY(bus.startWindow());
    const QStringList data{"0015", "002a"}; // 0.21 ms, 0.42 ms
    for (int run = 1; run <= 2; ++run) {
        QVERIFY(bus.open(High, false));
        auto* timer = bus.window->findChild<QTimer*>("Timer1");
        QCOMPARE(timer->interval(), 350);
        QVERIFY(timer->isActive());
        const int from = bus.frameCount();
        QSlider* slider = bus.slider();
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_PageUp);
        QCOMPARE(slider->value(), 10 * run);
        const QStringList twice(2, QStringLiteral("0 1 ") + data[run - 1]);
        QTRY_COMPARE_WITH_TIMEOUT(bus.delaysSince(from), twice, 10000);
        QCOMPARE(bus.control<EntryBox>("EDIT1")->text().right(2), QString("MS"));
        bus.window->accept();
        QVERIFY(!timer->isActive());
    }
}

// There is no help file in the program folder: the help button says so, and
// the window stays open.
void TestDelayOnBus::helpButton()
{
    DelayOnBus bus;
    QVERIFY(bus.startWindow());
    for (int run = 1; run <= 2; ++run) {
        QVERIFY(bus.open(High));
        QTest::mouseClick(bus.control<QPushButton>("dxButton2"), Qt::LeftButton);
        QCOMPARE(bus.prompts.asked.size(), run);
        QCOMPARE(bus.prompts.asked.last().text, QString("Can not open sorvane.chm."));
        QVERIFY(bus.window->isVisible());
        bus.window->accept();
    }
}

QTEST_MAIN(TestDelayOnBus)
#include "tst_delayonbus.moc"
