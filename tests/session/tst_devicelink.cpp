// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeSerialLine.h"
#include "WireFrames.h"
#include "link/WaitPumping.h"
#include "session/Addressing.h"
#include "session/DeviceLink.h"
#include "session/ReplyWatch.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

using namespace sorvane;
using namespace sorvane::test;

namespace
{
class FixedChineseTexts : public QTranslator
{
public:
    QString translate(const char*, const char* source, const char* = nullptr,
                      int = -1) const override
    {
        if (QByteArray(source) == "          Receive...")
            return QStringLiteral("         接收...");
        if (QByteArray(source) == "  %1:Finish...")
            return QStringLiteral("  %1:完成...");
        return {};
    }
};

// A reply frame with 16 data bytes counting up from firstData.
QByteArray ReplyFrame(int device, int slot, int firstData)
{
    QByteArray frame = QByteArray::fromHex("F5F6F7");
    frame += char(device);
    frame += QByteArray::fromHex("00000000" // H2..H5
                                 "10"       // H6: store the data
                                 "00");     // H7
    frame += char(slot);
    for (int i = 0; i < ReplyDataSize; ++i)
        frame += char(firstData + i);
    return frame;
}

QByteArray DataOf(const Reply& reply)
{
    return QByteArray(reinterpret_cast<const char*>(reply.data.data()), reply.count);
}

// Connected, transmission enabled, each on or off, through the link's steps.
void SetMode(LinkMode& mode, bool connected, bool transmitEnabled)
{
    mode.goOffline();
    if (transmitEnabled)
        mode.goOnline();
    if (!connected)
        mode.disconnectLink();
    if (connected)
        mode.connectLink();
}

// Every complete reply heard, whichever device sent it.
struct CompleteReplies {
    QList<Reply> heard;
    ReplyWatch watch;
    explicit CompleteReplies(DeviceLink& link)
        : watch(link, ReplyMatch{std::nullopt, std::nullopt, std::nullopt, true},
                [this](const Reply& reply) { heard.append(reply); })
    {
    }
};
} // namespace

class TestDeviceLink : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void gates_data();
    void gates();
    void connectExampleOnTheWire();
    void bytesArePacedOneByOne_data();
    void bytesArePacedOneByOne();
    void typeCarriesOverAndGroupRangeIsUsed();
    void idleCounterDelaysTheCommand();
    void nothingWithoutAGroup();
    void levelRequest();
    void holdKeepsTheLineAfterEachFrame();
    void troubleIsToldOncePerWorkingLine();
    void failedWriteAbandonsTheFrameOnly();
    void muteAndHeldPortKeepWhatWasHandedOver();
    void repliesAreOfferedWhileWaiting();
    void takeInCountsBytesOnTheirWay_data();
    void takeInCountsBytesOnTheirWay();
    void reopenedPortStartsTheParserClean();
    void statusTexts();

private:
    void goOnline(int group);
    void settle();

    std::unique_ptr<AppState> state_;
    std::shared_ptr<FakeLineControl> line_;
    std::unique_ptr<DeviceLink> link_;
};

void TestDeviceLink::init()
{
    state_ = std::make_unique<AppState>();
    line_ = std::make_shared<FakeLineControl>();
    link_ = std::make_unique<DeviceLink>(*state_, FakeLineFactory(line_),
                                         LinkTiming{std::chrono::microseconds(20)});
}

void TestDeviceLink::cleanup()
{
    link_.reset();
    state_.reset();
}

void TestDeviceLink::goOnline(int group)
{
    state_->groups.slot(group).online = FlagOn;
    state_->mode.goOnline();
}

// Waits until every frame handed over is finished and its hold is over.
void TestDeviceLink::settle()
{
    QTRY_COMPARE(state_->link.framesPending.load(), 0);
    WaitPumping(40);
}

