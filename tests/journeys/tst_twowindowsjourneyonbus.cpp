// SPDX-License-Identifier: GPL-3.0-or-later
// Two group windows on one bus, through the real main window on the simulated
// bus: what one window does while another runs an operation must not change
// the operation's frames, and closing a window during its own operation must
// end it cleanly. Each scenario runs twice in one program run, so that what
// the first run leaves behind shows in the second.

#include "JourneyOnBus.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QSlider>
#include <QSpinBox>

using namespace sorvane;
using namespace sorvane::test;

namespace
{
// Moves a group window's array gain slider as a dragging hand does, every
// 20 ms from its own timer, until it is destroyed.
class ArrayGainDrag
{
public:
    // The slider moves on every tick, or only while `movesWhile` holds.
    explicit ArrayGainDrag(GroupWindow* window, std::function<bool()> movesWhile = {})
        : slider_(window->findChild<QSlider*>(QStringLiteral("Master_ktrack"))),
          movesWhile_(std::move(movesWhile))
    {
        if (slider_->parentWidget()->isHidden())
            JourneyOnBus::click(window, "matrix_gain_btn");
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { move(); });
        timer_.start(20);
    }
    ~ArrayGainDrag()
    {
        timer_.stop();
        if (slider_)
            slider_->setSliderDown(false);
    }
    ArrayGainDrag(const ArrayGainDrag&) = delete;
    ArrayGainDrag& operator=(const ArrayGainDrag&) = delete;

    int moves() const { return moves_; }

private:
    void move()
    {
        if (!slider_ || (movesWhile_ && !movesWhile_()))
            return;
        // A press each time: the window counts a slider that lost the focus
        // as let go.
        slider_->setSliderDown(false);
        slider_->setSliderDown(true);
        slider_->setValue(200 + (++moves_ * 37) % 500);
    }

    QPointer<QSlider> slider_;
    std::function<bool()> movesWhile_;
    QTimer timer_;
    int moves_ = 0;
};

QString Describe(const LoggedFrame& frame)
{
    return QStringLiteral("cmd=%1 index=%2 dev=%3 sub=%4,%5 data=%6")
        .arg(frame.command)
        .arg(frame.index)
        .arg(frame.device)
        .arg(frame.sub1)
        .arg(frame.sub2)
        .arg(QString::fromLatin1(frame.data.toHex(' ')));
}

// Every frame of a range group's Online (an Offline first when it was
// online): presence queries upwards through the range, the rest to the
// member found, all with the group's range bytes. Empty when they are.
QString NotGroupOnline(const QList<LoggedFrame>& frames, int low, int high, int member)
{
    int probed = low;
    for (const LoggedFrame& frame : frames) {
        const bool rangeBytes = frame.sub1 == low && frame.sub2 == high;
        bool meant = false;
        if (frame.command == Cmd::Presence) {
            meant = frame.device >= probed && frame.device <= high && rangeBytes;
            probed = frame.device;
        } else if (frame.command == Cmd::Connection || frame.command == Cmd::ReadProgramBlock) {
            meant = frame.device == member && rangeBytes;
        }
        if (!meant)
            return Describe(frame);
    }
    return {};
}
} // namespace

class TestTwoWindowsJourneyOnBus : public QObject
{
    Q_OBJECT
private slots:
    void arrayGainDragLeavesAnOnlineAlone();
    void arrayGainDragLeavesTheSingleDeviceOfflineAlone();
    void arrayGainDragWaitsForAProgramReadAndRecall();
    void closingAWindowDuringItsOnline();
    void closingTheProgramDuringAnOnline();
    void secondOnlineWaitsForTheFirst();
};

void TestTwoWindowsJourneyOnBus::arrayGainDragLeavesAnOnlineAlone()
{
    JourneyOnBus bus;
    QVERIFY(bus.start({}, QStringLiteral("3")));
    GroupWindow* first = bus.newGroup(1);
    GroupWindow* second = bus.newGroup(2);
    QVERIFY(first && second);
    for (int run = 1; run <= 2; ++run) {
        const QString where = QStringLiteral("run %1: ").arg(run);
        const qsizetype from = bus.log->frames().size();
        {
            const ArrayGainDrag drag(second);
            JourneyOnBus::click(first, "SpeedButton1"); // Online
            QVERIFY2(drag.moves() > 20, qPrintable(where + "the drag did not run"));
        }
        const auto& slot = bus.state().groups.slot(1);
        QCOMPARE(slot.members, std::vector<std::uint8_t>({3}));
        QCOMPARE(slot.windowOnline, FlagOn);
        QTest::qWait(400); // the last frames reach the log
        const QString stray = NotGroupOnline(bus.log->frames().mid(from), 1, 32, 3);
        QVERIFY2(stray.isEmpty(), qPrintable(where + "not Online's: " + stray));
    }
}

