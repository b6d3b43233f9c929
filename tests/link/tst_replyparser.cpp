// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/ReplyParser.h"

#include <QRandomGenerator>
#include <QTest>

using namespace sorvane;

namespace
{
// The three sync bytes that open every reply; the parser accepts them only as an unbroken run in
// this order.
QByteArray Sync()
{
    return QByteArray::fromHex("F5F6F7");
}

// Header H1..H8 for responder 5, data gate H6, tag 1, slot 7.
QByteArray Header(int gate = 0x10, int slot = 7)
{
    // Five header bytes: responder 5, then four zeros. Gate, tag and slot follow as H6 to H8, the
    // positions that responder(), tag() and slot() read back.
    QByteArray h = QByteArray::fromHex("0500000000");
    h.append(char(gate));
    h.append(char(1));
    h.append(char(slot));
    return h;
}

// Counting bytes from first, so a test can check exact positions: Data(16) runs from 0x20 to 0x2F.
QByteArray Data(int count, int first = 0x20)
{
    QByteArray d;
    for (int i = 0; i < count; ++i)
        d.append(char(first + i));
    return d;
}

// Copies only the count bytes received, and ignores whatever the reply's data buffer holds past
// them.
QByteArray DataOf(const Reply& reply)
{
    return QByteArray(reinterpret_cast<const char*>(reply.data.data()), reply.count);
}

// Every reply the parser tells of, as it stands at the last telling.
struct Told {
    QList<Reply> replies;
    // The callback fires once with count 0 when a header is complete, and again as data bytes
    // arrive. A zero count therefore starts a new entry, later calls overwrite the last entry, and
    // the list ends with each reply as it was last told.
    ReplyParser parser{[this](const Reply& reply) {
        if (reply.count == 0)
            replies.append(reply); // a new reply's header
        else
            replies.last() = reply;
    }};

    void feed(const QByteArray& bytes) { parser.feed(bytes); }
    // "responder/slot:count" of each reply.
    QStringList summary() const
    {
        QStringList lines;
        for (const Reply& reply : replies)
            lines << QStringLiteral("%1/%2:%3")
                         .arg(reply.responder())
                         .arg(reply.slot())
                         .arg(reply.count);
        return lines;
    }
};
} // namespace

class TestReplyParser : public QObject
{
    Q_OBJECT
private slots:
    void replies_data();
    void replies();
    void splitAnywhere();
    void eachReplyStartsClean();
    void reopenedLineForgetsAReplyInProgress();
    void randomGarbageNeverOverruns();
};

void TestReplyParser::replies_data()
{
    QTest::addColumn<QList<QByteArray>>("batches");
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<QByteArray>("firstData");

    const QByteArray full = Sync() + Header() + Data(16);
    QTest::newRow("complete reply") << QList<QByteArray>{full} << QStringList{"5/7:16"} << Data(16);
    // Gate value 1, unlike the default 0x10, leaves the reply at count 0 even though sixteen data
    // bytes follow the header.
    QTest::newRow("data gate 1 keeps no data")
        << QList<QByteArray>{Sync() + Header(1) + Data(16)} << QStringList{"5/7:0"} << QByteArray();
    QTest::newRow("sync split across batches")
        << QList<QByteArray>{QByteArray::fromHex("00F5F6"), "\xF7" + Header() + Data(16)}
        << QStringList{"5/7:16"} << Data(16);
    // A byte between F6 and F7 breaks the sync, so the header and data that follow are never told.
    QTest::newRow("F5 F6 F8 F7 is no sync")
        << QList<QByteArray>{QByteArray::fromHex("F5F6F8F7") + Header() + Data(16)} << QStringList{}
        << QByteArray();
    // The second F5 restarts sync matching, so an extra leading F5 costs nothing.
    QTest::newRow("F5 F5 F6 F7 is a sync")
        << QList<QByteArray>{QByteArray::fromHex("F5") + full} << QStringList{"5/7:16"} << Data(16);
    QTest::newRow("stops after 10 data bytes")
        << QList<QByteArray>{Sync() + Header() + Data(10)} << QStringList{"5/7:10"} << Data(10);
    // Sixteen data bytes complete a reply; the 40 bytes after it contain no sync and are dropped.
    QTest::newRow("stray bytes after a reply are ignored")
        << QList<QByteArray>{full + Data(40, 0x60)} << QStringList{"5/7:16"} << Data(16);
    // The second header names responder 9 and slot 8. The first reply ends at 4 + 2 = 6 bytes,
    // because the sync counts only once its F7 arrives.
    QTest::newRow("sync inside the data restarts")
        << QList<QByteArray>{Sync() + Header() + Data(4) + Sync() +
                             QByteArray::fromHex("09000000000201") + char(8) + Data(16, 0x40)}
        // F5 and F6 were data until the F7 completed the sync.
        << QStringList{"5/7:6", "9/8:16"} << Data(4) + QByteArray::fromHex("F5F6");
    // A reply is told only after all eight header bytes; two header bytes produce nothing.
    QTest::newRow("truncated header is not told")
        << QList<QByteArray>{Sync() + QByteArray::fromHex("0500")} << QStringList{} << QByteArray();
}

