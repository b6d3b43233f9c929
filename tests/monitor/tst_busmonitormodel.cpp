// SPDX-License-Identifier: GPL-3.0-or-later
// The bus monitor's rows without a window: what it makes of written frames and
// received chunks, the ring that keeps memory flat, the filters, pausing,
// falling behind and saving as text. Entries go straight into the tap, and
// each drain() is one tick of the monitor's timer.

#include "link/CommandPacket.h"
#include "monitor/BusMonitorModel.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace sorvane;

namespace
{
// A fixed start time in microseconds; each record call moves the clock on by 1000, so every entry
// gets a distinct, rising time.
constexpr qint64 StartUs = 1'700'000'000'000'000;

// Spaces are stripped so the hex can be written in readable groups.
QByteArray Hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// A written frame as the link puts it on the line.
QByteArray Written(int device, int command, int index, int type, const QByteArray& data,
                   int sub1 = 0, int sub2 = 0)
{
    // The fields are set one by one and passed through BuildStandardPacket and FrameOf, so the
    // bytes are a whole frame, checksum included.
    CommandPacket p;
    p.DeviceId = std::uint8_t(device);
    p.SubAddress1 = std::uint8_t(sub1);
    p.SubAddress2 = std::uint8_t(sub2);
    p.Command = std::uint8_t(command);
    p.Index = std::uint8_t(index);
    p.Type = std::uint8_t(type);
    p.setData(std::span(reinterpret_cast<const std::uint8_t*>(data.constData()),
                        std::size_t(data.size())));
    return FrameOf(BuildStandardPacket(p));
}

// A reply: sync, H1..H8 and the data bytes given.
QByteArray Reply(int device, int gate, int tag, int slot, const QByteArray& data)
{
    // H2 to H5 stay zero; only the device, gate, tag and slot vary.
    QByteArray bytes = Hex("f5f6f7");
    for (int h : {device, 0, 0, 0, 0, gate, tag, slot})
        bytes.append(char(h));
    return bytes + data;
}

QByteArray Counting(int count, int from = 0)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes.append(char(from + i));
    return bytes;
}

// "direction|device|command|fields|checksum" of every row shown.
QStringList Rows(const BusMonitorModel& model)
{
    // Walks every visible row and every column from DirectionColumn up to ColumnCount, so the
    // strings follow both the active filters and the column order.
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column = BusMonitorModel::DirectionColumn; column < BusMonitorModel::ColumnCount;
             ++column)
            cells << model.cellText(row, column);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Sent frames carry their serial number in their three data bytes.
QByteArray Numbered(int n)
{
    // The number is written high byte first in three bytes, so frames up to 16,777,215 stay
    // distinct; NumberOf reads it back from a row's frame.
    QByteArray number;
    for (int shift : {16, 8, 0})
        number.append(char((n >> shift) & 0xFF));
    return Written(1, Cmd::Delay, 0, 1, number);
}
int NumberOf(const MonitorFrame& frame)
{
    const QByteArray data = frame.data();
    return (std::uint8_t(data[0]) << 16) | (std::uint8_t(data[1]) << 8) | std::uint8_t(data[2]);
}

using Chunk = std::pair<TapDirection, QByteArray>;
} // namespace

// Registers the chunk list as a metatype so it can be a QTest data column.
Q_DECLARE_METATYPE(QList<Chunk>)

class TestBusMonitorModel : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void decodes_data();
    void decodes();
    void partialReplyWaitsForAQuietTick();
    void ringStaysWithinItsBound_data();
    void ringStaysWithinItsBound();
    void filters_data();
    void filters();
    void filteredRowsLeaveTheRingInOrder();
    void pauseHoldsRowsUntilResumed();
    void pauseKeepsOnlyTheNewest();
    void fallingBehindIsShown();
    void closedTapRecordsNothing();
    void clearEmptiesTheList();
    void savesTheRowsShownAsText();
    void unwritableFileIsRefused();

