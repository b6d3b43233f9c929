// SPDX-License-Identifier: GPL-3.0-or-later
#include "BusSimHarness.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <csignal>
#include <unistd.h>

using namespace bussimtest;

namespace
{
// Replies come at once; the short frame timeout keeps the cut-off-frame case quick.
const QStringList kFast{QStringLiteral("--latency"), QStringLiteral("0"),
                        QStringLiteral("--frame-timeout"), QStringLiteral("30")};

// Example: Args("5", {"--log", p}) gives --ids 5 --latency 0 --frame-timeout 30 --log p.
QStringList Args(const QString& ids, const QStringList& more = {})
{
    return QStringList{QStringLiteral("--ids"), ids} + kFast + more;
}

QString PresenceQuery(int id)
{
    // The ID is written as two hex digits: 12 becomes "0c", which Hex reads the same as "0C".
    return QStringLiteral("%1 00 00 E7 00 00 01 6E").arg(id, 2, 16, QLatin1Char('0'));
}

// The working settings of a new group, written out field by field.
QByteArray NewGroupImage()
{
    // Field sizes add up to 288: 13 + 11 + 12 = 36, twenty 9-byte bands reach 216, 32 crossover
    // bytes reach 248, 8 bytes reach 256, 4 reach 260 and four 7-byte groups reach 288. These are
    // the offsets workingSettingsOfANewGroup_data checks.
    QByteArray image = Hex(QStringLiteral("20 20 50 72 65 73 65 74 20 20 00 00 64"));
    image += QByteArray(11, '\0');
    image += Hex(QStringLiteral("00 00 AA 02 00 55 00 00 AA 00 00 AA"));
    for (int band = 0; band < 20; ++band)
        image += Hex(QStringLiteral("03 E8 00 00 00 AA 03 00 00"));
    image += Hex(QStringLiteral("0B 00 4B 50 00 4E E8 00"    // In: 12 dB Butterworth 75.8 Hz
                                "0E 06 F4 00 00 4E E8 00"    // High: 1780 Hz, no low-pass
                                "0E 00 4B 50 0E 06 F4 00"    // Low: 75.8 Hz .. 1780 Hz
                                "00 00 0A 14 0E 00 4B 50")); // 4: 10.2 Hz, 75.8 Hz
    image += QByteArray(8, '\0');
    image += Hex(QStringLiteral("0A 0A 0A 0A"));
    for (int channel = 0; channel < 4; ++channel)
        image += Hex(QStringLiteral("64 00 0A 00 64 00 64"));
    return image;
}

QByteArray Pattern(int seed)
{
    // Byte i is (7i + seed) mod 256, so seed 1 starts 01 08 0F; different seeds give different
    // images and the tests can tell programs apart.
    QByteArray bytes(288, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 7 + seed) & 0xFF);
    return bytes;
}

QString HexOf(const QByteArray& bytes)
{
    // Upper-case and space-separated like the literals, so a failed QCOMPARE prints readable
    // bytes; also used to splice data into packet strings.
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

bool WriteProgram(BusSim& sim, int id, int number, const QByteArray& image)
{
    for (int block = 1; block <= 18; ++block) {
        // Block n carries bytes 16(n-1) to 16n-1 of the image; the length byte 0x12 = 18 counts
        // the program number, the block number and 16 data bytes.
        const QByteArray data = image.mid((block - 1) * 16, 16);
        const ReplyFrame reply = sim.ask(QStringLiteral("%1 00 00 CC 00 00 12 %2 %3 %4")
                                             .arg(id, 2, 16, QLatin1Char('0'))
                                             .arg(number, 2, 16, QLatin1Char('0'))
                                             .arg(block, 2, 16, QLatin1Char('0'))
                                             .arg(HexOf(data)));
        // Each block must be echoed back from the right device, program and block with the same
        // data; the first mismatch stops the write with false.
        if (reply.responder() != id || reply.tag() != number || reply.slot() != block ||
            reply.data() != data)
            return false;
    }
    return true;
}

int CpuTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // The process name in parentheses may contain spaces, so fields are split only after the last
    // ')'; skipping ") " makes index 0 the state (field 3), so utime is index 11 and stime index
    // 12. The sum is in clock ticks; -1 when the file cannot be opened.
    const QByteArray text = stat.readAll();
    // Fields after the parenthesised name: state is field 3, utime 14, stime 15.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.value(11).toInt() + fields.value(12).toInt();
}
} // namespace

class TestBusSim : public QObject
{
    Q_OBJECT
private slots:
    // dir_ is created once with the test object and shared by all test functions; init only checks
    // before each function that it exists.
    void init() { QVERIFY(dir_.isValid()); }