void TestDeviceLink::gates_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("transmitEnabled");
    QTest::addColumn<bool>("groupOnline");
    QTest::addColumn<QString>("scope"); // "", "muted", "port held", "any group"
    QTest::addColumn<bool>("onTheWire");
    QTest::addColumn<bool>("unsaved");

    QTest::newRow("gain") << 1 << true << true << true << "" << true << true;
    QTest::newRow("gain, transmission not enabled")
        << 1 << true << false << true << "" << false << true;
    QTest::newRow("gain, link not connected") << 1 << false << true << true << "" << false << true;
    QTest::newRow("gain, group offline") << 1 << true << true << false << "" << false << true;
    QTest::newRow("gain, muted") << 1 << true << true << true << "muted" << false << false;
    QTest::newRow("PEQ band") << 3 << true << true << true << "" << true << true;
    QTest::newRow("code 195") << 195 << true << true << true << "" << true << true;
    QTest::newRow("code 196") << 196 << true << true << true << "" << true << false;
    QTest::newRow("read block needs transmission")
        << 201 << true << false << true << "" << false << false;
    QTest::newRow("recall passes the gate") << 202 << true << false << true << "" << true << false;
    QTest::newRow("write block") << 204 << true << false << true << "" << true << false;
    QTest::newRow("connect passes the gate") << 230 << true << false << true << "" << true << false;
    QTest::newRow("connect, link not connected")
        << 230 << false << false << true << "" << false << false;
    QTest::newRow("connect, group offline")
        << 230 << true << false << false << "" << false << false;
    QTest::newRow("connect, muted") << 230 << true << true << true << "muted" << false << false;
    QTest::newRow("connect, port held")
        << 230 << true << true << true << "port held" << false << false;
    QTest::newRow("presence to any group")
        << 231 << true << false << false << "any group" << true << false;
}

void TestDeviceLink::gates()
{
    QFETCH(int, command);
    QFETCH(bool, connected);
    QFETCH(bool, transmitEnabled);
    QFETCH(bool, groupOnline);
    QFETCH(QString, scope);
    QFETCH(bool, onTheWire);
    QFETCH(bool, unsaved);

    state_->groups.slot(3).online = groupOnline ? FlagOn : 0;
    SetMode(state_->mode, connected, transmitEnabled);
    std::unique_ptr<LinkMode::MuteScope> mute;
    if (scope == "muted")
        mute = std::make_unique<LinkMode::MuteScope>(state_->mode);
    std::unique_ptr<DeviceLink::PortClosedScope> held;
    if (scope == "port held")
        held = std::make_unique<DeviceLink::PortClosedScope>(*link_);
    const Reach reach = scope == "any group" ? Reach::AnyGroup : Reach::OnlineGroup;

    const SentFrame sent = link_->SendCommand(MakeCommand(std::uint8_t(command), 0, {0}), 3, reach);
    settle();
    QCOMPARE(!line_->takeWritten().isEmpty(), onTheWire);
    QCOMPARE(state_->unsavedChanges == FlagOn, unsaved);
    QCOMPARE(state_->link.framesPending.load(), 0);
    // A frame handed over while the link was not connected holds the line
    // without a byte.
    if (sent.number != 0)
        QVERIFY(link_->departureOf(sent.number).has_value());
}

void TestDeviceLink::connectExampleOnTheWire()
{
    goOnline(10);
    link_->SendCommand(Addressed(ConnectionCommand(ConnectionIndex::Connect), 10, 5), 10);
    settle();
    QCOMPARE(line_->takeWritten().toHex(' '),
             QByteArray("41 52 60 05 00 00 e6 64 00 01 00 50 a8 b9 c0"));
}

void TestDeviceLink::bytesArePacedOneByOne_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("byteTimeUs"); // a byte's time on the wire
    QTest::addColumn<int>("pauseUs");    // the pause after it
    QTest::addColumn<int>("drainUs");    // how long the line takes to say it has drained
    QTest::addColumn<bool>("extraPause");

    QTest::newRow("gain at 57600 baud") << int(Cmd::Gain) << 174 << 100 << 0 << false;
    QTest::newRow("high-pass: one more pause") << int(Cmd::HighPass) << 174 << 100 << 0 << true;
    QTest::newRow("low-pass: one more pause") << int(Cmd::LowPass) << 174 << 100 << 0 << true;
    QTest::newRow("level request") << int(Cmd::LevelRequest) << 174 << 100 << 0 << false;
    QTest::newRow("a line without wire time") << int(Cmd::Gain) << 0 << 100 << 0 << false;
    QTest::newRow("draining a little is no delay") << int(Cmd::Gain) << 174 << 100 << 100 << false;
    // The byte was still leaving when its pause was meant to end: the pause
    // starts again from when it has left.
    QTest::newRow("a driver behind the wire") << int(Cmd::Gain) << 174 << 100 << 400 << false;
}

