// SPDX-License-Identifier: GPL-3.0-or-later
// Network ports: the addresses that name a serial device server, and the
// Telnet COM-port control spoken to one.

#include "link/NetworkAddress.h"
#include "link/TelnetComPort.h"

#include <QTest>

using namespace sorvane;

namespace
{
// Each int is truncated to one byte, so values up to 255 can be written as plain numbers.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int value : values)
        bytes.append(char(value));
    return bytes;
}

// One COM-PORT-OPTION request: IAC SB 44 command value IAC SE.
QByteArray Request(int command, const QByteArray& value)
{
    // Telnet framing: IAC SB (255 250), option 44, then the command and its value, closed by IAC
    // SE (255 240).
    return Bytes({255, 250, 44, command}) + value + Bytes({255, 240});
}
} // namespace

class TestNetworkPort : public QObject
{
    Q_OBJECT
private slots:
    void addresses_data();
    void addresses();
    void dataEscapedAndCommandsStripped_data();
    void dataEscapedAndCommandsStripped();
    void serverAcceptingComPortGetsTheLineSettings();
    void negotiationIsAnsweredOnce();
};

void TestNetworkPort::addresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("looksLikeOne");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    using Mode = NetworkAddress::Mode;
    QTest::newRow("raw") << "tcp://192.168.1.50:4001" << true << true << int(Mode::Raw)
                         << "192.168.1.50" << 4001;
    // Surrounding spaces are trimmed, the scheme matches in any case and the host comes back
    // lowercased.
    QTest::newRow("rfc 2217, any case") << " RFC2217://Server.local:2217 " << true << true
                                        << int(Mode::Rfc2217) << "server.local" << 2217;
    // IPv6 hosts are written in brackets, which are dropped from host.
    QTest::newRow("ipv6") << "tcp://[::1]:7000" << true << true << int(Mode::Raw) << "::1" << 7000;
    // A port is required and must lie in 1..65535; a path after the port is refused.
    QTest::newRow("no port") << "tcp://host" << true << false << 0 << "" << 0;
    QTest::newRow("port 0") << "tcp://host:0" << true << false << 0 << "" << 0;
    QTest::newRow("port too large") << "tcp://host:70000" << true << false << 0 << "" << 0;
    QTest::newRow("no host") << "rfc2217://:4001" << true << false << 0 << "" << 0;
    QTest::newRow("a path after it") << "tcp://host:4001/x" << true << false << 0 << "" << 0;
    QTest::newRow("device path") << "/dev/ttyUSB0" << false << false << 0 << "" << 0;
    QTest::newRow("other scheme") << "udp://host:4001" << false << false << 0 << "" << 0;
}

void TestNetworkPort::addresses()
{
    QFETCH(QString, text);
    QFETCH(bool, looksLikeOne);
    QFETCH(bool, valid);
    // For invalid rows the remaining columns are empty and never read.
    QCOMPARE(LooksLikeNetworkAddress(text), looksLikeOne);
    const auto address = ParseNetworkAddress(text);
    QCOMPARE(address.has_value(), valid);
    if (!valid)
        return;
    QFETCH(int, mode);
    QFETCH(QString, host);
    QFETCH(int, port);
    QCOMPARE(int(address->mode), mode);
    QCOMPARE(address->host, host);
    QCOMPARE(int(address->port), port);
    // What is stored reads back as the same address.
    QCOMPARE(ParseNetworkAddress(address->text()), address);
}