    void presenceOnlyFromSimulatedIds_data();
    void presenceOnlyFromSimulatedIds();
    void statusReply_data();
    void statusReply();
    void commandsWithoutReply_data();
    void commandsWithoutReply();
    void workingSettingsOfANewGroup_data();
    void workingSettingsOfANewGroup();
    void writeThenReadProgram();
    void recallAndDelete();
    void setIdMovesTheDevice();
    void editsChangeWorkingSettings_data();
    void editsChangeWorkingSettings();
    void badInputIsSkippedAndLogged_data();
    void badInputIsSkippedAndLogged();
    void logLineFormat_data();
    void logLineFormat();
    void bytesInAnySplit_data();
    void bytesInAnySplit();
    void levelsMove();
    void pacedRepliesKeepOrderAndWireSpeed();
    void replyLogging();
    void skipPresence();
    void hangupReopensLine_data();
    void hangupReopensLine();
    void dropAndSilence();
    void corruptDamagesOneByte();
    void startStateFromOptions_data();
    void startStateFromOptions();
    void badOptionsExit_data();
    void badOptionsExit();
    void idleUsesNoCpu();
    void endingRemovesSymlink_data();
    void endingRemovesSymlink();

private:
    QString path(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

void TestBusSim::presenceOnlyFromSimulatedIds_data()
{
    // IDs 3, 7 and 12 are simulated: the rows cover the first, a middle and the last, an ID
    // between them and 255 above them.
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("answers");
    QTest::newRow("first") << 3 << true;
    QTest::newRow("middle") << 7 << true;
    QTest::newRow("last") << 12 << true;
    QTest::newRow("between") << 4 << false;
    QTest::newRow("above") << 255 << false;
}

void TestBusSim::presenceOnlyFromSimulatedIds()
{
    QFETCH(int, id);
    QFETCH(bool, answers);
    BusSim sim;
    QVERIFY(sim.start(Args(QStringLiteral("3,7,12"))));
    if (!answers) {
        // Device 7 serves as witness for the IDs that must stay silent.
        QVERIFY(sim.staysUnanswered(Frame(PresenceQuery(id)), 7));
        return;
    }
    const ReplyFrame reply = sim.ask(PresenceQuery(id));
    // Replies begin with F5 F6 F7, not with the request's 41 52 60.
    QCOMPARE(reply.raw.left(3), Hex(QStringLiteral("F5 F6 F7")));
    QCOMPARE(int{reply.responder()}, id);
    QCOMPARE(int{reply.tag()}, 0);
    QCOMPARE(int{reply.slot()}, 231);
    // Only a lower bound is checked for this byte.
    QVERIFY(reply.gate() >= 2);
}

void TestBusSim::statusReply_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("before"); // packet sent first, no reply expected
    QTest::addColumn<QString>("request");
    QTest::addColumn<int>("program");
    QTest::addColumn<int>("temperature");
    QTest::addColumn<int>("gainWhole");
    QTest::addColumn<int>("gainHundredths");

    // Both requests are answered with the same status reply (slot 210), checked in statusReply.
    const QString connect = QStringLiteral("05 00 00 E6 64 00 01 00");
    const QString levels = QStringLiteral("05 00 00 D2 00 00 01 D2");
    QTest::newRow("connect, defaults")
        << QStringList{} << QString() << connect << 0 << 25 << 0 << 0;
    // Options take the form device:value; -12.5 dB is reported as whole part 12 and hundredths 50.
    QTest::newRow("connect, options")
        << QStringList{"--current-program", "5:3", "--array-gain", "5:12.5", "--temperature", "200"}
        << QString() << connect << 3 << 200 << 12 << 50;
    QTest::newRow("level request")
        << QStringList{"--current-program", "5:16"} << QString() << levels << 16 << 25 << 0 << 0;
    QTest::newRow("array gain -12.5 dB")
        << QStringList{} << QStringLiteral("05 00 00 32 00 00 03 0C 32 55") << connect << 0 << 25
        << 12 << 50;
    // Muting shows as whole part 100 with hundredths 0.
    QTest::newRow("array gain mute")
        << QStringList{} << QStringLiteral("05 00 00 32 00 00 03 64 00 55") << levels << 0 << 25
        << 100 << 0;
    // The start option sets a nonzero gain and the before packet must bring it back to 0.
    QTest::newRow("array gain 0 dB")
        << QStringList{"--array-gain", "5:30"} << QStringLiteral("05 00 00 32 00 00 03 00 00 AA")
        << connect << 0 << 25 << 0 << 0;
}

void TestBusSim::statusReply()
{
    QFETCH(QStringList, options);
    QFETCH(QString, before);
    QFETCH(QString, request);
    BusSim sim;
    QVERIFY(sim.start(Args(QStringLiteral("5,6"), options)));
    if (!before.isEmpty())
        QVERIFY(sim.staysUnanswered(Frame(before), 6));

    const ReplyFrame reply = sim.ask(request);
    QCOMPARE(reply.raw.size(), 27);
    QCOMPARE(int{reply.responder()}, 5);
    QCOMPARE(int{reply.tag()}, 0);
    QCOMPARE(int{reply.slot()}, 210);
    // dataByte counts from 1, so dataByte(1) is raw[11], the first data byte.
    QTEST(int{reply.dataByte(1)}, "program");
    // The three level bytes move over time (see levelsMove), so only their upper bound is fixed.
    for (int level = 2; level <= 4; ++level)
        QVERIFY(reply.dataByte(level) <= 8);
    QTEST(int{reply.dataByte(6)}, "temperature");
    QTEST(int{reply.dataByte(11)}, "gainWhole");
    QTEST(int{reply.dataByte(12)}, "gainHundredths");
}

void TestBusSim::commandsWithoutReply_data()
{
    QTest::addColumn<QString>("packet");
    // Every row must stay unanswered: program 17 (0x11) and blocks 0 and 19 (0x13) lie outside
    // 1..18 and 0..16, a length byte of 1 is too short for a read, and a write to program 0 gets
    // no reply here.
    QTest::newRow("disconnect") << QStringLiteral("05 00 00 E6 50 00 01 00");
    QTest::newRow("end connection") << QStringLiteral("05 00 00 E6 00 00 01 00");
    QTest::newRow("unknown command") << QStringLiteral("05 00 00 63 00 00 01 00");
    QTest::newRow("read program 17") << QStringLiteral("05 00 00 C9 00 00 02 11 01");
    QTest::newRow("read block 0") << QStringLiteral("05 00 00 C9 00 00 02 00 00");
    QTest::newRow("read block 19") << QStringLiteral("05 00 00 C9 00 00 02 00 13");
    QTest::newRow("read, short") << QStringLiteral("05 00 00 C9 00 00 01 00");
    QTest::newRow("write working settings")
        << QStringLiteral("05 00 00 CC 00 00 12 00 01 ") + HexOf(QByteArray(16, '\1'));
    QTest::newRow("write, short") << QStringLiteral("05 00 00 CC 00 00 03 01 01 00");
    QTest::newRow("recall 0") << QStringLiteral("05 00 00 CA 00 00 01 00");
    QTest::newRow("recall 17") << QStringLiteral("05 00 00 CA 00 00 01 11");
    QTest::newRow("delete 17") << QStringLiteral("05 00 00 CB 00 00 01 11");
    // Set-ID is refused with index 0 and with a new ID of 0; recall and delete are refused for 0
    // or 17 as the rows show.
    QTest::newRow("set ID, index 0") << QStringLiteral("05 00 00 E8 00 00 01 09");
    QTest::newRow("set ID 0") << QStringLiteral("05 00 00 E8 01 00 01 00");
    QTest::newRow("gain edit") << QStringLiteral("05 00 00 01 00 01 03 03 32 55");
}

void TestBusSim::commandsWithoutReply()
{
    QFETCH(QString, packet);
    BusSim sim;
    QVERIFY(sim.start(Args(QStringLiteral("5,6"))));
    // Device 6 is the witness; afterwards device 5 must still answer under ID 5.
    QVERIFY(sim.staysUnanswered(Frame(packet), 6));
    // The device is still there and still answers to its old ID.
    QCOMPARE(int{sim.ask(PresenceQuery(5)).responder()}, 5);
}

void TestBusSim::workingSettingsOfANewGroup_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("bytes");
    QTest::newRow("name") << 0 << QStringLiteral("20 20 50 72 65 73 65 74 20 20");
    QTest::newRow("in use, zeros")
        << 10 << QStringLiteral("00 00 64 00 00 00 00 00 00 00 00 00 00 00");
    QTest::newRow("gains") << 24 << QStringLiteral("00 00 AA 02 00 55 00 00 AA 00 00 AA");
    QTest::newRow("first band") << 36 << QStringLiteral("03 E8 00 00 00 AA 03 00 00");
    // The twentieth band starts at 36 + 19 × 9 = 207.
    QTest::newRow("last band") << 207 << QStringLiteral("03 E8 00 00 00 AA 03 00 00");
    QTest::newRow("In crossover") << 216 << QStringLiteral("0B 00 4B 50 00 4E E8 00");
    QTest::newRow("Low crossover") << 232 << QStringLiteral("0E 00 4B 50 0E 06 F4 00");
    QTest::newRow("delays") << 248 << QStringLiteral("00 00 00 00 00 00 00 00");
    QTest::newRow("phase bytes") << 256 << QStringLiteral("0A 0A 0A 0A");
    QTest::newRow("first limiter") << 260 << QStringLiteral("64 00 0A 00 64 00 64");
    // The fourth limiter group starts at 260 + 3 × 7 = 281 and ends at 287.
    QTest::newRow("last limiter") << 281 << QStringLiteral("64 00 0A 00 64 00 64");
    QTest::newRow("whole image") << 0 << HexOf(NewGroupImage());
}