private:
    // Every entry goes into the tap with the test's own clock; nothing becomes a row until drain()
    // takes it.
    void record(TapDirection direction, const QByteArray& bytes)
    {
        tap_->record(direction, bytes, now_);
        now_ += 1000;
    }
    void sent(const QByteArray& bytes) { record(TapDirection::Sent, bytes); }
    void received(const QByteArray& bytes) { record(TapDirection::Received, bytes); }
    void mixedTraffic();

    // The model works on the tap until it is destroyed (resetting it stops the tap listening), so
    // the tap must outlive the model.
    std::unique_ptr<LinkTap> tap_;
    std::unique_ptr<BusMonitorModel> model_;
    qint64 now_ = StartUs;
};

void TestBusMonitorModel::init()
{
    // A fresh tap and model for each test. Capturing opens the tap, and stopping the timer leaves
    // every tick to explicit drain() calls, so results do not depend on timing.
    tap_ = std::make_unique<LinkTap>();
    model_ = std::make_unique<BusMonitorModel>(*tap_);
    model_->setCapturing(true);
    model_->drainTimer().stop(); // ticks by hand
    now_ = StartUs;
}

void TestBusMonitorModel::cleanup()
{
    // The model goes first, because destroying it still acts on the tap.
    model_.reset();
    tap_.reset();
}