void TestTwoWindowsJourneyOnBus::arrayGainDragLeavesTheSingleDeviceOfflineAlone()
{
    JourneyOnBus bus;
    QVERIFY(bus.start({}, QStringLiteral("3,40")));
    GroupWindow* group = bus.newGroup(1);
    JourneyOnBus::click(group, "SpeedButton1");
    QCOMPARE(bus.state().groups.slot(1).members, std::vector<std::uint8_t>({3}));
    GroupWindow* single = bus.newGroup(10);
    single->findChild<QSpinBox*>(QStringLiteral("SpinEdit1"))->setValue(40);
    for (int run = 1; run <= 2; ++run) {
        const QString where = QStringLiteral("run %1: ").arg(run);
        JourneyOnBus::click(single, "SpeedButton3"); // Online
        QCOMPARE(bus.state().groups.slot(10).windowOnline, FlagOn);
        const qsizetype from = bus.log->frames().size();
        {
            const ArrayGainDrag drag(group);
            JourneyOnBus::click(single, "SpeedButton4"); // Offline
        }
        QTest::qWait(400);
        for (const LoggedFrame& frame : bus.log->frames().mid(from)) {
            const bool offline = frame.command == Cmd::Connection &&
                                 frame.index == ConnectionIndex::Disconnect && frame.device == 40 &&
                                 frame.sub1 == 0;
            const bool groupGain =
                frame.command == Cmd::ArrayGain && frame.device == 3 && frame.sub1 == 1;
            QVERIFY2(offline || groupGain, qPrintable(where + "stray frame " + Describe(frame)));
        }
    }
}

void TestTwoWindowsJourneyOnBus::arrayGainDragWaitsForAProgramReadAndRecall()
{
    JourneyOnBus bus;
    QVERIFY(bus.start({"--preset", "3:2:Show"}, QStringLiteral("3,40")));
    GroupWindow* first = bus.newGroup(1);
    GroupWindow* second = bus.newGroup(2);
    JourneyOnBus::click(first, "SpeedButton1");
    JourneyOnBus::click(second, "SpeedButton1");
    QCOMPARE(bus.state().groups.slot(2).members, std::vector<std::uint8_t>({40}));
    bus.window->groupArea()->setActiveSubWindow(
        qobject_cast<QMdiSubWindow*>(first->parentWidget()));
    for (int run = 1; run <= 2; ++run) {
        const QString where = QStringLiteral("run %1: ").arg(run);
        bus.window->link().waitForFrames(1);
        QTest::qWait(100);
        const qsizetype from = bus.log->frames().size();
        int moves = 0;
        {
            // Dragged while the upload runs: a move before it starts (the
            // memory window opening on a slow machine) would go out at once.
            const ArrayGainDrag drag(second, [&bus] { return bus.window->session().bus().busy(); });
            // Upload: the slot's header, the whole program, its recall.
            bus.inMemoryWindow([&bus](MemoryWindow& memory) {
                JourneyOnBus::selectSlot(memory, 2);
                bus.prompts->answers = {QMessageBox::Yes};
                JourneyOnBus::click(&memory, "dxButton2");
            });
            moves = drag.moves();
        }
        QVERIFY2(moves > 10, qPrintable(where + "the drag did not run"));
        QCOMPARE(bus.state().currentProgram, 2);
        // The second window's gain waits for the end, then goes to its own device.
        QTRY_VERIFY_WITH_TIMEOUT(!bus.log->framesWith(Cmd::ArrayGain, from).isEmpty(), LongWaitMs);
        qsizetype lastOfUpload = -1;
        const auto frames = bus.log->frames().mid(from);
        for (qsizetype i = 0; i < frames.size(); ++i) {
            const LoggedFrame& frame = frames[i];
            const bool upload =
                (frame.command == Cmd::ReadProgramBlock || frame.command == Cmd::RecallProgram) &&
                frame.device == 3 && frame.sub1 == 1 && frame.sub2 == 32;
            const bool gain = frame.command == Cmd::ArrayGain && frame.device == 40 &&
                              frame.sub1 == 33 && frame.sub2 == 64;
            QVERIFY2(upload || gain, qPrintable(where + "stray frame " + Describe(frame)));
            if (upload)
                lastOfUpload = i;
        }
        QVERIFY(lastOfUpload >= 0);
        for (qsizetype i = 0; i < lastOfUpload; ++i)
            QVERIFY2(frames[i].command != Cmd::ArrayGain,
                     qPrintable(where + "a gain inside the upload"));
    }
}