// Each byte is handed over alone, the next only when the one before has had
// its time on the wire and its pause; the frame ends after the last byte's
// pause, and one more for the crossover filter commands.
void TestDeviceLink::bytesArePacedOneByOne()
{
    QFETCH(int, command);
    QFETCH(int, byteTimeUs);
    QFETCH(int, pauseUs);
    QFETCH(int, drainUs);
    QFETCH(bool, extraPause);
    using us = std::chrono::microseconds;

    auto clock = std::make_shared<ScheduleClock>();
    line_->clock = clock;
    line_->byteTime = us(byteTimeUs);
    line_->drainTakes = us(drainUs);
    LinkTiming timing;
    timing.bytePause = us(pauseUs);
    timing.paceClock = clock;
    link_ = std::make_unique<DeviceLink>(*state_, FakeLineFactory(line_), timing);

    goOnline(10);
    const auto start = clock->now();
    link_->SendCommand(Addressed(MakeCommand(std::uint8_t(command), 0, {1, 0, 2, 0}), 10, 5), 10);
    settle();
    const QByteArray wire = line_->takeWritten();
    QCOMPARE(PacketsOnWire(wire).size(), 1);

    const us late = drainUs > 150 ? us(drainUs + pauseUs) : us(drainUs);
    const us step = us(byteTimeUs + pauseUs) + late;
    QMutexLocker lock(&line_->mutex);
    const QList<LinkClock::time_point>& at = line_->writtenAt;
    QCOMPARE(at.size(), wire.size());
    QCOMPARE(at.first(), start);
    for (qsizetype i = 1; i < at.size(); ++i)
        QCOMPARE(std::chrono::duration_cast<us>(at[i] - at[i - 1]).count(), step.count());
    const us end = step + (extraPause ? us(pauseUs) : us(0));
    QCOMPARE(std::chrono::duration_cast<us>(clock->now() - at.last()).count(), end.count());
}

void TestDeviceLink::typeCarriesOverAndGroupRangeIsUsed()
{
    goOnline(4);
    CommandPacket gain = Addressed(MakeCommand(Cmd::Gain, 0, {2, 0, 0x55}), 4, 100);
    gain.Type = 2;
    link_->SendCommand(gain, 4);
    // A command without a Type of its own carries the one before.
    link_->SendCommand(Addressed(MakeCommand(Cmd::ArrayGain, 0, {0, 0, 0xAA}), 4, 100), 4);
    settle();
    const QByteArray wire = line_->takeWritten();
    QCOMPARE(wire.size(), 2 * (3 + 8 + 3 + 3));
    const QByteArray second = wire.mid(17);
    QCOMPARE(second.toHex(' '), QByteArray("41 52 60 64 61 80 32 00 02 03 00 00 aa 26 a8 b9 c0"));
}

void TestDeviceLink::idleCounterDelaysTheCommand()
{
    goOnline(1);
    state_->idleCounter = 60;
    QElapsedTimer clock;
    clock.start();
    link_->SendCommand(Addressed(PresenceQuery(3), 1, 3), 1);
    QVERIFY(clock.elapsed() >= 100);
    QCOMPARE(state_->idleCounter, 0);
    settle();
    QVERIFY(!line_->takeWritten().isEmpty());
}

void TestDeviceLink::nothingWithoutAGroup()
{
    goOnline(1);
    const SentFrame sent = link_->SendCommand(ConnectionCommand(ConnectionIndex::Connect), 0);
    settle();
    QCOMPARE(sent.number, FrameNumber{0});
    QVERIFY(line_->takeWritten().isEmpty());
}