void TestBusMonitorModel::decodes_data()
{
    // Each received chunk ends a tick, so written frames are taken with the
    // bytes that follow them; a quiet tick follows the last chunk.
    QTest::addColumn<QList<Chunk>>("chunks");
    QTest::addColumn<QStringList>("rows");
    const auto S = TapDirection::Sent;
    const auto R = TapDirection::Received;
    const QByteArray blockData = Counting(16, 0x30);
    const QString blockHex = QString::fromLatin1(blockData.toHex(' ').toUpper());
    // A reply row lists slot, tag, gate and the data in hex, and its checksum cell reads "none
    // (reply)".
    const QString blockReply =
        "Received|5|Reply|slot 7  tag 1  gate 16  data " + blockHex + "|none (reply)";

    // A well-formed frame decodes into device, command name, sub-addresses, index, type, length
    // and data, and its checksum cell reads OK.
    QTest::newRow("connect, as it goes on the wire")
        << QList<Chunk>{{S, Hex("41 52 60 05 00 00 E6 64 00 01 00 50 A8 B9 C0")}}
        << QStringList{"Sent|5|Connect|sub 0,0  index 100  type 0  length 1  data 00|OK"};
    // The same frame with a different checksum byte still decodes, and the row shows the stored
    // and the expected checksum.
    QTest::newRow("bad checksum")
        << QList<Chunk>{{S, Hex("41 52 60 05 00 00 E6 64 00 01 00 51 A8 B9 C0")}}
        << QStringList{"Sent|5|Connect|sub 0,0  index 100  type 0  length 1  data 00|bad: 51, "
                       "expected 50"};
    // With one more byte changed, the bytes are no frame at all: the row has no device and lists
    // the raw bytes.
    QTest::newRow("written bytes that are no frame")
        << QList<Chunk>{{S, Hex("41 52 60 05 00 00 E6 64 00 07 00 50 A8 B9 C0")}}
        << QStringList{
               "Sent||Garbage|bytes 41 52 60 05 00 00 E6 64 00 07 00 50 A8 B9 C0|not a frame"};
    // Each command number has its own name. Command 230 is named by its index, so 80, 0 and 7 give
    // Disconnect, End connection and Connection. An unknown number shows as "Command 99", with "-"
    // for no data.
    QTest::newRow("every command kind")
        << QList<Chunk>{{S, Written(3, 1, 0, 2, Hex("000a01"), 1, 32)},
                        {S, Written(3, 3, 4, 1, Counting(9))},
                        {S, Written(3, 5, 0, 1, Hex("0a000c00"))},
                        {S, Written(3, 6, 0, 2, Hex("0a000c00"))},
                        {S, Written(3, 7, 0, 1, Hex("0102"))},
                        {S, Written(3, 8, 0, 1, Hex("80"))},
                        {S, Written(3, 9, 0, 1, Hex("20"))},
                        {S, Written(3, 10, 0, 1, Hex("0102"))},
                        {S, Written(3, 11, 0, 1, Hex("0102"))},
                        {S, Written(3, 12, 0, 1, Hex("0102"))},
                        {S, Written(3, 50, 0, 1, Hex("000010"))},
                        {S, Written(3, 201, 0, 1, Hex("0007"))},
                        {S, Written(3, 202, 0, 1, Hex("04"))},
                        {S, Written(3, 203, 0, 1, Hex("04"))},
                        {S, Written(3, 204, 0, 1, Counting(18))},
                        {S, Written(3, 210, 0, 1, Hex("d2"))},
                        {S, Written(3, 230, 80, 1, Hex("00"))},
                        {S, Written(3, 230, 0, 1, Hex("00"))},
                        {S, Written(3, 230, 7, 1, Hex("00"))},
                        {S, Written(3, 231, 0, 1, Hex("6e"))},
                        {S, Written(3, 232, 1, 1, Hex("09"))},
                        {S, Written(3, 99, 0, 0, {})}}
        << QStringList{
               "Sent|3|Gain and mute|sub 1,32  index 0  type 2  length 3  data 00 0A 01|OK",
               "Sent|3|PEQ band|sub 0,0  index 4  type 1  length 9  data 00 01 02 03 04 05 06 07 "
               "08|OK",
               "Sent|3|High-pass filter|sub 0,0  index 0  type 1  length 4  data 0A 00 0C 00|OK",
               "Sent|3|Low-pass filter|sub 0,0  index 0  type 2  length 4  data 0A 00 0C 00|OK",
               "Sent|3|Delay|sub 0,0  index 0  type 1  length 2  data 01 02|OK",
               "Sent|3|Post gain and phase|sub 0,0  index 0  type 1  length 1  data 80|OK",
               "Sent|3|Limiter threshold|sub 0,0  index 0  type 1  length 1  data 20|OK",
               "Sent|3|Limiter attack|sub 0,0  index 0  type 1  length 2  data 01 02|OK",
               "Sent|3|Limiter hold|sub 0,0  index 0  type 1  length 2  data 01 02|OK",
               "Sent|3|Limiter decay|sub 0,0  index 0  type 1  length 2  data 01 02|OK",
               "Sent|3|Array gain|sub 0,0  index 0  type 1  length 3  data 00 00 10|OK",
               "Sent|3|Read program block|sub 0,0  index 0  type 1  length 2  data 00 07|OK",
               "Sent|3|Recall program|sub 0,0  index 0  type 1  length 1  data 04|OK",
               "Sent|3|Delete program|sub 0,0  index 0  type 1  length 1  data 04|OK",
               "Sent|3|Write program block|sub 0,0  index 0  type 1  length 18  data 00 01 02 03 "
               "04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11|OK",
               "Sent|3|Level request|sub 0,0  index 0  type 1  length 1  data D2|OK",
               "Sent|3|Disconnect|sub 0,0  index 80  type 1  length 1  data 00|OK",
               "Sent|3|End connection|sub 0,0  index 0  type 1  length 1  data 00|OK",
               "Sent|3|Connection|sub 0,0  index 7  type 1  length 1  data 00|OK",
               "Sent|3|Presence query|sub 0,0  index 0  type 1  length 1  data 6E|OK",
               "Sent|3|Set device ID|sub 0,0  index 1  type 1  length 1  data 09|OK",
               "Sent|3|Command 99|sub 0,0  index 0  type 0  length 0  data -|OK"};
    QTest::newRow("reply in one chunk")
        << QList<Chunk>{{R, Reply(5, 16, 1, 7, blockData)}} << QStringList{blockReply};
    // The sync is split after two bytes and the header midway; the row appears only once all three
    // chunks have arrived, just as from one chunk.
    QTest::newRow("reply split in chunks, the sync too")
        << QList<Chunk>{{R, Hex("f5 f6")},
                        {R, Reply(5, 16, 1, 7, blockData).mid(2, 7)},
                        {R, Reply(5, 16, 1, 7, blockData).mid(9)}}
        << QStringList{blockReply};
    QTest::newRow("two replies in one chunk")
        << QList<Chunk>{{R, Reply(5, 16, 1, 7, blockData) + Reply(9, 16, 0, 210, Counting(16))}}
        << QStringList{blockReply, "Received|9|Reply|slot 210  tag 0  gate 16  data 00 01 02 03 "
                                   "04 05 06 07 08 09 0A 0B 0C 0D 0E 0F|none (reply)"};
    // Bytes before a sync become one Garbage row, including the F5 that the next F5 F6 F7 replaced
    // as the start of the sync.
    QTest::newRow("garbage, then a reply")
        << QList<Chunk>{{R, Hex("00 11 f5") + Reply(5, 16, 1, 7, blockData)}}
        << QStringList{"Received||Garbage|bytes 00 11 F5|not a frame", blockReply};
    QTest::newRow("F5 F6 F8 F7 is no sync")
        << QList<Chunk>{{R, Hex("f5 f6 f8 f7 01 02")}}
        << QStringList{"Received||Garbage|bytes F5 F6 F8 F7 01 02|not a frame"};
    // A reply with 10 of its 16 data bytes is closed by the next sync and marked incomplete.
    QTest::newRow("reply cut short by the next sync")
        << QList<Chunk>{{R, Reply(4, 16, 0, 3, Counting(10)) + Reply(5, 16, 1, 7, blockData)}}
        << QStringList{"Received|4|Reply|slot 3  tag 0  gate 16  data 00 01 02 03 04 05 06 07 08 "
                       "09|incomplete: 10 of 16 data bytes",
                       blockReply};
    QTest::newRow("sync inside the data starts a new reply")
        << QList<Chunk>{{R, Reply(4, 16, 0, 3,
                                  Hex("01 02 f5 f6 f7") +
                                      Hex("05 00 00 00 00 10 01 "
                                          "07") +
                                      blockData)}}
        << QStringList{"Received|4|Reply|slot 3  tag 0  gate 16  data 01 02|incomplete: 2 of 16 "
                       "data bytes",
                       blockReply};
    // The sixteenth data byte is F5 and is followed by F6 F7. The byte stays data and completes
    // the first reply, yet it also opens the sync of the next reply, whose row follows.
    QTest::newRow("last data byte F5 starts the next sync")
        << QList<Chunk>{{R, Reply(4, 16, 0, 3, Counting(15) + Hex("f5")) + Hex("f6 f7") +
                                Reply(5, 16, 1, 7, blockData).mid(3)}}
        << QStringList{"Received|4|Reply|slot 3  tag 0  gate 16  data 00 01 02 03 04 05 06 07 08 "
                       "09 0A 0B 0C 0D 0E F5|none (reply)",
                       blockReply};
    // Garbage is cut into rows of at most 64 bytes, so 150 bytes give rows of 64, 64 and 22.
    QTest::newRow("a long run of garbage in rows")
        << QList<Chunk>{{R, QByteArray(150, char(0x55))}}
        << QStringList{"Received||Garbage|bytes " + QString("55 ").repeated(63) + "55|not a frame",
                       "Received||Garbage|bytes " + QString("55 ").repeated(63) + "55|not a frame",
                       "Received||Garbage|bytes " + QString("55 ").repeated(21) + "55|not a frame"};
    // Rows keep arrival order across both directions, so garbage received before the write shows
    // first.
    QTest::newRow("garbage shows before the frame written after it")
        << QList<Chunk>{{R, Hex("00 11")}, {S, Written(5, 210, 0, 0, Hex("d2"))}, {R, Hex("22")}}
        << QStringList{"Received||Garbage|bytes 00 11|not a frame",
                       "Sent|5|Level request|sub 0,0  index 0  type 0  length 1  data D2|OK",
                       "Received||Garbage|bytes 22|not a frame"};
    // The 33 is garbage at once, but F5 F6 could start a sync and wait. The written frame shows in
    // between, and the rest of the reply completes the sync that was waiting.
    QTest::newRow("a sync start before a written frame waits for the rest")
        << QList<Chunk>{{R, Hex("33 f5 f6")},
                        {S, Written(5, 210, 0, 0, Hex("d2"))},
                        {R, Reply(5, 16, 1, 7, blockData).mid(2)}}
        << QStringList{"Received||Garbage|bytes 33|not a frame",
                       "Sent|5|Level request|sub 0,0  index 0  type 0  length 1  data D2|OK",
                       blockReply};
    // Requests and replies interleave in the order they were recorded.
    QTest::newRow("request and reply in order")
        << QList<Chunk>{{S, Written(5, 201, 0, 0, Hex("0007"))},
                        {R, Reply(5, 16, 1, 7, blockData)},
                        {S, Written(5, 210, 0, 0, Hex("d2"))}}
        << QStringList{"Sent|5|Read program block|sub 0,0  index 0  type 0  length 2  data 00 "
                       "07|OK",
                       blockReply,
                       "Sent|5|Level request|sub 0,0  index 0  type 0  length 1  data D2|OK"};
}