void TestBusSim::workingSettingsOfANewGroup()
{
    QFETCH(int, offset);
    QFETCH(QString, bytes);
    BusSim sim;
    QVERIFY(sim.start(Args(QStringLiteral("5"))));
    // Program 0 is the working settings; programs 1..16 are stored programs.
    const QByteArray image = sim.readProgram(5, 0);
    QCOMPARE(image.size(), 288);
    const QByteArray expected = Hex(bytes);
    // Compared as hex strings so a mismatch prints both byte runs.
    QCOMPARE(HexOf(image.mid(offset, expected.size())), HexOf(expected));
    // Stored programs start empty.
    QCOMPARE(sim.readProgram(5, 16), QByteArray(288, '\0'));
}

void TestBusSim::writeThenReadProgram()
{
    BusSim sim;
    QVERIFY(sim.start(Args(QStringLiteral("5,6"))));
    // Programs 3 and 16 get different patterns, so a write landing in the wrong slot would show.
    QVERIFY(WriteProgram(sim, 5, 3, Pattern(1)));
    QCOMPARE(sim.readProgram(5, 3), Pattern(1));
    QVERIFY(WriteProgram(sim, 5, 16, Pattern(2)));
    QCOMPARE(sim.readProgram(5, 16), Pattern(2));
    // Neither the working settings nor the other device took anything.
    QCOMPARE(sim.readProgram(5, 0), NewGroupImage());
    // Device 6 shares the process but keeps its own storage.
    QCOMPARE(sim.readProgram(6, 3), QByteArray(288, '\0'));
}

void TestBusSim::recallAndDelete()
{
    BusSim sim;
    // The preset stores a new group's image with the name padded to ten bytes in slot 2.
    QVERIFY(sim.start(Args(QStringLiteral("5"), {"--preset", "5:2:Stage"})));
    QByteArray stage = NewGroupImage();
    stage.replace(0, 10, "Stage     ");
    QVERIFY(WriteProgram(sim, 5, 4, Pattern(3)));

    // Recalling slot 4 is answered with tag 4 and slot 202, copies program 4 into the working
    // settings, and the status reply's first data byte then names program 4.
    ReplyFrame reply = sim.ask(QStringLiteral("05 00 00 CA 00 00 01 04"));
    QCOMPARE(int{reply.responder()}, 5);
    QCOMPARE(int{reply.tag()}, 4);
    QCOMPARE(int{reply.slot()}, 202);
    QCOMPARE(sim.readProgram(5, 0), Pattern(3));
    QCOMPARE(int{sim.ask(QStringLiteral("05 00 00 E6 64 00 01 00")).dataByte(1)}, 4);

    reply = sim.ask(QStringLiteral("05 00 00 CA 00 00 01 02"));
    QCOMPARE(int{reply.slot()}, 202);
    QCOMPARE(sim.readProgram(5, 0), stage);
    QCOMPARE(int{sim.ask(QStringLiteral("05 00 00 D2 00 00 01 D2")).dataByte(1)}, 2);

    // Delete is answered with slot 203; the slot keeps its name, but byte 12, 64 hex in a new
    // group's image, becomes 0.
    reply = sim.ask(QStringLiteral("05 00 00 CB 00 00 01 02"));
    QCOMPARE(int{reply.responder()}, 5);
    QCOMPARE(int{reply.tag()}, 2);
    QCOMPARE(int{reply.slot()}, 203);
    const QByteArray deleted = sim.readProgram(5, 2);
    QCOMPARE(int{static_cast<std::uint8_t>(deleted[12])}, 0);
    QCOMPARE(deleted.left(10), QByteArray("Stage     "));
    // Deleting a slot leaves the working settings alone.
    QCOMPARE(sim.readProgram(5, 0), stage);
}