// The poll goes to the device it names, with the Type of the frame before;
// it leaves the idle counter and the unsaved changes alone.
void TestDeviceLink::levelRequest()
{
    goOnline(10);
    CommandPacket gain = Addressed(MakeCommand(Cmd::Gain, 0, {3, 50, 0x55}), 10, 9);
    gain.Type = 1;
    link_->SendCommand(gain, 10);
    state_->unsavedChanges = 0;
    state_->idleCounter = 30;
    link_->SendLevelRequest(Addressed(CommandPacket{}, 10, 9));
    settle();
    QCOMPARE(line_->takeWritten().mid(17).toHex(' '),
             QByteArray("41 52 60 09 00 00 d2 00 01 01 d2 af a8 b9 c0"));
    QCOMPARE(state_->idleCounter, 30);
    QCOMPARE(state_->unsavedChanges, 0);
}

// Frames handed over together leave a hold apart, counted from the end of
// one to the first byte of the next; a frame handed over once the hold is
// over leaves without waiting for one. A long hold keeps this clear of a
// busy machine's delays.
void TestDeviceLink::holdKeepsTheLineAfterEachFrame()
{
    using namespace std::chrono;
    LinkTiming timing{microseconds(20)};
    timing.hold = milliseconds(300);
    link_ = std::make_unique<DeviceLink>(*state_, FakeLineFactory(line_), timing);
    goOnline(10);
    const CommandPacket connect = Addressed(ConnectionCommand(ConnectionIndex::Connect), 10, 5);
    constexpr int FrameBytes = 15;

    std::vector<SentFrame> sent;
    for (int i = 0; i < 3; ++i)
        sent.push_back(link_->SendCommand(connect, 10));
    QTRY_COMPARE_WITH_TIMEOUT(state_->link.framesPending.load(), 0, 5000);
    WaitPumping(350); // the last hold runs out
    const SentFrame late = link_->SendCommand(connect, 10);
    QTRY_COMPARE_WITH_TIMEOUT(state_->link.framesPending.load(), 0, 5000);

    QMutexLocker lock(&line_->mutex);
    const QList<LinkClock::time_point> at = line_->writtenAt;
    QCOMPARE(at.size(), 4 * FrameBytes);
    for (int i = 1; i < 3; ++i) {
        const auto ended = link_->departureOf(sent[std::size_t(i) - 1].number);
        QVERIFY(ended);
        QVERIFY(at[i * FrameBytes] - *ended >= timing.hold);
    }
    QVERIFY(at[3 * FrameBytes] - late.handedOver < timing.hold);
}

// A line that breaks is told of once. The link opens it again by itself; if
// that line breaks before it has carried a byte or lasted (a server going
// away that still took the connection) nothing more is told, but the loss
// of a line that worked is.
void TestDeviceLink::troubleIsToldOncePerWorkingLine()
{
    auto clock = std::make_shared<ScheduleClock>();
    LinkTiming timing{std::chrono::microseconds(20)};
    timing.lineErrorWait = std::chrono::milliseconds(5);
    timing.paceClock = clock;
    link_ = std::make_unique<DeviceLink>(*state_, FakeLineFactory(line_), timing);
    QSignalSpy told(link_.get(), &DeviceLink::lineProblem);
    const auto opens = [this] {
        QMutexLocker lock(&line_->mutex);
        return line_->opens;
    };
    const auto breakAndReopen = [&] {
        const int before = opens();
        QPointer<SerialLine> line;
        {
            QMutexLocker lock(&line_->mutex);
            line = line_->line;
        }
        QMetaObject::invokeMethod(
            line, [line] { static_cast<FakeSerialLine*>(line.data())->breakLine(); });
        QTRY_COMPARE(opens(), before + 1);
    };
    QVERIFY(link_->openPort());

    for (int run = 0; run < 2; ++run) {
        breakAndReopen();
        QCOMPARE(told.count(), 1 + 2 * run);
        breakAndReopen(); // gone again before it carried anything
        breakAndReopen();
        QCOMPARE(told.count(), 1 + 2 * run);

        line_->receive(ReplyFrame(5, 1, 0)); // this one works
        QVERIFY(line_->waitUntilAllRead());
        breakAndReopen();
        QCOMPARE(told.count(), 2 + 2 * run);

        clock->sleepUntil(clock->now() + timing.provenAfter); // and this one lasts
    }
    QCOMPARE(told.count(), 4);
}