void TestBusMonitorModel::decodes()
{
    QFETCH(QList<Chunk>, chunks);
    QFETCH(QStringList, rows);
    for (const auto& [direction, bytes] : chunks) {
        record(direction, bytes);
        // Draining only after received chunks keeps each sent frame in the same tick as the bytes
        // after it.
        if (direction == TapDirection::Received)
            model_->drain();
    }
    model_->drain(); // quiet
    QCOMPARE(Rows(*model_), rows);
}

// 12 bytes are the sync, the eight header bytes and one data byte; five more bring the data to 6.
// A tick that brings bytes keeps the reply open, and only a tick with nothing new closes it as
// incomplete. The second run shows that clear() leaves no partial reply behind.
void TestBusMonitorModel::partialReplyWaitsForAQuietTick()
{
    const QByteArray reply = Reply(6, 16, 0, 210, Counting(16));
    for (int run = 1; run <= 2; ++run) {
        model_->clear();
        received(reply.left(12));
        model_->drain();
        QCOMPARE(model_->rowCount(), 0); // the rest may still come
        received(reply.mid(12, 5));
        model_->drain();
        QCOMPARE(model_->rowCount(), 0);
        model_->drain(); // a whole tick without bytes: the device stopped
        QCOMPARE(Rows(*model_),
                 QStringList{"Received|6|Reply|slot 210  tag 0  gate 16  data 00 01 02 03 04 "
                             "05|incomplete: 6 of 16 data bytes"});
    }
}

