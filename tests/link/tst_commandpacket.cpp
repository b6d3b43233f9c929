// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/CommandPacket.h"

#include <QTest>

using namespace sorvane;

class TestCommandPacket : public QObject
{
    Q_OBJECT
private slots:
    void packets_data();
    void packets();
    void frameEnvelope();
    void lengthIsLimited();
};

// Each expected checksum equals the low byte of the sum of the bytes before it, e.g. 05+E6+64+01 =
// 0x150 gives 0x50, and the gain row sums to 0x1BC, which wraps to BC.
void TestCommandPacket::packets_data()
{
    QTest::addColumn<QByteArray>("fields"); // id, sub1, sub2, command, index, type
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("packet");
    QTest::newRow("connect ID 5") << QByteArray::fromHex("050000E66400")
                                  << QByteArray::fromHex("00")
                                  << QByteArray::fromHex("050000E6640001"
                                                         "00"
                                                         "50");
    QTest::newRow("presence query, group 4 range") << QByteArray::fromHex("6261"
                                                                          "80"
                                                                          "E70000")
                                                   << QByteArray::fromHex("6E")
                                                   << QByteArray::fromHex("626180E7000001"
                                                                          "6E"
                                                                          "99");
    QTest::newRow("gain of the high way, checksum wraps") << QByteArray::fromHex("FF2140010001")
                                                          << QByteArray::fromHex("0200"
                                                                                 "55")
                                                          << QByteArray::fromHex("FF214001000103"
                                                                                 "020055"
                                                                                 "BC");
    // An empty data part still carries a length byte of 00, so the packet is 8 bytes with checksum
    // 0A+02 = 0C.
    QTest::newRow("no data") << QByteArray::fromHex("0A0000020000") << QByteArray()
                             << QByteArray::fromHex("0A000002000000"
                                                    "0C");
}

// Builds a CommandPacket from the six field bytes and the data, with Length set from the data
// size, and compares the result byte by byte in hex.
void TestCommandPacket::packets()
{
    QFETCH(QByteArray, fields);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, packet);
    CommandPacket p;
    p.DeviceId = std::uint8_t(fields[0]);
    p.SubAddress1 = std::uint8_t(fields[1]);
    p.SubAddress2 = std::uint8_t(fields[2]);
    p.Command = std::uint8_t(fields[3]);
    p.Index = std::uint8_t(fields[4]);
    p.Type = std::uint8_t(fields[5]);
    p.Length = std::uint8_t(data.size());
    std::copy(data.begin(), data.end(), p.Data.begin());
    const QByteArray built = BuildStandardPacket(p);
    QCOMPARE(built.toHex(' '), packet.toHex(' '));
    // Seven header bytes including the length, the data, then one checksum byte: data size plus 8.
    QCOMPARE(built.size(), data.size() + 8);
    // CommandOf reads the command back out of the built bytes.
    QCOMPARE(CommandOf(built), p.Command);
}

// FrameOf wraps a finished packet in three lead bytes 41 52 60 and three trailing bytes a8 b9 c0,
// adding 6 bytes; PacketChecksum takes the packet without its checksum byte.
void TestCommandPacket::frameEnvelope()
{
    const QByteArray packet = QByteArray::fromHex("050000E66400010050");
    QCOMPARE(FrameOf(packet).toHex(' '),
             QByteArray("41 52 60 05 00 00 e6 64 00 01 00 50 a8 b9 c0"));
    QCOMPARE(PacketChecksum(QByteArray::fromHex("050000E6640001"
                                                "00")),
             0x50);
}

// A Length above MaxDataLength is clamped when building, so only MaxDataLength data bytes go out;
// setData sets Length from the list it is given.
void TestCommandPacket::lengthIsLimited()
{
    CommandPacket p;
    p.Length = 200;
    QCOMPARE(BuildStandardPacket(p).size(), MaxDataLength + 8);
    p.setData({1, 2, 3});
    QCOMPARE(p.Length, 3);
}

QTEST_APPLESS_MAIN(TestCommandPacket)
#include "tst_commandpacket.moc"