void TestBusSim::setIdMovesTheDevice()
{
    BusSim sim;
    QVERIFY(sim.start(Args(QStringLiteral("5,6"))));
    // The gain edit for High is applied first, so its bytes at offset 27 can be found again under
    // the new ID.
    QVERIFY(sim.staysUnanswered(Frame(QStringLiteral("05 00 00 01 00 01 03 05 00 55")), 6));

    // The reply to set-ID already comes from the new ID 9, with slot 232.
    const ReplyFrame reply = sim.ask(QStringLiteral("05 00 00 E8 01 00 01 09"));
    QCOMPARE(int{reply.responder()}, 9);
    QCOMPARE(int{reply.tag()}, 0);
    QCOMPARE(int{reply.slot()}, 232);

    // Old ID 5 is now silent; device 9 serves as witness.
    QVERIFY(sim.staysUnanswered(Frame(PresenceQuery(5)), 9));
    QCOMPARE(int{sim.ask(PresenceQuery(6)).responder()}, 6);
    // The device kept its settings under the new ID.
    QCOMPARE(sim.readProgram(9, 0).mid(27, 3), Hex(QStringLiteral("05 00 55")));
}

void TestBusSim::editsChangeWorkingSettings_data()
{
    QTest::addColumn<QString>("packet");
    QTest::addColumn<int>("offset"); // -1: the edit must be ignored
    QTest::addColumn<QString>("bytes");

    // The edited bytes appear verbatim at the given offset, e.g. a High gain edit lands at 27.
    QTest::newRow("gain High") << QStringLiteral("05 00 00 01 00 01 03 03 32 55") << 27
                               << QStringLiteral("03 32 55");
    // The two band rows land at 36 + 9 × 11 = 135 and 36 + 9 × 19 = 207, the last of the twenty
    // bands.
    QTest::newRow("band 2 Low") << QStringLiteral("05 00 00 03 02 02 09 07 D0 00 03 32 55 01 32 00")
                                << 135 << QStringLiteral("07 D0 00 03 32 55 01 32 00");
    QTest::newRow("band 5 channel 4")
        << QStringLiteral("05 00 00 03 05 03 09 4E E8 00 0C 00 AA 80 00 64") << 207
        << QStringLiteral("4E E8 00 0C 00 AA 80 00 64");
    QTest::newRow("high-pass In") << QStringLiteral("05 00 00 05 00 00 04 0B 03 E8 00") << 216
                                  << QStringLiteral("0B 03 E8 00");
    // Crossover groups are 8 bytes from 216, so the Low group begins at 232 and its second half at
    // 236.
    QTest::newRow("low-pass Low") << QStringLiteral("05 00 00 06 00 02 04 0E 13 88 00") << 236
                                  << QStringLiteral("0E 13 88 00");
    QTest::newRow("delay High") << QStringLiteral("05 00 00 07 00 01 02 07 08") << 250
                                << QStringLiteral("07 08");
    // Phase bytes are one per channel from 256, so Low is 258.
    QTest::newRow("phase Low") << QStringLiteral("05 00 00 08 00 02 01 8A") << 258
                               << QStringLiteral("8A");
    // The High limiter group starts at 260 + 7 = 267; hold, decay and the attack row land at fixed
    // offsets inside such a group.
    QTest::newRow("threshold High")
        << QStringLiteral("05 00 00 09 00 01 01 1E") << 267 << QStringLiteral("1E");
    QTest::newRow("hold High") << QStringLiteral("05 00 00 0B 00 01 02 00 0B") << 268
                               << QStringLiteral("00 0B");
    QTest::newRow("decay High") << QStringLiteral("05 00 00 0C 00 01 02 01 F4") << 270
                                << QStringLiteral("01 F4");
    QTest::newRow("attack channel 4")
        << QStringLiteral("05 00 00 0A 00 03 02 03 E8") << 286 << QStringLiteral("03 E8");
    // These rows must leave the image unchanged: a fifth channel, a short gain edit, bands 0 and
    // 6, and an edit addressed to device 6.
    QTest::newRow("channel 5") << QStringLiteral("05 00 00 01 00 04 03 03 32 55") << -1
                               << QString();
    QTest::newRow("gain, 2 bytes")
        << QStringLiteral("05 00 00 01 00 01 02 03 32") << -1 << QString();
    QTest::newRow("band 0") << QStringLiteral("05 00 00 03 00 01 09 07 D0 00 03 32 55 01 32 00")
                            << -1 << QString();
    QTest::newRow("band 6") << QStringLiteral("05 00 00 03 06 01 09 07 D0 00 03 32 55 01 32 00")
                            << -1 << QString();
    QTest::newRow("other device") << QStringLiteral("06 00 00 01 00 01 03 03 32 55") << -1
                                  << QString();
}

void TestBusSim::editsChangeWorkingSettings()
{
    QFETCH(QString, packet);
    QFETCH(int, offset);
    QFETCH(QString, bytes);
    BusSim sim;
    QVERIFY(sim.start(Args(QStringLiteral("5,6"))));
    // Edits never get a reply, so they are sent with device 6 as witness.
    QVERIFY(sim.staysUnanswered(Frame(packet), 6));

    QByteArray expected = NewGroupImage();
    if (offset >= 0)
        expected.replace(offset, Hex(bytes).size(), Hex(bytes));
    QCOMPARE(HexOf(sim.readProgram(5, 0)), HexOf(expected));
}

