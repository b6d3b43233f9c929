// SPDX-License-Identifier: GPL-3.0-or-later
// The real link against the simulated bus on a pseudo-terminal.

#include "BusLogReader.h"
#include "BusSimHarness.h"
#include "link/QtSerialLine.h"
#include "link/WaitPumping.h"
#include "session/Addressing.h"
#include "session/DeviceLink.h"
#include "session/ReplyWatch.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

using namespace sorvane;
using namespace sorvane::test;

namespace
{
// Adds user and system CPU time of this process, whole seconds plus microseconds over 1e6; for
// example 1 s and 200000 µs of user time with 300000 µs of system time gives 1.5.
double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Polls `done` and pumps events for 5 ms between polls. The condition is checked before the clock,
// so a condition that already holds returns true even with a zero timeout. False comes only after
// more than `timeoutMs` has passed with the condition still false.
bool WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        WaitPumping(5);
    }
    return true;
}
} // namespace

// Each test calls start() itself, so the simulator's options can differ per test; init() and
// cleanup() give each test a fresh directory and state.
class TestLinkOnBus : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void bytesOnTheWire_data();
    void bytesOnTheWire();
    void lineSettings();
    void burstNeverInterleaves();
    void gates();
    void repliesAreFiledWhileWaiting();
    void recoversAfterHangUp();

private:
    // Needs init() to have run first, because it reads dir_ and passes *state_ to the link.
    void start(const QStringList& extra = {});
    // Addresses the command to `device` within group 10 and sends it on group 10, the group
    // start() puts online.
    void sendToGroup10(std::uint8_t device, std::uint8_t command, std::uint8_t index,
                       std::initializer_list<std::uint8_t> data);

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<bussimtest::BusSim> sim_;
    std::unique_ptr<BusLogReader> log_;
    std::unique_ptr<AppState> state_;
    std::unique_ptr<DeviceLink> link_;
};

void TestLinkOnBus::init()
{
    // A fresh temporary directory per test keeps one test's log and link path apart from the next.
    dir_ = std::make_unique<QTemporaryDir>();
    state_ = std::make_unique<AppState>();
}

void TestLinkOnBus::cleanup()
{
    // The link goes first because it was built with a reference to *state_. The directory goes
    // last because the simulator's log and link path live inside it.
    link_.reset();
    state_.reset();
    sim_.reset();
    dir_.reset();
}

void TestLinkOnBus::start(const QStringList& extra)
{
    // The frame log and the link path both sit in the test's own temporary directory.
    const QString logPath = dir_->filePath("bus.log");
    const QString linkPath = dir_->filePath("bus");
    sim_ = std::make_unique<bussimtest::BusSim>();
    // Starts the simulator with devices 3, 5 and 7, logging to logPath and exposing the line at
    // linkPath; any test-specific options are appended after these.
    QVERIFY(sim_->start(QStringList{"--ids", "3,5,7", "--log", logPath, "--link", linkPath} + extra,
                        false));
    log_ = std::make_unique<BusLogReader>(logPath);
    // The link gets a factory that makes a new QtSerialLine on each call, not one ready-made line.
    link_ = std::make_unique<DeviceLink>(*state_, [] { return std::make_unique<QtSerialLine>(); });
    link_->setDevicePath(linkPath);
    // Group 10 online and the mode online are the starting point every test assumes; gates() then
    // changes the mode to show what is held back.
    state_->groups.slot(10).online = FlagOn;
    state_->mode.goOnline();
}

void TestLinkOnBus::sendToGroup10(std::uint8_t device, std::uint8_t command, std::uint8_t index,
                                  std::initializer_list<std::uint8_t> data)
{
    link_->SendCommand(Addressed(MakeCommand(command, index, data), 10, device), 10);
}