void TestReplyParser::replies()
{
    QFETCH(QList<QByteArray>, batches);
    QFETCH(QStringList, told);
    QFETCH(QByteArray, firstData);
    Told parsed;
    for (const auto& batch : batches)
        parsed.feed(batch);
    QCOMPARE(parsed.summary(), told);
    if (!told.isEmpty()) {
        QCOMPARE(DataOf(parsed.replies.first()), firstData);
        // Every header here carries tag 1, so this checks that tag() reads H7.
        QCOMPARE(parsed.replies.first().tag(), std::uint8_t(1));
    }
}

// Every cut point, from 0 through the full length, must give the same single reply, so the parser
// keeps partial sync, header and data state between feed calls. byte(16) is 0x20 + 15 = 0x2F, the
// last data byte, so byte() counts from 1.
void TestReplyParser::splitAnywhere()
{
    const QByteArray stream = Data(7, 0x70) + Sync() + Header(0x10, 210) + Data(16) + Data(3, 0x90);
    for (int cut = 0; cut <= stream.size(); ++cut) {
        Told parsed;
        parsed.feed(stream.left(cut));
        parsed.feed(stream.mid(cut));
        QCOMPARE(parsed.summary(), QStringList{"5/210:16"});
        QCOMPARE(parsed.replies.first().byte(16), std::uint8_t(0x2F));
    }
}

// The second reply holds only three data bytes, so byte(4) must read zero rather than 0x23 left
// over from the first reply.
void TestReplyParser::eachReplyStartsClean()
{
    Told parsed;
    parsed.feed(Sync() + Header() + Data(16));
    parsed.feed(Sync() + Header() + Data(3, 0x50));
    QCOMPARE(parsed.summary(), QStringList({"5/7:16", "5/7:3"}));
    const Reply& second = parsed.replies.last();
    QCOMPARE(second.byte(1), std::uint8_t(0x50));
    QCOMPARE(second.byte(4), std::uint8_t(0)); // nothing of the reply before
}

// reset() drops the half-read reply and any sync progress. The F6 F7 after it must not complete a
// sync, so the header and sixteen bytes that follow are ignored, and the old reply stays at count
// 5.
void TestReplyParser::reopenedLineForgetsAReplyInProgress()
{
    Told parsed;
    parsed.feed(Sync() + Header() + Data(5));
    parsed.parser.reset();
    // The rest of the old reply, then bytes of a sync cut short before the reset.
    parsed.feed(Data(11) + QByteArray::fromHex("F6F7") + Header() + Data(16));
    QCOMPARE(parsed.summary(), QStringList{"5/7:5"});
    parsed.feed(Sync() + Header(0x10, 9) + Data(16));
    QCOMPARE(parsed.summary(), QStringList({"5/7:5", "5/9:16"}));
}

// The fixed seed makes the run repeatable. For r below 3 a byte becomes 0xF5 + r, so F5, F6 and F7
// each come up about one time in eight, besides their chance among the random bytes.
void TestReplyParser::randomGarbageNeverOverruns()
{
    QRandomGenerator random(7);
    Told parsed;
    for (int round = 0; round < 300; ++round) {
        QByteArray batch(int(random.bounded(1, 12000)), Qt::Uninitialized);
        for (auto& b : batch) {
            // Plenty of sync bytes so that replies start and break often.
            const auto r = random.bounded(8);
            b = r < 3 ? char(0xF5 + r) : char(random.bounded(256));
        }
        parsed.feed(batch);
    }
    QVERIFY(!parsed.replies.isEmpty());
    for (const Reply& reply : parsed.replies)
        QVERIFY(reply.count >= 0 && reply.count <= 16);
    // After so many bytes have been fed, the reported stream position must have moved past zero.
    QVERIFY(parsed.parser.streamPosition() > 0);
    // After any garbage a clean reply is still understood.
    parsed.feed(Sync() + Header() + Data(16));
    QVERIFY(parsed.replies.last().complete());
    QCOMPARE(parsed.replies.last().responder(), std::uint8_t(5));
}

QTEST_APPLESS_MAIN(TestReplyParser)
#include "tst_replyparser.moc"