void TestBusMonitorModel::ringStaysWithinItsBound_data()
{
    QTest::addColumn<int>("perTick");
    QTest::newRow("1000 frames a tick") << 1000;
    QTest::newRow("more in one tick than the ring holds") << 15000;
}

// Across 100000 numbered frames, storedFrames never passes limit(), even when one tick brings
// 15000. After the last drain the model shows exactly the newest limit frames, with storage
// capacity equal to the limit.
void TestBusMonitorModel::ringStaysWithinItsBound()
{
    QFETCH(int, perTick);
    constexpr int Frames = 100000;
    const int limit = model_->limit();
    for (int n = 0; n < Frames; ++n) {
        sent(Numbered(n));
        if ((n + 1) % perTick == 0)
            model_->drain();
        QVERIFY(model_->storedFrames() <= std::size_t(limit));
    }
    model_->drain();
    QCOMPARE(model_->rowCount(), limit);
    QCOMPARE(model_->storedFrames(), std::size_t(limit));
    QCOMPARE(model_->storageCapacity(), std::size_t(limit));
    // The newest frames, oldest first.
    QCOMPARE(NumberOf(model_->frameAt(0)), Frames - limit);
    // Row limit / 2 holds frame Frames - limit + limit / 2, which is Frames - limit / 2.
    QCOMPARE(NumberOf(model_->frameAt(limit / 2)), Frames - limit / 2);
    QCOMPARE(NumberOf(model_->frameAt(limit - 1)), Frames - 1);
}