void TestBusSim::badInputIsSkippedAndLogged_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("logLine");

    const QByteArray good = Frame(PresenceQuery(3));
    QByteArray badChecksum = good;
    // A frame is 3 header bytes, 8 packet bytes and the checksum at index 11, then the 3 trailer
    // bytes at 12..14; each case changes one of them.
    badChecksum[11] = static_cast<char>(badChecksum[11] + 1);
    QByteArray badTrailer = good;
    badTrailer[14] = '\xC1';
    // The length byte FF announces 255 data bytes; the frame ends with a wrong last trailer byte.
    QByteArray longFrame = Hex(QStringLiteral("41 52 60 03 00 00 01 00 00 FF")) +
                           QByteArray(255, '\x11') + Hex(QStringLiteral("00 A8 B9 C1"));

    QTest::newRow("noise") << Hex(QStringLiteral("00 11 22 41 52 33"))
                           << QStringLiteral("GARBAGE t=* raw=00 11 22 41 52 33");
    QTest::newRow("checksum") << badChecksum
                              << QStringLiteral("BAD t=* reason=checksum raw=") +
                                     HexOf(badChecksum);
    QTest::newRow("trailer") << badTrailer
                             << QStringLiteral("BAD t=* reason=trailer raw=") + HexOf(badTrailer);
    // Only 7 bytes arrive; the 30 ms frame timeout from kFast ends the frame with reason=length.
    QTest::newRow("cut-off frame")
        << Hex(QStringLiteral("41 52 60 03 00 00 E6"))
        << QStringLiteral("BAD t=* reason=length raw=41 52 60 03 00 00 E6");
    QTest::newRow("255 data bytes, bad trailer")
        << longFrame << QStringLiteral("BAD t=* reason=trailer raw=") + HexOf(longFrame);
}

void TestBusSim::badInputIsSkippedAndLogged()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, logLine);
    BusSim sim;
    const QString log = path(QStringLiteral("bus.log"));
    // Device 3 is the witness sent behind the bad bytes.
    QVERIFY(sim.start(Args(QStringLiteral("3,5"), {"--log", log})));

    // Only the good frame behind the bad bytes is answered.
    QVERIFY(sim.staysUnanswered(input, 3));
    // Waits for the witness's FRAME line; the bad input must give exactly one line before it.
    const QStringList lines = LogLines(log, QStringLiteral("FRAME"));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], logLine);
    QVERIFY(lines[1].startsWith(QLatin1String("FRAME t=* dev=3 ")));
}

void TestBusSim::logLineFormat_data()
{
    QTest::addColumn<QString>("packet");
    QTest::addColumn<QString>("line");
    // cmd=230 and index=100 are the bytes E6 and 64; the checksum 50 is the one worked out in
    // Frame.
    QTest::newRow("connect") << QStringLiteral("05 00 00 E6 64 00 01 00")
                             << QStringLiteral(
                                    "FRAME t=* dev=5 sub=0,0 cmd=230 index=100 type=0 len=1 "
                                    "data=00 raw=41 52 60 05 00 00 E6 64 00 01 00 50 A8 B9 C0");
    // Sub-addresses 21 and 40 hex print as 33,64; an empty payload prints as len=0 data=-.
    QTest::newRow("no data, group range")
        << QStringLiteral("05 21 40 D2 00 02 00")
        << QStringLiteral("FRAME t=* dev=5 sub=33,64 cmd=210 index=0 type=2 len=0 data=- "
                          "raw=41 52 60 05 21 40 D2 00 02 00 3A A8 B9 C0");
}

void TestBusSim::logLineFormat()
{
    QFETCH(QString, packet);
    QFETCH(QString, line);
    BusSim sim;
    const QString log = path(QStringLiteral("format.log"));
    QVERIFY(sim.start(Args(QStringLiteral("5"), {"--log", log})));
    QCOMPARE(int{sim.ask(packet).responder()}, 5);
    // Without --log-replies the log holds only the request's FRAME line.
    QCOMPARE(LogLines(log, QStringLiteral("FRAME")), QStringList{line});

    // The time stamp is milliseconds with three decimals.
    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Checks the real stamp in the first line, which LogLines blanks.
    static const QRegularExpression stamp(QStringLiteral("^FRAME t=[0-9]+\\.[0-9]{3} dev="));
    QVERIFY(stamp.match(QString::fromUtf8(file.readLine())).hasMatch());
}

void TestBusSim::bytesInAnySplit_data()
{
    // Piece 0 writes everything at once; the others cut frames at arbitrary points, byte by byte
    // included.
    QTest::addColumn<int>("piece"); // bytes per write; 0: everything in one write
    QTest::newRow("one write") << 0;
    QTest::newRow("byte by byte") << 1;
    QTest::newRow("pieces of 4") << 4;
    QTest::newRow("pieces of 17") << 17;
}

void TestBusSim::bytesInAnySplit()
{
    QFETCH(int, piece);
    BusSim sim;
    QVERIFY(sim.start(Args(QStringLiteral("3,7,12"))));
    // The third request reads block 18 (0x12) of device 7's program 0; replies must come back in
    // request order.
    const QByteArray stream = Frame(PresenceQuery(12)) + Frame(PresenceQuery(3)) +
                              Frame(QStringLiteral("07 00 00 C9 00 00 02 00 12")) +
                              Frame(PresenceQuery(7));
    if (piece == 0) {
        QVERIFY(sim.line().write(stream));
    } else {
        for (qsizetype at = 0; at < stream.size(); at += piece) {
            QVERIFY(sim.line().write(stream.mid(at, piece)));
            // 300 µs between pieces stays far below the 30 ms frame timeout, so split frames still
            // join up.
            QThread::usleep(300);
        }
    }
    const QList<ReplyFrame> replies = sim.line().replies(4, 3000);
    QCOMPARE(replies.size(), 4);
    QCOMPARE(int{replies[0].responder()}, 12);
    QCOMPARE(int{replies[1].responder()}, 3);
    QCOMPARE(int{replies[2].responder()}, 7);
    QCOMPARE(int{replies[2].slot()}, 18);
    // Block 18 holds image bytes 17 × 16 = 272 to 287.
    QCOMPARE(replies[2].data(), NewGroupImage().mid(272, 16));
    QCOMPARE(int{replies[3].responder()}, 7);
}