void TestTwoWindowsJourneyOnBus::closingAWindowDuringItsOnline()
{
    JourneyOnBus bus;
    QVERIFY(bus.start({}, QStringLiteral("30")));
    for (int run = 1; run <= 2; ++run) {
        const QString where = QStringLiteral("run %1: ").arg(run);
        QPointer<GroupWindow> window = bus.newGroup(1);
        QVERIFY(window);
        QPointer<QMdiSubWindow> frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        QTimer::singleShot(800, frame, [frame] { frame->close(); });
        JourneyOnBus::click(window, "SpeedButton1");
        QTRY_VERIFY2(!window, qPrintable(where + "the window is still there"));
        QVERIFY(!frame);
        QCOMPARE(bus.state().groups.slot(1).exists, 0);
        // The bus serves the next window as before.
        GroupWindow* again = bus.newGroup(1);
        QVERIFY(again);
        JourneyOnBus::click(again, "SpeedButton1");
        QCOMPARE(bus.state().groups.slot(1).members, std::vector<std::uint8_t>({30}));
        again->parentWidget()->close();
        QTRY_VERIFY(!bus.window->groupWindow(1));
    }
}

// Closing the program while a group goes online ends the operation at its next
// step; then the program closes as it always does.
void TestTwoWindowsJourneyOnBus::closingTheProgramDuringAnOnline()
{
    for (int run = 1; run <= 2; ++run) {
        JourneyOnBus bus;
        QVERIFY(bus.start({}, QStringLiteral("30")));
        GroupWindow* window = bus.newGroup(1);
        QTimer::singleShot(500, bus.window.get(), [&bus] { bus.window->close(); });
        JourneyOnBus::click(window, "SpeedButton1");
        QTRY_VERIFY(!bus.window->isVisible());
        // Cut short during the scan: the probes stopped well before ID 32.
        bus.window->link().waitForFrames(1);
        QTest::qWait(100);
        int highest = 0;
        for (const LoggedFrame& frame : bus.log->framesWith(Cmd::Presence, 0))
            highest = std::max(highest, frame.device);
        QVERIFY2(highest < 30, qPrintable(QString::number(highest)));
        QVERIFY(!bus.window->session().bus().busy());
    }
}

void TestTwoWindowsJourneyOnBus::secondOnlineWaitsForTheFirst()
{
    JourneyOnBus bus;
    QVERIFY(bus.start({}, QStringLiteral("30,40")));
    GroupWindow* first = bus.newGroup(1);
    GroupWindow* second = bus.newGroup(2);
    for (int run = 1; run <= 2; ++run) {
        const QString where = QStringLiteral("run %1: ").arg(run);
        bool clickedDuring = false;
        QTimer::singleShot(300, second, [&] {
            clickedDuring = true;
            JourneyOnBus::click(second, "SpeedButton1");
        });
        JourneyOnBus::click(first, "SpeedButton1");
        QVERIFY(clickedDuring);
        const auto& one = bus.state().groups.slot(1);
        QVERIFY2(one.members == std::vector<std::uint8_t>({30}), qPrintable(where + "group 1"));
        QCOMPARE(one.windowOnline, FlagOn);
        // Once the first is done, the second comes online as asked.
        JourneyOnBus::click(second, "SpeedButton1");
        const auto& two = bus.state().groups.slot(2);
        QVERIFY2(two.members == std::vector<std::uint8_t>({40}), qPrintable(where + "group 2"));
        QCOMPARE(two.windowOnline, FlagOn);
    }
}

QTEST_MAIN(TestTwoWindowsJourneyOnBus)
#include "tst_twowindowsjourneyonbus.moc"