void TestDeviceLink::failedWriteAbandonsTheFrameOnly()
{
    goOnline(10);
    line_->failWritesAt = 4;
    const CommandPacket connect = Addressed(ConnectionCommand(ConnectionIndex::Connect), 10, 5);
    link_->SendCommand(connect, 10);
    link_->SendCommand(connect, 10);
    settle();
    const QByteArray wire = line_->takeWritten();
    // Four bytes of the first frame, then the whole second frame.
    QCOMPARE(wire.size(), 4 + 15);
    QCOMPARE(wire.mid(4, 3).toHex(), QByteArray("415260"));
    QMutexLocker lock(&line_->mutex);
    QCOMPARE(line_->closes, 1);
    QCOMPARE(line_->opens, 2);
}

// Whether a frame is written is decided when it is handed over: a mute or a
// dialog holding the port stops what comes after, never what went before.
void TestDeviceLink::muteAndHeldPortKeepWhatWasHandedOver()
{
    goOnline(1);
    QVERIFY(link_->openPort());
    const CommandPacket connect = Addressed(ConnectionCommand(ConnectionIndex::Connect), 1, 3);
    for (int round = 0; round < 2; ++round) {
        link_->SendCommand(connect, 1);
        link_->SendCommand(connect, 1);
        {
            const LinkMode::MuteScope mute(state_->mode);
            link_->SendCommand(connect, 1);
        }
        settle();
        QCOMPARE(PacketsOnWire(line_->takeWritten()).size(), 2);

        link_->SendCommand(connect, 1);
        {
            const DeviceLink::PortClosedScope held(*link_);
            QVERIFY(!link_->isPortOpen());
            link_->SendCommand(connect, 1);
        }
        QVERIFY(link_->isPortOpen());
        settle();
        QCOMPARE(PacketsOnWire(line_->takeWritten()).size(), 1);
    }
}

void TestDeviceLink::repliesAreOfferedWhileWaiting()
{
    QVERIFY(link_->openPort());
    CommandPacket poll = Addressed(MakeCommand(Cmd::LevelRequest, 0, {210}), 10, 12);
    const ReplyWatch status(*link_, ReplyMatch::For(poll));
    const ReplyWatch other(*link_, ReplyMatch::For(Addressed(poll, 10, 13)));
    const QByteArray reply = ReplyFrame(12, StatusSlot, 1);
    line_->receive(reply.left(9));
    line_->receive(reply.mid(9));
    QTRY_VERIFY(status.heard());
    QCOMPARE(status.last().byte(6), 6);
    QVERIFY(!other.heard());
}

void TestDeviceLink::takeInCountsBytesOnTheirWay_data()
{
    // How each of three pieces of the received stream gets here: "parsed"
    // through the link thread's notification, "inbox" read by the link
    // thread with its notification still queued, "line" received by the line
    // and not announced yet.
    QTest::addColumn<QStringList>("paths");
    QTest::newRow("all still in the line") << QStringList{"line", "line", "line"};
    QTest::newRow("all read, none delivered") << QStringList{"inbox", "inbox", "inbox"};
    QTest::newRow("parsed, read, in the line") << QStringList{"parsed", "inbox", "line"};
    QTest::newRow("in the line, then announced") << QStringList{"line", "inbox", "line"};
    QTest::newRow("read, then parsed behind it") << QStringList{"inbox", "parsed", "inbox"};
    QTest::newRow("all parsed already") << QStringList{"parsed", "parsed", "parsed"};
}