void TestBusSim::levelsMove()
{
    BusSim sim;
    QVERIFY(sim.start(Args(QStringLiteral("5"))));
    const QString request = QStringLiteral("05 00 00 D2 00 00 01 D2");
    // data().mid(1, 3) are dataByte(2) to dataByte(4), the level bytes; the 260 ms wait is just
    // over one step.
    const QByteArray first = sim.ask(request).data().mid(1, 3);
    // The meters sweep one step every quarter second.
    QThread::msleep(260);
    const QByteArray second = sim.ask(request).data().mid(1, 3);
    QCOMPARE(first.size(), 3);
    QVERIFY(first != second);
}

void TestBusSim::pacedRepliesKeepOrderAndWireSpeed()
{
    BusSim sim;
    QVERIFY(sim.start(Args(QStringLiteral("5"), {"--pace"})));
    QByteArray requests;
    // All 18 read requests go out in one write, so the replies' order and timing come from the
    // simulator's pacing.
    for (int block = 1; block <= 18; ++block)
        requests +=
            Frame(QStringLiteral("05 00 00 C9 00 00 02 00 %1").arg(block, 2, 16, QLatin1Char('0')));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(sim.line().write(requests));
    const QList<ReplyFrame> replies = sim.line().replies(18, 5000);
    // 18 replies of 27 bytes are 486 bytes; at 57600 baud with 10 bits per byte that is 4860 /
    // 57600 s ≈ 84 ms, and the bound of 75 ms leaves slack.
    const qint64 elapsedMs = clock.elapsed();
    QCOMPARE(replies.size(), 18);
    QByteArray image;
    for (int block = 1; block <= 18; ++block) {
        QCOMPARE(int{replies[block - 1].slot()}, block);
        image += replies[block - 1].data();
    }
    QCOMPARE(image, NewGroupImage());
    // 486 bytes at 57600 baud cannot arrive in less than about 84 ms.
    QVERIFY2(elapsedMs >= 75, qPrintable(QStringLiteral("%1 ms").arg(elapsedMs)));
}

void TestBusSim::replyLogging()
{
    BusSim sim;
    const QString log = path(QStringLiteral("replies.log"));
    QVERIFY(sim.start(Args(QStringLiteral("5"), {"--log", log, "--log-replies"})));
    QCOMPARE(int{sim.ask(PresenceQuery(5)).slot()}, 231);
    // drop 1 makes the next reply be dropped instead of sent, which the log records.
    QCOMPARE(sim.control(QStringLiteral("drop 1")), QStringLiteral("OK drop 1"));
    QVERIFY(sim.line().write(Frame(PresenceQuery(5))));
    const QString reply = QStringLiteral("dev=5 tag=0 slot=231 fate=%1 raw=F5 F6 F7 05 00 00 00 "
                                         "00 10 00 E7 05 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                                         "00 00");
    // Four lines: FRAME and REPLY for the answered query, FRAME and REPLY for the dropped one; the
    // wait ends once "dropped" is logged.
    const QStringList lines = LogLines(log, QStringLiteral("dropped"));
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[1], QStringLiteral("REPLY t=* ") + reply.arg(QStringLiteral("sent")));
    QCOMPARE(lines[3], QStringLiteral("REPLY t=* ") + reply.arg(QStringLiteral("dropped")));
}

void TestBusSim::skipPresence()
{
    BusSim sim;
    // "5:2" makes device 5 ignore its first two presence queries; later queries are answered.
    QVERIFY(sim.start(Args(QStringLiteral("5,6"), {"--skip-presence", "5:2"})));
    QVERIFY(sim.staysUnanswered(Frame(PresenceQuery(5)), 6));
    QVERIFY(sim.staysUnanswered(Frame(PresenceQuery(5)), 6));
    QCOMPARE(int{sim.ask(PresenceQuery(5)).responder()}, 5);
    QCOMPARE(int{sim.ask(PresenceQuery(5)).responder()}, 5);
    // Other commands were never skipped.
    QCOMPARE(int{sim.ask(QStringLiteral("05 00 00 E6 64 00 01 00")).slot()}, 210);
}

void TestBusSim::hangupReopensLine_data()
{
    QTest::addColumn<bool>("byCommand");
    QTest::newRow("after two frames") << false;
    QTest::newRow("hangup command") << true;
}

