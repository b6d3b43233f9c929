/*
 * Drives DeviceLink against a fake serial line and checks what reaches the wire, what is filed
 * from received bytes, and the status texts. init gives each test a fresh AppState, a
 * FakeLineControl shared with the line factory so the test can inspect and feed the line, and a
 * DeviceLink with 20 µs timing whose active group comes from activeTag_. Tests set up the state,
 * call SendCommand or SendLevelRequest, then settle() so the link thread has written every frame
 * before takeWritten() is read. On the receiving side, bytes pushed through the line are parsed
 * into state_->replies.
 */
#include "FakeSerialLine.h"
#include "link/WaitPumping.h"
#include "session/DeviceLink.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

using namespace sorvane;
using namespace sorvane::test;

namespace
{
// Stands in for a Chinese translation of the two status strings the tests look at; an empty result
// is QTranslator's way of saying it has no translation for the other strings.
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
    // Lays out one reply: three sync bytes, the device id, six header bytes with 0x10 in H6, the
    // slot, then ReplyDataSize data bytes firstData, firstData+1 and so on.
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

QByteArray DataOf(const ReplyEntry& entry)
{
    // Copies the entry's ReplyDataSize data bytes so they can be compared with the tail of the
    // frame that filled them.
    return QByteArray(reinterpret_cast<const char*>(entry.data.data()), ReplyDataSize);
}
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
    void typeCarriesOverAndGroupRangeIsUsed();
    void idleCounterDelaysTheCommand();
    void nothingWithoutAnActiveGroup();
    void levelRequestUsesItsOwnPacket();
    void failedWriteAbandonsTheFrameOnly();
    void repliesAreFiledWhileWaiting();
    void takeInCountsBytesOnTheirWay_data();
    void takeInCountsBytesOnTheirWay();
    void statusTexts();

private:
    void goOnline(int group);
    void settle();

    std::unique_ptr<AppState> state_;
    std::shared_ptr<FakeLineControl> line_;
    std::unique_ptr<DeviceLink> link_;
    // Read through the activeGroupTag callback each time the link asks, so a test can pick or
    // clear the active group after init.
    std::optional<int> activeTag_;
};

void TestDeviceLink::init()
{
    state_ = std::make_unique<AppState>();
    line_ = std::make_shared<FakeLineControl>();
    link_ = std::make_unique<DeviceLink>(*state_, FakeLineFactory(line_),
                                         LinkTiming{std::chrono::microseconds(20)});
    activeTag_.reset();
    // Captures this rather than the value, so later changes to activeTag_ are seen.
    link_->activeGroupTag = [this] { return activeTag_; };
}

void TestDeviceLink::cleanup()
{
    // The link is destroyed first because it holds a reference into *state_.
    link_.reset();
    state_.reset();
}

// Sets the four conditions the send gate checks: an active group tag, that group online, the link
// connected and transmission enabled.
void TestDeviceLink::goOnline(int group)
{
    activeTag_ = group;
    state_->groups.slot(group).online = FlagOn;
    state_->link.linkConnected = 1;
    state_->transmitEnabled = FlagOn;
}

// Waits until every frame handed over is finished and its hold is over.
void TestDeviceLink::settle()
{
    // framesPending drops to 0 once the link thread has finished every frame; the 40 ms pump then
    // lets the hold after the last frame run out.
    QTRY_COMPARE(state_->link.framesPending.load(), 0);
    WaitPumping(40);
}