// Nine rows in all: two presence queries, a connect and an end of connection for device 3, a block
// read for device 7, three replies and two stray received bytes. The second drain is a quiet tick,
// so nothing is left waiting.
void TestBusMonitorModel::mixedTraffic()
{
    sent(Written(3, Cmd::Presence, 0, 0, Hex("6e"), 1, 32));
    received(Reply(3, 0, 0, 0, Counting(16)));
    sent(Written(7, Cmd::Presence, 0, 0, Hex("6e"), 1, 32));
    sent(Written(3, Cmd::Connection, ConnectionIndex::Connect, 0, Hex("00")));
    received(Reply(3, 16, 0, 210, Counting(16)));
    sent(Written(3, Cmd::Connection, ConnectionIndex::End, 0, Hex("00")));
    received(Hex("00 00"));
    sent(Written(7, Cmd::ReadProgramBlock, 0, 0, Hex("0001")));
    received(Reply(7, 16, 0, 1, Counting(16)));
    model_->drain();
    model_->drain();
}

void TestBusMonitorModel::filters_data()
{
    // Device 0 means all devices; kind -1 means all commands.
    QTest::addColumn<int>("device");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("rows"); // "direction device command"
    // The Command kind also matches the command number and, unless index is -1, the index.
    const int command = int(MonitorKind::Command);
    QTest::newRow("none") << 0 << -1 << 0 << -1
                          << QStringList{"Sent 3 Presence query", "Received 3 Reply",
                                         "Sent 7 Presence query", "Sent 3 Connect",
                                         "Received 3 Reply",      "Sent 3 End connection",
                                         "Received  Garbage",     "Sent 7 Read program block",
                                         "Received 7 Reply"};
    QTest::newRow("device 3") << 3 << -1 << 0 << -1
                              << QStringList{"Sent 3 Presence query", "Received 3 Reply",
                                             "Sent 3 Connect", "Received 3 Reply",
                                             "Sent 3 End connection"};
    QTest::newRow("presence queries")
        << 0 << command << int(Cmd::Presence) << -1
        << QStringList{"Sent 3 Presence query", "Sent 7 Presence query"};
    QTest::newRow("every connection command")
        << 0 << command << int(Cmd::Connection) << -1
        << QStringList{"Sent 3 Connect", "Sent 3 End connection"};
    QTest::newRow("connects only")
        << 0 << command << int(Cmd::Connection) << int(ConnectionIndex::Connect)
        << QStringList{"Sent 3 Connect"};
    QTest::newRow("replies of device 7")
        << 7 << int(MonitorKind::Reply) << 0 << -1 << QStringList{"Received 7 Reply"};
    QTest::newRow("garbage") << 0 << int(MonitorKind::Garbage) << 0 << -1
                             << QStringList{"Received  Garbage"};
    QTest::newRow("a device nobody has") << 99 << -1 << 0 << -1 << QStringList{};
}

void TestBusMonitorModel::filters()
{
    QFETCH(int, device);
    QFETCH(int, kind);
    QFETCH(int, command);
    QFETCH(int, index);
    QFETCH(QStringList, rows);
    // Only direction, device and command are kept; garbage has an empty device cell, hence the two
    // spaces in "Received  Garbage".
    const auto brief = [this] {
        QStringList shown;
        for (int row = 0; row < model_->rowCount(); ++row)
            shown << QStringList{model_->cellText(row, BusMonitorModel::DirectionColumn),
                                 model_->cellText(row, BusMonitorModel::DeviceColumn),
                                 model_->cellText(row, BusMonitorModel::CommandColumn)}
                         .join(' ');
        return shown;
    };

    // Set before the traffic and after it: the same rows either way.
    const auto apply = [&] {
        model_->setDeviceFilter(device ? std::optional<int>(device) : std::nullopt);
        model_->setCommandFilter(kind < 0 ? std::nullopt
                                          : std::optional<MonitorCommandFilter>(
                                                {MonitorKind(kind), std::uint8_t(command), index}));
    };
    apply();
    mixedTraffic();
    QCOMPARE(brief(), rows);

    // Clearing both filters shows all nine rows again, so a filter hides rows without dropping
    // them from storage.
    model_->setDeviceFilter(std::nullopt);
    model_->setCommandFilter(std::nullopt);
    QCOMPARE(model_->rowCount(), 9);
    apply();
    QCOMPARE(brief(), rows);
}