// pieces are fed to receive one after another; data is what must come out once Telnet commands and
// escapes are removed.
void TestNetworkPort::dataEscapedAndCommandsStripped_data()
{
    QTest::addColumn<QList<QByteArray>>("pieces"); // as they arrive
    QTest::addColumn<QByteArray>("data");
    const QByteArray reply = Bytes({0xF5, 0xF6, 0xF7, 0x03, 0x10, 0xE7});
    QTest::newRow("plain") << QList<QByteArray>{reply} << reply;
    // A data byte 0xFF travels doubled as 255 255 and comes out once.
    QTest::newRow("escaped 0xFF") << QList<QByteArray>{Bytes({1, 255, 255, 2})}
                                  << Bytes({1, 255, 2});
    // The first 255 ends one read, so the parser has to remember it until the next read.
    QTest::newRow("escape split across reads")
        << QList<QByteArray>{Bytes({1, 255}), Bytes({255, 2})} << Bytes({1, 255, 2});
    // A run of WILL and DO offers and a subnegotiation, all removed before the reply's bytes.
    QTest::newRow("greeting, then data")
        << QList<QByteArray>{Bytes({255, 251, 3, 255, 253, 3, 255, 251, 1, 255, 254, 1, 255, 253,
                                    0, 255, 251, 0, 255, 253, 44, 255, 250, 44, 107, 0, 255, 240}),
                             reply}
        << reply;
    // A subnegotiation split over two reads with data on both sides; only 7 and 8 are data.
    QTest::newRow("answer to a setting amid data")
        << QList<QByteArray>{Bytes({7, 255, 250, 44, 101, 0, 0}), Bytes({225, 0, 255, 240, 8})}
        << Bytes({7, 8});
    // Inside a subnegotiation 255 255 is an escaped value byte, not the end; only the 255 240 that
    // follows closes it.
    QTest::newRow("escaped 0xFF inside a subnegotiation")
        << QList<QByteArray>{Bytes({255, 250, 44, 106, 255, 255, 255, 240, 9})} << Bytes({9});
    // 255 241 (no-operation) and 255 249 (go-ahead) carry no data and are dropped.
    QTest::newRow("no-operation and go-ahead")
        << QList<QByteArray>{Bytes({5, 255, 241, 6, 255, 249})} << Bytes({5, 6});
}

void TestNetworkPort::dataEscapedAndCommandsStripped()
{
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(QByteArray, data);
    TelnetComPort telnet;
    telnet.start();
    QByteArray received;
    QByteArray replies;
    for (const auto& piece : pieces)
        received += telnet.receive(piece, &replies);
    QCOMPARE(received, data);
    // And what is sent survives the same way back.
    TelnetComPort other;
    // escape doubles each 0xFF, so a fresh parser gets the same data back.
    QCOMPARE(other.receive(TelnetComPort::escape(data), &replies), data);
}

// start offers WILL COM-PORT-OPTION; once the server answers DO 44, receive yields no data but
// queues the five line settings.
void TestNetworkPort::serverAcceptingComPortGetsTheLineSettings()
{
    TelnetComPort telnet;
    const QByteArray start = telnet.start();
    QVERIFY(start.contains(Bytes({255, 251, 44}))); // WILL COM-PORT-OPTION
    QByteArray replies;
    QVERIFY(telnet.receive(Bytes({255, 253, 44}), &replies).isEmpty());
    // The baud rate goes as four big-endian bytes: 0x0000E100 is 57600.
    const QByteArray expected = Request(1, Bytes({0x00, 0x00, 0xE1, 0x00})) // 57600 baud
                                + Request(2, Bytes({8}))                    // 8 data bits
                                + Request(3, Bytes({1}))                    // no parity
                                + Request(4, Bytes({1}))                    // 1 stop bit
                                + Request(5, Bytes({1}));                   // no flow control
    QCOMPARE(replies, expected);
}

// start's own offers already cover options 0 and 3, so their confirmations get no answer; unknown
// option 1 offered gets DONT (254) and unknown 24 asked for gets WONT (252).
void TestNetworkPort::negotiationIsAnsweredOnce()
{
    TelnetComPort telnet;
    telnet.start();
    // Offered or asked already: no answer. Unknown options: refused once.
    QByteArray replies;
    telnet.receive(Bytes({255, 251, 0, 255, 253, 0, 255, 251, 3}), &replies);
    QCOMPARE(replies, QByteArray());
    telnet.receive(Bytes({255, 251, 1, 255, 253, 24}), &replies);
    QCOMPARE(replies, Bytes({255, 254, 1, 255, 252, 24}));
    replies.clear();
    // The second time round the same offers get no new refusals, and a repeated DO 44 sends the
    // settings only once.
    telnet.receive(Bytes({255, 251, 1, 255, 253, 24, 255, 253, 44, 255, 253, 44}), &replies);
    QVERIFY(!replies.contains(Bytes({255, 254, 1})));
    QVERIFY(!replies.contains(Bytes({255, 252, 24})));
    QCOMPARE(replies.count(Bytes({255, 250, 44, 1})), 1); // the baud rate asked for once
}

QTEST_GUILESS_MAIN(TestNetworkPort)
#include "tst_networkport.moc"