void TestDeviceLink::gates_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("linkConnected");
    QTest::addColumn<int>("transmitEnabled");
    QTest::addColumn<bool>("groupOnline");
    QTest::addColumn<bool>("onTheWire");
    QTest::addColumn<bool>("unsaved");

    // In these rows, commands up to 195 mark the state unsaved even when the gate stops them, and
    // 196 and above never do; 202, 204 and 230 go out with transmission disabled but still need a
    // connected link and an online group, while 201 and gain need all three.
    QTest::newRow("gain") << 1 << 1 << 100 << true << true << true;
    QTest::newRow("gain, transmission not enabled") << 1 << 1 << 0 << true << false << true;
    QTest::newRow("gain, link not connected") << 1 << 0 << 100 << true << false << true;
    QTest::newRow("gain, group offline") << 1 << 1 << 100 << false << false << true;
    QTest::newRow("PEQ band") << 3 << 1 << 100 << true << true << true;
    QTest::newRow("code 195") << 195 << 1 << 100 << true << true << true;
    QTest::newRow("code 196") << 196 << 1 << 100 << true << true << false;
    QTest::newRow("read block needs transmission") << 201 << 1 << 0 << true << false << false;
    QTest::newRow("recall passes the gate") << 202 << 1 << 0 << true << true << false;
    QTest::newRow("write block") << 204 << 1 << 0 << true << true << false;
    QTest::newRow("connect passes the gate") << 230 << 1 << 0 << true << true << false;
    QTest::newRow("connect, link not connected") << 230 << 0 << 0 << true << false << false;
    QTest::newRow("connect, group offline") << 230 << 1 << 0 << false << false << false;
}

void TestDeviceLink::gates()
{
    QFETCH(int, command);
    QFETCH(int, linkConnected);
    QFETCH(int, transmitEnabled);
    QFETCH(bool, groupOnline);
    QFETCH(bool, onTheWire);
    QFETCH(bool, unsaved);

    activeTag_ = 3;
    state_->groups.slot(3).online = groupOnline ? FlagOn : 0;
    state_->link.linkConnected = std::uint8_t(linkConnected);
    state_->transmitEnabled = transmitEnabled;
    state_->packet.Command = std::uint8_t(command);
    state_->packet.setData({0});

    QSignalSpy cleared(link_.get(), &DeviceLink::levelDisplayCleared);
    link_->SendCommand();
    settle();
    // Whether anything was written at all is the gate's answer; framesPending returning to 0 shows
    // a refused command leaves no frame behind.
    QCOMPARE(!line_->takeWritten().isEmpty(), onTheWire);
    QCOMPARE(state_->unsavedChanges == FlagOn, unsaved);
    QCOMPARE(state_->link.framesPending.load(), 0);
}

void TestDeviceLink::connectExampleOnTheWire()
{
    goOnline(10);
    auto& p = state_->packet;
    p.DeviceId = 5;
    p.Command = Cmd::Connection;
    p.Index = ConnectionIndex::Connect;
    p.setData({0});
    link_->SendCommand();
    settle();
    QCOMPARE(line_->takeWritten().toHex(' '),
             QByteArray("41 52 60 05 00 00 e6 64 00 01 00 50 a8 b9 c0"));
}

// Type is only set for the first command; the second frame still carries type 02, and its
// sub-addresses 61 80 are group 4's range 97..128.
void TestDeviceLink::typeCarriesOverAndGroupRangeIsUsed()
{
    goOnline(4);
    auto& p = state_->packet;
    p.DeviceId = 100;
    p.Command = Cmd::Gain;
    p.Type = 2;
    p.setData({2, 0, 0x55});
    link_->SendCommand();
    p.Command = Cmd::ArrayGain; // the caller leaves Type alone
    p.setData({0, 0, 0xAA});
    link_->SendCommand();
    settle();
    const QByteArray wire = line_->takeWritten();
    // Each frame holds 3 data bytes plus 8 packet bytes plus 6 envelope bytes, 17 in all, so the
    // second frame starts at offset 17.
    QCOMPARE(wire.size(), 2 * (3 + 8 + 3 + 3));
    const QByteArray second = wire.mid(17);
    QCOMPARE(second.toHex(' '), QByteArray("41 52 60 64 61 80 32 00 02 03 00 00 aa 26 a8 b9 c0"));
}