void TestBusMonitorModel::filteredRowsLeaveTheRingInOrder()
{
    // A small ring: rows hidden by the filter still take room, and shown rows
    // leave with them when the ring wraps.
    model_ = std::make_unique<BusMonitorModel>(*tap_, 5);
    model_->setCapturing(true);
    model_->drainTimer().stop();
    model_->setCommandFilter(MonitorCommandFilter{MonitorKind::Command, Cmd::Delay, -1});
    for (int n = 0; n < 12; ++n) {
        if (n % 3 == 0)
            sent(Numbered(n));
        else
            sent(Written(1, Cmd::Gain, 0, 0, Hex("000000")));
        model_->drain();
        QList<int> numbers;
        for (int row = 0; row < model_->rowCount(); ++row)
            numbers << NumberOf(model_->frameAt(row));
        QList<int> expected;
        for (int m = std::max(0, n - 4); m <= n; ++m) {
            if (m % 3 == 0)
                expected << m;
        }
        QCOMPARE(numbers, expected);
    }
}

// While paused, drains still take entries from the tap but hold them aside. Two sent frames and
// one reply are held, while only the row from before the pause shows; resuming appends the three
// in order. The second run repeats this after clear().
void TestBusMonitorModel::pauseHoldsRowsUntilResumed()
{
    for (int run = 1; run <= 2; ++run) {
        model_->clear();
        sent(Numbered(1));
        model_->drain();
        model_->setPaused(true);
        sent(Numbered(2));
        received(Reply(1, 16, 0, 210, Counting(16)));
        sent(Numbered(3));
        model_->drain();
        model_->drain();
        QCOMPARE(model_->rowCount(), 1);
        QCOMPARE(model_->heldFrames(), std::size_t(3));
        model_->setPaused(false);
        QCOMPARE(model_->heldFrames(), std::size_t(0));
        QCOMPARE(model_->rowCount(), 4);
        QCOMPARE(NumberOf(model_->frameAt(1)), 2);
        QCOMPARE(model_->cellText(2, BusMonitorModel::CommandColumn), QString("Reply"));
        QCOMPARE(NumberOf(model_->frameAt(3)), 3);
    }
}

// Held frames are bounded by the model's limit, 100 here, so after 1000 frames only 900 to 999
// remain to be shown on resume.
void TestBusMonitorModel::pauseKeepsOnlyTheNewest()
{
    model_ = std::make_unique<BusMonitorModel>(*tap_, 100);
    model_->setCapturing(true);
    model_->drainTimer().stop();
    model_->setPaused(true);
    for (int n = 0; n < 1000; ++n) {
        sent(Numbered(n));
        if (n % 50 == 49)
            model_->drain();
        QVERIFY(model_->heldFrames() <= 100);
    }
    model_->setPaused(false);
    QCOMPARE(model_->rowCount(), 100);
    QCOMPARE(NumberOf(model_->frameAt(0)), 900);
    QCOMPARE(NumberOf(model_->frameAt(99)), 999);
}

void TestBusMonitorModel::fallingBehindIsShown()
{
    // The tap keeps a bounded backlog and turns away what comes after it. The
    // rows show what it kept, then how much was lost; a reply the loss cut
    // off ends there.
    model_ = std::make_unique<BusMonitorModel>(*tap_, int(2 * LinkTap::MaxWaiting));
    model_->setCapturing(true);
    model_->drainTimer().stop();
    // The reply takes one place in the backlog, leaving MaxWaiting - 1 places for sent frames; the
    // 7 frames after those are refused. The reply row comes after the kept frames because it
    // stayed open until the loss closed it.
    const int kept = int(LinkTap::MaxWaiting) - 1;
    for (int run = 1; run <= 2; ++run) {
        model_->clear();
        received(Reply(2, 16, 0, 210, Counting(8)));
        for (int n = 0; n < kept + 7; ++n)
            sent(Numbered(n));
        model_->drain();
        QCOMPARE(model_->rowCount(), kept + 2);
        QCOMPARE(NumberOf(model_->frameAt(0)), 0);
        QCOMPARE(NumberOf(model_->frameAt(kept - 1)), kept - 1);
        QCOMPARE(model_->cellText(kept, BusMonitorModel::ChecksumColumn),
                 QString("incomplete: 8 of 16 data bytes"));
        QCOMPARE(model_->cellText(kept + 1, BusMonitorModel::CommandColumn), QString("Lost"));
        QCOMPARE(model_->cellText(kept + 1, BusMonitorModel::FieldsColumn),
                 QString("7 entries not recorded: the monitor fell behind"));

        // The next tick is whole again.
        sent(Numbered(kept + 7));
        model_->drain();
        QCOMPARE(model_->rowCount(), kept + 3);
        QCOMPARE(NumberOf(model_->frameAt(kept + 2)), kept + 7);
    }
}