void TestDeviceLink::takeInCountsBytesOnTheirWay()
{
    QFETCH(QStringList, paths);
    QVERIFY(link_->openPort());
    CompleteReplies replies(*link_);
    const QByteArray status = ReplyFrame(12, StatusSlot, 1);
    const QByteArray block = ReplyFrame(12, 1, 101);
    const QByteArray stream = status + block;
    // Cuts inside a header and inside the data, so any reordering garbles a reply.
    const QList<QByteArray> pieces{stream.left(5), stream.mid(5, 30), stream.mid(35)};

    int complete = 0;
    for (int i = 0; i < pieces.size(); ++i) {
        complete += i == 0 ? 0 : 1; // a reply is whole once the next piece is in
        if (paths[i] == "parsed") {
            line_->receive(pieces[i]);
            QTRY_COMPARE(replies.heard.size(), complete);
        } else if (paths[i] == "inbox") {
            line_->receive(pieces[i]);
            QVERIFY(line_->waitUntilAllRead());
        } else {
            line_->arriveUnannounced(pieces[i]);
        }
    }
    link_->takeInReceived();
    QCOMPARE(replies.heard.size(), 2);
    QCOMPARE(DataOf(replies.heard[0]), status.right(ReplyDataSize));
    QCOMPARE(replies.heard[0].slot(), StatusSlot);
    QCOMPARE(DataOf(replies.heard[1]), block.right(ReplyDataSize));

    // Notifications still queued find nothing left: no byte is parsed twice.
    QCoreApplication::processEvents();
    QCOMPARE(replies.heard.size(), 2);
}

// A reply cut off by a port that closed does not run on into what the port
// brings once it is open again.
void TestDeviceLink::reopenedPortStartsTheParserClean()
{
    QVERIFY(link_->openPort());
    CompleteReplies replies(*link_);
    const QByteArray first = ReplyFrame(12, StatusSlot, 1);
    for (int round = 0; round < 2; ++round) {
        line_->receive(first.left(15));
        QVERIFY(line_->waitUntilAllRead());
        link_->takeInReceived();
        QVERIFY(link_->reopenPort(0));
        // Twelve bytes that would have completed the old reply, then a new one.
        line_->receive(QByteArray(12, char(0x33)) + ReplyFrame(7, 1, 50));
        QVERIFY(line_->waitUntilAllRead());
        link_->takeInReceived();
        QCOMPARE(replies.heard.size(), round + 1);
        QCOMPARE(replies.heard.last().responder(), 7);
        QCOMPARE(replies.heard.last().byte(1), 50);
    }
}

void TestDeviceLink::statusTexts()
{
    goOnline(1);
    QVERIFY(link_->openPort());
    const CommandPacket query = Addressed(PresenceQuery(7), 1, 7);
    link_->SendCommand(query, 1);
    QCOMPARE(state_->statusText, QString("          Receive..."));
    settle();

    line_->receive(ReplyFrame(7, 0, 1));
    QVERIFY(line_->waitUntilAllRead());
    link_->takeInReceived();
    link_->updateStatusLine();
    QCOMPARE(state_->statusText, QString("  7:Finish..."));
    state_->link.framesPending = 2;
    link_->updateStatusLine();
    QCOMPARE(state_->statusText, QString("  7:Please Wait..."));
    state_->link.framesPending = 0;

    // After a command with an index from 200 up, "Please Wait" is not shown.
    CommandPacket high = query;
    high.Index = 200;
    link_->SendCommand(high, 1);
    settle();
    line_->receive(ReplyFrame(7, 0, 1));
    QVERIFY(line_->waitUntilAllRead());
    link_->takeInReceived();
    state_->statusText.clear();
    state_->link.framesPending = 2;
    link_->updateStatusLine();
    QCOMPARE(state_->statusText, QString());
    state_->link.framesPending = 0;

    // Any non-zero language flag turns the status texts Chinese.
    FixedChineseTexts chinese;
    link_->setChineseTranslator(&chinese);
    state_->language = 5;
    link_->updateStatusLine();
    QCOMPARE(state_->statusText, QString("  7:完成..."));
    link_->SendCommand(query, 1);
    QCOMPARE(state_->statusText, QString("         接收..."));
    settle();
}

QTEST_GUILESS_MAIN(TestDeviceLink)
#include "tst_devicelink.moc"