void TestBusSim::hangupReopensLine()
{
    QFETCH(bool, byCommand);
    BusSim sim;
    const QString link = path(QStringLiteral("bus-line"));
    const QString log = path(QStringLiteral("hangup.log"));
    // --hangup-after 2 counts the presence query and the edit; otherwise the hangup control
    // command triggers it.
    QStringList options{"--link", link, "--log", log, "--hangup-for", "60"};
    if (!byCommand)
        options += QStringList{"--hangup-after", "2"};
    QVERIFY(sim.start(Args(QStringLiteral("5,6"), options)));
    // The symlink must point at the pseudo-terminal named on stdout.
    QCOMPARE(QFileInfo(link).symLinkTarget(), sim.path());

    QCOMPARE(int{sim.ask(PresenceQuery(5)).responder()}, 5);
    // A one-byte phase edit for channel 1, offset 257, checked after the line is reopened.
    const QByteArray edit = Frame(QStringLiteral("05 00 00 08 00 01 01 8A"));
    if (byCommand) {
        QVERIFY(sim.staysUnanswered(edit, 6));
        QCOMPARE(sim.control(QStringLiteral("hangup")), QStringLiteral("OK hangup"));
    } else {
        QVERIFY(sim.line().write(edit));
    }
    QVERIFY(sim.line().waitForHangup(3000));

    const QString reopened = sim.stdoutLine();
    QVERIFY2(reopened.startsWith(QLatin1String("REOPENED /dev/")), qPrintable(reopened));
    // "REOPENED " is 9 characters, so the rest is the new path.
    const QString newPath = reopened.mid(9);
    QVERIFY(newPath != sim.path());
    QCOMPARE(QFileInfo(link).symLinkTarget(), newPath);

    HostLine line;
    // Opening through the symlink proves it now points at the new line.
    QVERIFY(line.open(link));
    line.write(Frame(QStringLiteral("05 00 00 C9 00 00 02 00 11")));
    // Block 17 (0x11) starts at image byte 256, the phase bytes, so the edited 8A must be the
    // second of its first four bytes.
    const QList<ReplyFrame> block = line.replies(1, 3000);
    QCOMPARE(block.size(), 1);
    // Device state survives the hang-up.
    QCOMPARE(block[0].data().mid(0, 4), Hex(QStringLiteral("0A 8A 0A 0A")));

    const QStringList lines = LogLines(log, QStringLiteral("REOPENED"));
    QVERIFY(lines.contains(QStringLiteral("HANGUP t=*")));
    QVERIFY(lines.contains(QStringLiteral("REOPENED t=* path=") + newPath));
}

void TestBusSim::dropAndSilence()
{
    BusSim sim;
    QVERIFY(sim.start(Args(QStringLiteral("5,6"), {"--drop", "1"})));
    // Three requests all lose their replies; with zero latency, 60 ms of silence is enough to show
    // it.
    QVERIFY(sim.line().write(Frame(PresenceQuery(5)) + Frame(PresenceQuery(6)) +
                             Frame(QStringLiteral("05 00 00 C9 00 00 02 00 01"))));
    QVERIFY(sim.line().read(1, 60).isEmpty());

    QCOMPARE(sim.control(QStringLiteral("drop 0")), QStringLiteral("OK drop 0"));
    QCOMPARE(int{sim.ask(PresenceQuery(5)).responder()}, 5);

    // A silenced device answers nothing, not even a connect request, but still applies edits.
    QCOMPARE(sim.control(QStringLiteral("silence 5 on")), QStringLiteral("OK silence 5 on"));
    QVERIFY(sim.staysUnanswered(Frame(PresenceQuery(5)), 6));
    QVERIFY(sim.staysUnanswered(Frame(QStringLiteral("05 00 00 E6 64 00 01 00")), 6));
    // A silenced device still listens.
    QVERIFY(sim.staysUnanswered(Frame(QStringLiteral("05 00 00 07 00 02 02 01 19")), 6));
    QCOMPARE(sim.control(QStringLiteral("silence 5 off")), QStringLiteral("OK silence 5 off"));
    // The delay edit was for channel 2, so its two bytes sit at 248 + 2 × 2 = 252.
    QCOMPARE(sim.readProgram(5, 0).mid(252, 2), Hex(QStringLiteral("01 19")));

    // Errors for an unsimulated ID, a drop value above 1 and an unknown command.
    QVERIFY(sim.control(QStringLiteral("silence 9 on")).startsWith(QLatin1String("ERROR")));
    QVERIFY(sim.control(QStringLiteral("drop 2")).startsWith(QLatin1String("ERROR")));
    QVERIFY(sim.control(QStringLiteral("jump")).startsWith(QLatin1String("ERROR")));
}

void TestBusSim::corruptDamagesOneByte()
{
    BusSim sim;
    // A fixed seed keeps the damaged positions the same on every run.
    QVERIFY(sim.start(Args(QStringLiteral("5"), {"--corrupt", "1", "--seed", "7"})));
    const QByteArray image = NewGroupImage();
    for (int block = 1; block <= 6; ++block) {
        QVERIFY(sim.line().write(Frame(
            QStringLiteral("05 00 00 C9 00 00 02 00 %1").arg(block, 2, 16, QLatin1Char('0')))));
        const QByteArray got = sim.line().read(27, 3000);
        // The undamaged reply for comparison: 10 header and field bytes, the block number and 16
        // image bytes, 27 in all.
        QByteArray clean = Hex(QStringLiteral("F5 F6 F7 05 00 00 00 00 10 00"));
        clean += static_cast<char>(block);
        clean += image.mid((block - 1) * 16, 16);
        QCOMPARE(got.size(), clean.size());
        int differing = 0;
        for (int i = 0; i < got.size(); ++i)
            differing += got[i] != clean[i] ? 1 : 0;
        // Exactly one byte per reply differs, whichever it is.
        QCOMPARE(differing, 1);
    }
}

void TestBusSim::startStateFromOptions_data()
{
    QTest::addColumn<QStringList>("options"); // %FILE% stands for a 288-byte pattern file
    QTest::addColumn<int>("program");
    QTest::addColumn<QByteArray>("image");

    QByteArray stage = NewGroupImage();
    stage.replace(0, 10, "Stage     ");
    QTest::newRow("file into slot 4") << QStringList{"--program", "5:4:%FILE%"} << 4 << Pattern(9);
    QTest::newRow("file into working settings")
        << QStringList{"--program", "5:0:%FILE%"} << 0 << Pattern(9);
    QTest::newRow("preset") << QStringList{"--preset", "5:16:Stage"} << 16 << stage;
    // "Front Fill" is exactly 10 characters, filling the name without padding.
    QTest::newRow("preset, full name") << QStringList{"--preset", "5:1:Front Fill"} << 1
                                       << NewGroupImage().replace(0, 10, "Front Fill");
}