// With capturing off, the tap does not listen, and entries recorded into it are not kept. Each run
// adds exactly one row.
void TestBusMonitorModel::closedTapRecordsNothing()
{
    for (int run = 1; run <= 2; ++run) {
        model_->setCapturing(false);
        QVERIFY(!tap_->listening());
        sent(Numbered(1));
        received(Reply(1, 16, 0, 210, Counting(16)));
        QVERIFY(tap_->take().entries.empty());

        model_->setCapturing(true);
        QVERIFY(tap_->listening());
        // Turning capture on again restarts the timer, so it is stopped once more to keep the
        // ticks manual.
        model_->drainTimer().stop();
        sent(Numbered(2));
        model_->drain();
        QCOMPARE(model_->rowCount(), run);
    }
    // Closing with bytes still waiting finishes them; the rows stay.
    received(Reply(1, 16, 0, 210, Counting(4)));
    model_->setCapturing(false);
    // One row from each run plus the cut-off reply makes 3.
    QCOMPARE(model_->rowCount(), 3);
    QCOMPARE(model_->cellText(2, BusMonitorModel::ChecksumColumn),
             QString("incomplete: 4 of 16 data bytes"));

    // Destroying the model while it captures still closes the tap.
    model_->setCapturing(true);
    model_.reset();
    QVERIFY(!tap_->listening());
}

// clear() drops the rows and stored frames but keeps the storage capacity at the limit; the second
// run shows the model behaves the same after clearing.
void TestBusMonitorModel::clearEmptiesTheList()
{
    for (int run = 1; run <= 2; ++run) {
        for (int n = 0; n < 30; ++n)
            sent(Numbered(n));
        model_->drain();
        QCOMPARE(model_->rowCount(), 30);
        model_->clear();
        QCOMPARE(model_->rowCount(), 0);
        QCOMPARE(model_->storedFrames(), std::size_t(0));
        QCOMPARE(model_->storageCapacity(), std::size_t(model_->limit()));
    }
}

// Only rows the device filter shows are saved: a presence query, a block read and a reply for
// device 7. They follow a header line, are separated by tabs, carry the time as hh:mm:ss.zzz and
// end with the raw bytes. A second save still yields four lines, so saving replaces the file
// rather than appending.
void TestBusMonitorModel::savesTheRowsShownAsText()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bus.txt");
    mixedTraffic();
    model_->setDeviceFilter(7);
    for (int run = 1; run <= 2; ++run) {
        QVERIFY(model_->saveText(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], QString("Time\tDirection\tDevice\tCommand\tFields\tChecksum\tBytes"));
        const QStringList presence = lines[1].split('\t');
        QCOMPARE(presence.mid(1), (QStringList{"Sent", "7", "Presence query",
                                               "sub 1,32  index 0  type 0  length 1  data 6E", "OK",
                                               "41 52 60 07 01 20 E7 00 00 01 6E 7E A8 B9 C0"}));
        QVERIFY(
            QRegularExpression("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d$").match(presence[0]).hasMatch());
        QVERIFY(lines[2].contains("\tRead program block\t"));
        QVERIFY(lines[3].contains("\tReply\t"));
    }
}

void TestBusMonitorModel::unwritableFileIsRefused()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("missing/bus.txt");
    mixedTraffic();
    QString error;
    // A path whose directory does not exist makes the save fail; the error text is filled and no
    // file is left behind.
    QVERIFY(!model_->saveText(path, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(path));
}

QTEST_GUILESS_MAIN(TestBusMonitorModel)
#include "tst_busmonitormodel.moc"