// A non-zero idleCounter makes SendCommand wait before sending, here at least 100 ms for a count
// of 60, and the counter is reset to 0.
void TestDeviceLink::idleCounterDelaysTheCommand()
{
    goOnline(1);
    state_->idleCounter = 60;
    state_->packet.Command = Cmd::Presence;
    state_->packet.setData({110});
    QElapsedTimer clock;
    clock.start();
    link_->SendCommand();
    QVERIFY(clock.elapsed() >= 100);
    QCOMPARE(state_->idleCounter, 0);
    settle();
    QVERIFY(!line_->takeWritten().isEmpty());
}

// The slot is online and the link is up, but with no active group tag nothing is sent.
void TestDeviceLink::nothingWithoutAnActiveGroup()
{
    state_->groups.slot(1).online = FlagOn;
    state_->link.linkConnected = 1;
    state_->transmitEnabled = FlagOn;
    state_->packet.Command = Cmd::Connection;
    link_->SendCommand();
    settle();
    QVERIFY(line_->takeWritten().isEmpty());
}

// The level request builds its own packet (command d2, type 01, one data byte d2) for DeviceId 9,
// with group 10's 0..0 range, and leaves state_->packet as the caller set it.
void TestDeviceLink::levelRequestUsesItsOwnPacket()
{
    goOnline(10);
    auto& p = state_->packet;
    p.DeviceId = 9;
    p.Command = Cmd::Gain;
    p.Index = 0;
    p.Type = 1;
    p.setData({3, 50, 0x55});
    state_->replies.entry(StatusSlot).count = 16;
    link_->SendLevelRequest();
    settle();
    QCOMPARE(line_->takeWritten().toHex(' '),
             QByteArray("41 52 60 09 00 00 d2 00 01 01 d2 af a8 b9 c0"));
    QCOMPARE(p.Command, Cmd::Gain);
    QCOMPARE(p.Length, 3);
    QCOMPARE(p.Data[0], 3);
    // Sending the request also clears the status slot's byte count, the idle counter and the
    // unsaved flag.
    QCOMPARE(state_->replies.entry(StatusSlot).count, 0);
    QCOMPARE(state_->idleCounter, 0);
    QCOMPARE(state_->unsavedChanges, 0);
}

void TestDeviceLink::failedWriteAbandonsTheFrameOnly()
{
    goOnline(10);
    // The fake line fails the write once four bytes are out, cutting the first frame short.
    line_->failWritesAt = 4;
    state_->packet.DeviceId = 5;
    state_->packet.Command = Cmd::Connection;
    state_->packet.setData({0});
    link_->SendCommand();
    link_->SendCommand();
    settle();
    const QByteArray wire = line_->takeWritten();
    // Four bytes of the first frame, then the whole second frame.
    QCOMPARE(wire.size(), 4 + 15);
    QCOMPARE(wire.mid(4, 3).toHex(), QByteArray("415260"));
    // The counters are shared with the link thread, so they are read under the fake line's mutex.
    QMutexLocker lock(&line_->mutex);
    // A failed write closes the line once and reopens it for the next frame, so only the broken
    // frame is lost.
    QCOMPARE(line_->closes, 1);
    QCOMPARE(line_->opens, 2);
}