void TestBusSim::startStateFromOptions()
{
    QFETCH(QStringList, options);
    QFETCH(int, program);
    QFETCH(QByteArray, image);
    const QString file = path(QStringLiteral("pattern.Pr2"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(Pattern(9));
    out.close();
    // %FILE% becomes the pattern file's path before the simulator starts.
    options.replaceInStrings(QStringLiteral("%FILE%"), file);

    BusSim sim;
    QVERIFY(sim.start(Args(QStringLiteral("5,6"), options)));
    QCOMPARE(sim.readProgram(5, program), image);
    // Device 6 is untouched: its working settings stay a new group's and its stored programs stay
    // zero.
    QCOMPARE(sim.readProgram(6, program), program == 0 ? NewGroupImage() : QByteArray(288, '\0'));
}

void TestBusSim::badOptionsExit_data()
{
    // Both placeholders name the same 287-byte file, one byte short of a program.
    QTest::addColumn<QStringList>("arguments"); // %SHORT% is a 287-byte file, %FILE% a regular file
    QTest::newRow("no ids") << QStringList{"--latency", "0"};
    QTest::newRow("id 0") << QStringList{"--ids", "0,5"};
    QTest::newRow("id twice") << QStringList{"--ids", "5,5"};
    QTest::newRow("short program file") << QStringList{"--ids", "5", "--program", "5:1:%SHORT%"};
    QTest::newRow("missing program file")
        << QStringList{"--ids", "5", "--program", "5:1:/nonexistent/a.Pr2"};
    QTest::newRow("program of another id") << QStringList{"--ids", "5", "--program", "6:1:%SHORT%"};
    QTest::newRow("preset slot 17") << QStringList{"--ids", "5", "--preset", "5:17:A"};
    // "ElevenChars" is 11 characters, one more than the name field holds.
    QTest::newRow("preset name too long")
        << QStringList{"--ids", "5", "--preset", "5:1:ElevenChars"};
    QTest::newRow("drop above 1") << QStringList{"--ids", "5", "--drop", "1.5"};
    QTest::newRow("unknown option") << QStringList{"--ids", "5", "--baud", "9600"};
    QTest::newRow("link over a file") << QStringList{"--ids", "5", "--link", "%FILE%"};
}

void TestBusSim::badOptionsExit()
{
    QFETCH(QStringList, arguments);
    const QString shortFile = path(QStringLiteral("short.Pr2"));
    QFile out(shortFile);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(QByteArray(287, '\0'));
    out.close();
    arguments.replaceInStrings(QStringLiteral("%SHORT%"), shortFile);
    arguments.replaceInStrings(QStringLiteral("%FILE%"), shortFile);

    QProcess process;
    process.start(QStringLiteral(SORVANE_BUSSIM), arguments);
    QVERIFY(process.waitForFinished(5000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // Bad options end normally with exit code 2, print nothing on stdout and exactly one error
    // line prefixed with the program name.
    QCOMPARE(process.exitCode(), 2);
    QVERIFY(process.readAllStandardOutput().isEmpty());
    const QList<QByteArray> lines = process.readAllStandardError().trimmed().split('\n');
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines[0].startsWith("sorvane-bussim: "));
    // The file the link would have replaced is untouched.
    QCOMPARE(QFileInfo(shortFile).size(), 287);
}

void TestBusSim::idleUsesNoCpu()
{
    BusSim sim;
    // Control input is at end of file from the start; the simulator must neither stop nor spin on
    // it.
    sim.process().setStandardInputFile(QProcess::nullDevice());
    // The line is not opened by sim, so the host below can close it by leaving its scope.
    QVERIFY(sim.start(Args(QStringLiteral("5")), false));
    {
        // A host that comes and goes leaves the line as idle as before.
        HostLine host;
        QVERIFY(host.open(sim.path()));
        host.write(Frame(PresenceQuery(5)));
        QCOMPARE(host.replies(1, 3000).size(), 1);
    }
    // A short pause lets any work left from the query finish before measuring.
    QThread::msleep(50);
    const int before = CpuTicks(sim.process().processId());
    QVERIFY(before >= 0);
    QThread::msleep(400);
    // 400 ms at 10 ms per tick is 40 ticks; at most 5 are allowed.
    const int spent = CpuTicks(sim.process().processId()) - before;
    // A busy loop would use ~40 ticks of 10 ms here.
    QVERIFY2(spent <= 5, qPrintable(QStringLiteral("%1 ticks").arg(spent)));
    // The process must still be running, so the low count cannot come from it having exited.
    QCOMPARE(sim.process().state(), QProcess::Running);
}

void TestBusSim::endingRemovesSymlink_data()
{
    QTest::addColumn<bool>("bySignal");
    QTest::newRow("quit command") << false;
    QTest::newRow("SIGTERM") << true;
}

void TestBusSim::endingRemovesSymlink()
{
    QFETCH(bool, bySignal);
    BusSim sim;
    const QString link = path(QStringLiteral("ending-line"));
    QVERIFY(sim.start(Args(QStringLiteral("5"), {"--link", link})));
    QVERIFY(QFileInfo(link).isSymLink());
    // Ends either through SIGTERM or through the quit command on the simulator's stdin.
    if (bySignal)
        ::kill(static_cast<pid_t>(sim.process().processId()), SIGTERM);
    else
        sim.process().write("quit\n");
    QVERIFY(sim.process().waitForFinished(3000));
    QCOMPARE(sim.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(sim.process().exitCode(), 0);
    // The link is gone and the line shows a hang-up, both as a normal exit with code 0 leaves
    // them.
    QVERIFY(!QFileInfo(link).isSymLink());
    QVERIFY(sim.line().waitForHangup(1000));
}

// No QApplication is needed here; only the simulator process and its line are used.
QTEST_GUILESS_MAIN(TestBusSim)
#include "tst_bussim.moc"