void TestLinkOnBus::bytesOnTheWire_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("data");
    // `wire` is the expected frame as the text QByteArray::toHex(' ') produces: lowercase hex
    // pairs separated by spaces.
    QTest::addColumn<QByteArray>("wire");
    QTest::newRow("connect ID 5") << 230 << 100 << QByteArray::fromHex("00")
                                  << QByteArray("41 52 60 05 00 00 e6 64 00 01 00 50 a8 b9 c0");
    QTest::newRow("presence query") << 231 << 0 << QByteArray::fromHex("6e")
                                    << QByteArray("41 52 60 05 00 00 e7 00 00 01 6e 5b a8 b9 c0");
    QTest::newRow("gain 0 dB, zero data bytes")
        << 1 << 0 << QByteArray::fromHex("0000aa")
        << QByteArray("41 52 60 05 00 00 01 00 00 03 00 00 aa b3 a8 b9 c0");
    QTest::newRow("PEQ band 3")
        << 3 << 3
        << QByteArray::fromHex("03e8000332550300"
                               "00")
        << QByteArray("41 52 60 05 00 00 03 03 00 09 03 e8 00 03 32 55 03 00 00 8c a8 b9 c0");
    QTest::newRow("high-pass") << 5 << 0 << QByteArray::fromHex("0b03e800")
                               << QByteArray(
                                      "41 52 60 05 00 00 05 00 00 04 0b 03 e8 00 04 a8 b9 c0");
    QTest::newRow("read block") << 201 << 0 << QByteArray::fromHex("0012")
                                << QByteArray("41 52 60 05 00 00 c9 00 00 02 00 12 e2 a8 b9 c0");
}

void TestLinkOnBus::bytesOnTheWire()
{
    QFETCH(int, command);
    QFETCH(int, index);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, wire);
    start();
    CommandPacket p = MakeCommand(std::uint8_t(command), std::uint8_t(index),
                                  std::span(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                            std::size_t(data.size())));
    // Type is overwritten after MakeCommand so every row is sent with the same type value before
    // it is addressed.
    p.Type = 0;
    link_->SendCommand(Addressed(p, 10, 5), 10);
    // The first logged frame is compared as spaced hex text, and the simulator must have reported
    // no trouble with it.
    QVERIFY(log_->waitForFrames(1));
    QCOMPARE(log_->frames().at(0).raw.toHex(' '), wire);
    QVERIFY(log_->trouble().isEmpty());
}

void TestLinkOnBus::lineSettings()
{
    start();
    // The port is opened first so the link has applied its terminal settings before they are read
    // back.
    QVERIFY(link_->openPort());
    // Terminal settings belong to the line, so another descriptor sees them.
    const int fd =
        ::open(QFile::encodeName(sim_->path()).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    QVERIFY(fd >= 0);
    termios tio{};
    QCOMPARE(tcgetattr(fd, &tio), 0);
    ::close(fd);
    // Expects 57600 baud output, 8 data bits, no parity, one stop bit, and no RTS/CTS or XON/XOFF
    // flow control.
    QCOMPARE(cfgetospeed(&tio), speed_t(B57600));
    QCOMPARE(tio.c_cflag & CSIZE, tcflag_t(CS8));
    QCOMPARE(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), tcflag_t(0));
    QCOMPARE(tio.c_iflag & (IXON | IXOFF), tcflag_t(0));
}

void TestLinkOnBus::burstNeverInterleaves()
{
    start();
    // The loop cycles commands 1, 3 and 7 to devices 5, 7 and 3, and puts `i` into each payload so
    // no two frames are alike.
    constexpr int Count = 30;
    for (int i = 0; i < Count; ++i) {
        if (i % 3 == 0)
            sendToGroup10(5, 1, 0, {std::uint8_t(i), 0, 0xAA});
        else if (i % 3 == 1)
            sendToGroup10(7, 3, 1, {0x03, 0xE8, 0, std::uint8_t(i), 0, 0xAA, 3, 0, 0});
        else
            sendToGroup10(3, 7, 0, {0, std::uint8_t(i)});
    }
    // The sender's pending count reaching zero means every queued frame has left the queue; only
    // then is the log read.
    QVERIFY(WaitFor([this] { return state_->link.framesPending.load() == 0; }, 10000));
    QVERIFY(log_->waitForFrames(Count));
    const auto frames = log_->frames();
    QCOMPARE(frames.size(), Count);
    for (int i = 0; i < Count; ++i) {
        // The expected command follows the send order; for example i = 4 gives 4 % 3 = 1, so
        // command 3.
        const int expected = i % 3 == 0 ? 1 : i % 3 == 1 ? 3 : 7;
        QCOMPARE(frames[i].command, expected);
    }
    QVERIFY(log_->trouble().isEmpty());
}