void TestDeviceLink::repliesAreFiledWhileWaiting()
{
    // Opening the port starts the reading side; nothing is sent in this test.
    QVERIFY(link_->openPort());
    QByteArray reply = QByteArray::fromHex("F5F6F7"
                                           "0C00000000"
                                           "10"
                                           "00"
                                           "D2");
    for (int i = 1; i <= 16; ++i)
        reply.append(char(i));
    // The reply arrives split after 9 bytes, so the parser has to hold a partial header between
    // the two pieces.
    line_->receive(reply.left(9));
    line_->receive(reply.mid(9));
    QTRY_VERIFY(state_->replies.entry(StatusSlot).complete());
    // responderId comes from the device byte 0C after the sync bytes.
    QCOMPARE(state_->replies.responderId, 12);
    // The data bytes ran 1..16, and byte(6) reads 6.
    QCOMPARE(state_->replies.entry(StatusSlot).byte(6), 6);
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
    // Two replies from device 12, the status slot with data 1..16 and slot 1 with data 101..116,
    // sent back to back as one stream.
    const QByteArray status = ReplyFrame(12, StatusSlot, 1);
    const QByteArray block = ReplyFrame(12, 1, 101);
    const QByteArray stream = status + block;
    // Cuts inside a header and inside the data, so any reordering garbles a reply.
    const QList<QByteArray> pieces{stream.left(5), stream.mid(5, 30), stream.mid(35)};

    auto& replies = state_->replies;
    long long received = 0;
    // Each piece takes its own route: "parsed" waits until the link thread has parsed it, "inbox"
    // waits until the thread has read it but not handled its notification, and anything else lands
    // in the line without a notification.
    for (int i = 0; i < pieces.size(); ++i) {
        received += pieces[i].size();
        if (paths[i] == "parsed") {
            line_->receive(pieces[i]);
            QTRY_COMPARE(replies.streamPosition(), received);
        } else if (paths[i] == "inbox") {
            line_->receive(pieces[i]);
            QVERIFY(line_->waitUntilAllRead());
        } else {
            line_->arriveUnannounced(pieces[i]);
        }
    }
    // takeInReceived must gather bytes from all three routes and parse them in stream order, so
    // the position matches the total and both replies come out whole.
    link_->takeInReceived();
    QCOMPARE(replies.streamPosition(), received);
    QCOMPARE(replies.responderId, 12);
    // Each slot's data must equal the last ReplyDataSize bytes of its own frame; a reordered or
    // doubled piece would break this.
    for (const auto& [slot, frame] : {std::pair{StatusSlot, status}, std::pair{1, block}}) {
        QVERIFY(replies.entry(slot).complete());
        QCOMPARE(DataOf(replies.entry(slot)), frame.right(ReplyDataSize));
    }

    // Notifications still queued find nothing left: no byte is parsed twice.
    QCoreApplication::processEvents();
    QCOMPARE(replies.streamPosition(), received);
}

// Checks the status line: the text SendCommand shows at once, what updateStatusLine shows for a
// finished reply or frames still pending, and the Chinese texts when language is non-zero.
void TestDeviceLink::statusTexts()
{
    goOnline(1);
    QSignalSpy changed(link_.get(), &DeviceLink::statusTextChanged);
    state_->packet.Command = Cmd::Presence;
    link_->SendCommand();
    QCOMPARE(state_->statusText, QString("          Receive..."));
    settle();

    // A responder id that matches the first header byte gives the finish text with that id.
    state_->replies.responderId = 7;
    state_->replies.header[0] = 7;
    link_->updateStatusLine();
    QCOMPARE(state_->statusText, QString("  7:Finish..."));
    // With frames pending and Index 100 the text turns to please-wait; with Index 200 and the text
    // cleared, updateStatusLine leaves it empty.
    state_->link.framesPending = 2;
    state_->packet.Index = 100;
    link_->updateStatusLine();
    QCOMPARE(state_->statusText, QString("  7:Please Wait..."));
    state_->packet.Index = 200;
    state_->statusText.clear();
    link_->updateStatusLine();
    QCOMPARE(state_->statusText, QString());
    state_->link.framesPending = 0;

    // Any non-zero language flag turns the status texts Chinese.
    FixedChineseTexts chinese;
    // The translator is only consulted once language is non-zero.
    link_->setChineseTranslator(&chinese);
    state_->language = 5;
    link_->updateStatusLine();
    QCOMPARE(state_->statusText, QString("  7:完成..."));
    link_->SendCommand();
    QCOMPARE(state_->statusText, QString("         接收..."));
    settle();
}

QTEST_GUILESS_MAIN(TestDeviceLink)
#include "tst_devicelink.moc"
