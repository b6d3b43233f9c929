#include "link/ReplyParser.h"

#include <QRandomGenerator>
#include <QTest>

using namespace sorvane;

namespace
{
QByteArray Sync()
{
    return QByteArray::fromHex("F5F6F7");
}

// Header H1..H8 for responder 5, data gate H6, tag 1, slot 7.
QByteArray Header(int gate = 0x10, int slot = 7)
{
    QByteArray h = QByteArray::fromHex("0500000000");
    h.append(char(gate));
    h.append(char(1));
    h.append(char(slot));
    return h;
}

QByteArray Data(int count, int first = 0x20)
{
    QByteArray d;
    for (int i = 0; i < count; ++i)
        d.append(char(first + i));
    return d;
}
} // namespace

class TestReplyParser : public QObject
{
    Q_OBJECT
private slots:
    void replies_data();
    void replies();
    void splitAnywhere();
    void newReplyOverwritesFromTheStart();
    void randomGarbageNeverOverruns();
};

void TestReplyParser::replies_data()
{
    QTest::addColumn<QList<QByteArray>>("batches");
    QTest::addColumn<int>("responder");
    QTest::addColumn<int>("count"); // of slot 7
    QTest::addColumn<QByteArray>("slotData");

    const QByteArray full = Sync() + Header() + Data(16);
    QTest::newRow("complete reply") << QList<QByteArray>{full} << 5 << 16 << Data(16);
    QTest::newRow("data gate 1 keeps the entry")
        << QList<QByteArray>{Sync() + Header(1) + Data(16)} << 5 << 0 << QByteArray(16, 0);
    QTest::newRow("sync split across batches")
        << QList<QByteArray>{QByteArray::fromHex("00F5F6"), "\xF7" + Header() + Data(16)} << 5 << 16
        << Data(16);
    QTest::newRow("F5 F6 F8 F7 is no sync")
        << QList<QByteArray>{QByteArray::fromHex("F5F6F8F7") + Header() + Data(16)} << 0 << 0
        << QByteArray(16, 0);
    QTest::newRow("F5 F5 F6 F7 is a sync")
        << QList<QByteArray>{QByteArray::fromHex("F5") + full} << 5 << 16 << Data(16);
    QTest::newRow("stops after 10 data bytes") << QList<QByteArray>{Sync() + Header() + Data(10)}
                                               << 5 << 10 << Data(10) + QByteArray(6, 0);
    QTest::newRow("stray bytes after a reply are ignored")
        << QList<QByteArray>{full + Data(40, 0x60)} << 5 << 16 << Data(16);
    QTest::newRow("sync inside the data restarts")
        << QList<QByteArray>{Sync() + Header() + Data(4) + Sync() +
                             QByteArray::fromHex("09000000000201") + char(8) + Data(16, 0x40)}
        // F5 and F6 were data until the F7 completed the sync.
        << 9 << 6 << Data(4) + QByteArray::fromHex("F5F6") + QByteArray(10, 0);
    QTest::newRow("truncated header")
        << QList<QByteArray>{Sync() + QByteArray::fromHex("0500")} << 5 << 0 << QByteArray(16, 0);
}

void TestReplyParser::replies()
{
    QFETCH(QList<QByteArray>, batches);
    QFETCH(int, responder);
    QFETCH(int, count);
    QFETCH(QByteArray, slotData);
    ReplyParser parser;
    for (const auto& batch : batches)
        parser.feed(batch);
    QCOMPARE(parser.responderId, responder);
    QCOMPARE(parser.entry(7).count, count);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(parser.entry(7).data.data()), 16), slotData);
    if (responder == 5 && QByteArray(QTest::currentDataTag()) != "truncated header") {
        QCOMPARE(parser.replyTag, 1);
        QCOMPARE(parser.replySlot, 7);
    }
}

void TestReplyParser::splitAnywhere()
{
    const QByteArray stream = Data(7, 0x70) + Sync() + Header(0x10, 210) + Data(16) + Data(3, 0x90);
    for (int cut = 0; cut <= stream.size(); ++cut) {
        ReplyParser parser;
        parser.feed(stream.left(cut));
        parser.feed(stream.mid(cut));
        QVERIFY2(parser.entry(210).complete(), qPrintable(QString::number(cut)));
        QCOMPARE(parser.entry(210).byte(16), std::uint8_t(0x2F));
    }
}

void TestReplyParser::newReplyOverwritesFromTheStart()
{
    ReplyParser parser;
    parser.feed(Sync() + Header() + Data(16));
    parser.feed(Sync() + Header() + Data(3, 0x50));
    QCOMPARE(parser.entry(7).count, 3);
    QCOMPARE(parser.entry(7).byte(1), std::uint8_t(0x50));
    QCOMPARE(parser.entry(7).byte(4), std::uint8_t(0x23)); // the rest stays
    parser.clearCounts(1, 20);
    QCOMPARE(parser.entry(7).count, 0);
    parser.clearEntries(0, 400);
    QCOMPARE(parser.entry(7).byte(1), std::uint8_t(0));
}

void TestReplyParser::randomGarbageNeverOverruns()
{
    QRandomGenerator random(7);
    ReplyParser parser;
    for (int round = 0; round < 300; ++round) {
        QByteArray batch(int(random.bounded(1, 12000)), Qt::Uninitialized);
        for (auto& b : batch) {
            // Plenty of sync bytes so that replies start and break often.
            const auto r = random.bounded(8);
            b = r < 3 ? char(0xF5 + r) : char(random.bounded(256));
        }
        parser.feed(batch);
    }
    for (int slot = 0; slot < ReplySlotCount; ++slot)
        QVERIFY(parser.entry(slot).count >= 0 && parser.entry(slot).count <= 16);
    QVERIFY(parser.streamPosition() > 0);
    // After any garbage a clean reply is still understood.
    parser.feed(Sync() + Header() + Data(16));
    QVERIFY(parser.entry(7).complete());
}

QTEST_APPLESS_MAIN(TestReplyParser)
#include "tst_replyparser.moc"