void TestLinkOnBus::gates()
{
    start();
    // With the mode offline, this connect command is not expected on the wire; the single frame
    // checked at the end shows it never went out.
    state_->mode.goOffline();
    sendToGroup10(5, 230, 100, {0});
    // Waits for the queue to empty so the offline command is gone before the mode changes.
    QVERIFY(WaitFor([this] { return state_->link.framesPending.load() == 0; }, 2000));

    state_->mode.connectLink();           // transmission not enabled
    sendToGroup10(5, 1, 0, {0, 0, 0xAA}); // dropped by the sender
    sendToGroup10(7, 230, 100, {0});      // connect passes
    QVERIFY(log_->waitForFrames(1));
    // A further 100 ms of pumping gives a wrongly sent frame time to reach the log before the
    // count is checked.
    WaitPumping(100);
    const auto frames = log_->frames();
    QCOMPARE(frames.size(), 1);
    QCOMPARE(frames[0].device, 7);
    QCOMPARE(frames[0].command, 230);
}

void TestLinkOnBus::repliesAreFiledWhileWaiting()
{
    // The simulator is told device 5's current program and array gain, so the connect reply
    // carries known values.
    start({"--current-program", "5:4", "--array-gain", "5:12.5"});
    const CommandPacket connect = Addressed(ConnectionCommand(ConnectionIndex::Connect), 10, 5);
    // The watch exists before the send, so a reply that arrives during the send's event pumping is
    // still matched.
    const ReplyWatch status(*link_, ReplyMatch::For(connect));
    link_->SendCommand(connect, 10);
    QVERIFY(WaitFor([&] { return status.heard(); }, 3000));
    QCOMPARE(status.last().responder(), 5);
    // Byte 1 carries the current program given as "5:4".
    QCOMPARE(status.last().byte(1), 4);
    QCOMPARE(status.last().byte(6), 25);
    // Bytes 11 and 12 carry the gain given as 12.5, split here into 12 and 50.
    QCOMPARE(status.last().byte(11), 12);
    QCOMPARE(status.last().byte(12), 50);

    // A block of the working settings comes back naming its number.
    const CommandPacket read = Addressed(MakeCommand(Cmd::ReadProgramBlock, 0, {0, 1}), 10, 5);
    const ReplyWatch block(*link_, ReplyMatch::For(read));
    link_->SendCommand(read, 10);
    QVERIFY(WaitFor([&] { return block.heard(); }, 3000));
    // The first 10 data bytes of the block are compared with the padded name text.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(block.last().data.data()), 10),
             QByteArray("  Preset  "));
}

void TestLinkOnBus::recoversAfterHangUp()
{
    start();
    // Counts every lineProblem the link emits during the outage.
    QSignalSpy problems(link_.get(), &DeviceLink::lineProblem);
    // Both watches are set up before the hang-up; from7 is only expected to hear a reply after the
    // line comes back.
    ReplyWatch from5(*link_, ReplyMatch::For(Addressed(PresenceQuery(5), 10, 5)));
    ReplyWatch from7(*link_, ReplyMatch::For(Addressed(PresenceQuery(7), 10, 7)));
    sendToGroup10(5, 231, 0, {110});
    QVERIFY(WaitFor([&] { return from5.heard(); }, 3000));

    // The simulator acknowledges a control command by echoing it after "OK".
    QCOMPARE(sim_->control("hangup 1500"), QString("OK hangup 1500"));
    // Five sends with 150 ms of pumping each, plus 300 ms more, make about 1050 ms of wall time.
    // Less than 0.5 s of CPU in that span shows the link does not spin while the line is away.
    const double cpuBefore = CpuSeconds();
    // Frames sent while the line is away are abandoned, not queued up.
    for (int i = 0; i < 5; ++i) {
        sendToGroup10(5, 231, 0, {110});
        WaitPumping(150);
    }
    WaitPumping(300);
    const double cpuUsed = CpuSeconds() - cpuBefore;
    QVERIFY2(cpuUsed < 0.5, qPrintable(QString("CPU %1 s while the line was away").arg(cpuUsed)));
    // Problems may be reported once or twice for the outage, but not once for each abandoned
    // frame.
    QVERIFY2(problems.size() <= 2, qPrintable(QString::number(problems.size())));
    QCOMPARE(state_->link.framesPending.load(), 0);

    // Back again: later frames go out and are answered.
    QVERIFY(sim_->stdoutLine(5000).startsWith("REOPENED"));
    // The frame count before the retries, so the check at the end sees frames logged after the
    // line returned.
    const qsizetype before = log_->frames().size();
    QVERIFY(WaitFor(
        [&] {
            if (from7.heard())
                return true;
            sendToGroup10(7, 231, 0, {110});
            WaitPumping(100);
            return false;
        },
        5000));
    QVERIFY(log_->frames().size() > before);
}

// Runs the tests under a non-GUI application object; this file needs no widgets.
QTEST_GUILESS_MAIN(TestLinkOnBus)
#include "tst_linkonbus.moc"
