// SPDX-License-Identifier: GPL-3.0-or-later
// OSC messages read into requests: the addresses, the kinds and number of
// arguments, and the windows' limits; everything else refused with why.

#include "remote/OscProtocol.h"

#include <QTest>
#include <lo/lo_lowlevel.h>

using namespace sorvane;

namespace
{
// A datagram as an OSC client sends it: "i" int, "f" float, "d" double,
// "s" text, "T"/"F" true/false, one letter per argument.
QByteArray Datagram(const char* address, const QString& types, const QStringList& values)
{
    // Builds the message with liblo as a client would. Any type letter other than i, f, d, s and T
    // adds false, which is how "F" is sent. A missing value reads as empty text, so a number from
    // it becomes 0.
    lo_message message = lo_message_new();
    for (qsizetype i = 0; i < types.size(); ++i) {
        const QString value = values.value(i);
        switch (types[i].toLatin1()) {
        case 'i':
            lo_message_add_int32(message, value.toInt());
            break;
        case 'f':
            lo_message_add_float(message, value.toFloat());
            break;
        case 'd':
            lo_message_add_double(message, value.toDouble());
            break;
        case 's':
            lo_message_add_string(message, value.toUtf8().constData());
            break;
        case 'T':
            lo_message_add_true(message);
            break;
        default:
            lo_message_add_false(message);
            break;
        }
    }
    // lo_message_length gives the encoded size for this address, so the buffer is sized before the
    // message is serialised into it.
    std::size_t size = lo_message_length(message, address);
    QByteArray bytes(qsizetype(size), '\0');
    lo_message_serialise(message, address, bytes.data(), &size);
    lo_message_free(message);
    return bytes;
}

// The request in a few words, to compare in a table.
QString Described(const OscRequest& request)
{
    // Each request alternative becomes one short phrase: a mute shows its flag, and a level shows
    // its step in tenths of a dB.
    if (const auto* set = std::get_if<SetRequest>(&request)) {
        if (set->param == RemoteParam::Mute)
            return QStringLiteral("mute %1 %2 %3").arg(set->group).arg(set->channel).arg(set->flag);
        return QStringLiteral("level %1 %2 %3").arg(set->group).arg(set->channel).arg(set->step);
    }
    if (const auto* recall = std::get_if<RecallRequest>(&request))
        return QStringLiteral("recall %1 %2").arg(recall->group).arg(recall->slot);
    if (const auto* online = std::get_if<OscOnlineRequest>(&request))
        return QStringLiteral("%1 %2").arg(online->online ? "online" : "offline").arg(online->group);
    if (const auto* levels = std::get_if<OscLevelsRequest>(&request))
        return QStringLiteral("levels %1").arg(levels->group);
    // The reply port is the alternative left when none of the others matched.
    return QStringLiteral("replyto %1").arg(std::get<OscReplyToRequest>(request).port);
}
} // namespace

class TestOscProtocol : public QObject
{
    Q_OBJECT
private slots:
    void reads_data();
    void reads();
    void refusesWhatIsNotOsc_data();
    void refusesWhatIsNotOsc();
};

// Each row is an address, type letters and values, followed by either the described request or the
// error text. Levels become tenths of a dB and are rounded, so -3.04 gives -30. Values outside
// -60.0 to +6.0, such as 6.1 or -60.06, are out of range, and so is NaN.
void TestOscProtocol::reads_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("types");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("request"); // empty when refused
    QTest::addColumn<QString>("error");   // empty when read

    const QString ch = QStringLiteral("/sorvane/group/1/channel/2/");
    QTest::newRow("level") << ch + "level" << "f" << QStringList{"-12.5"} << "level 1 2 -125" << "";
    QTest::newRow("level rounded as typed")
        << ch + "level" << "f" << QStringList{"-3.04"} << "level 1 2 -30" << "";
    QTest::newRow("level as a whole number")
        << ch + "level" << "i" << QStringList{"6"} << "level 1 2 60" << "";
    QTest::newRow("level as a double") << ch + "level" << "d" << QStringList{"-60"}
                                       << "level 1 2 -600" << "";
    QTest::newRow("level too high") << ch + "level" << "f" << QStringList{"6.1"} << ""
                                    << "Argument 1 is out of range";
    QTest::newRow("level too low") << ch + "level" << "f" << QStringList{"-60.06"} << ""
                                   << "Argument 1 is out of range";
    QTest::newRow("level not a number") << ch + "level" << "f" << QStringList{"nan"} << ""
                                        << "Argument 1 is out of range";
    QTest::newRow("level as text") << ch + "level" << "s" << QStringList{"-3"} << ""
                                   << "Argument 1 is of the wrong kind";
    QTest::newRow("level without a value") << ch + "level" << "" << QStringList{} << ""
                                           << "Wrong number of arguments: 1 expected";
    // Mute takes an int of 0 or 1, or a T or F tag. Unmute takes no argument and gives flag 0.
    QTest::newRow("mute") << ch + "mute" << "i" << QStringList{"1"} << "mute 1 2 1" << "";
    QTest::newRow("mute off") << ch + "mute" << "i" << QStringList{"0"} << "mute 1 2 0" << "";
    QTest::newRow("mute true") << ch + "mute" << "T" << QStringList{} << "mute 1 2 1" << "";
    QTest::newRow("mute false") << ch + "mute" << "F" << QStringList{} << "mute 1 2 0" << "";
    QTest::newRow("unmute") << ch + "unmute" << "" << QStringList{} << "mute 1 2 0" << "";
    QTest::newRow("mute 2") << ch + "mute" << "i" << QStringList{"2"} << ""
                            << "Argument 1 is out of range";
    QTest::newRow("unmute with a value") << ch + "unmute" << "i" << QStringList{"1"} << ""
                                         << "Wrong number of arguments: 0 expected";
    // Channel 4 and a channel written with a plus sign are both refused as out of range.
    QTest::newRow("channel 4") << "/sorvane/group/1/channel/4/mute" << "i" << QStringList{"1"}
                               << "" << "The channel is out of range";
    QTest::newRow("channel with a sign") << "/sorvane/group/1/channel/+2/mute" << "i"
                                         << QStringList{"1"} << ""
                                         << "The channel is out of range";
    // Group 10 is accepted, while 0 and 11 are refused. A recall slot may come as a float only
    // when it is whole, and slot 0 is refused.
    QTest::newRow("recall") << "/sorvane/group/3/recall" << "i" << QStringList{"16"}
                            << "recall 3 16" << "";
    QTest::newRow("recall as a whole float") << "/sorvane/group/10/recall" << "f"
                                             << QStringList{"2"} << "recall 10 2" << "";
    QTest::newRow("recall slot 0") << "/sorvane/group/3/recall" << "i" << QStringList{"0"} << ""
                                   << "Argument 1 is out of range";
    QTest::newRow("recall slot 1.5") << "/sorvane/group/3/recall" << "f" << QStringList{"1.5"}
                                     << "" << "Argument 1 is out of range";
    QTest::newRow("group 0") << "/sorvane/group/0/recall" << "i" << QStringList{"1"} << ""
                             << "The group is out of range";
    QTest::newRow("group 11") << "/sorvane/group/11/online" << "" << QStringList{} << ""
                              << "The group is out of range";
    QTest::newRow("online") << "/sorvane/group/2/online" << "" << QStringList{} << "online 2"
                            << "";
    QTest::newRow("offline") << "/sorvane/group/10/offline" << "" << QStringList{}
                             << "offline 10" << "";
    QTest::newRow("online with a value") << "/sorvane/group/2/online" << "i" << QStringList{"1"}
                                         << "" << "Wrong number of arguments: 0 expected";
    QTest::newRow("levels") << "/sorvane/group/10/levels" << "" << QStringList{} << "levels 10"
                            << "";
    // The reply port must fit in 16 bits, so 65536 is refused.
    QTest::newRow("reply port") << "/sorvane/replyto" << "i" << QStringList{"9001"}
                                << "replyto 9001" << "";
    QTest::newRow("reply port too high") << "/sorvane/replyto" << "i" << QStringList{"65536"}
                                         << "" << "Argument 1 is out of range";
    // Another program's path, an unknown verb and an address with extra parts all give Unknown
    // address.
    QTest::newRow("other program's address") << "/mixer/fader/1" << "f" << QStringList{"0"}
                                             << "" << "Unknown address";
    QTest::newRow("unknown verb") << "/sorvane/group/1/solo" << "" << QStringList{} << ""
                                  << "Unknown address";
    QTest::newRow("unknown channel verb") << ch + "polarity" << "i" << QStringList{"1"} << ""
                                          << "Unknown address";
    QTest::newRow("too deep") << ch + "level/extra" << "f" << QStringList{"0"} << ""
                              << "Unknown address";
}

// The parsed address is kept even when the message is refused, so it is compared on every row. The
// request is compared only when the error is empty.
void TestOscProtocol::reads()
{
    QFETCH(QString, address);
    QFETCH(QString, types);
    QFETCH(QStringList, values);
    QFETCH(QString, request);
    QFETCH(QString, error);

    const OscMessage message = ParseOscMessage(Datagram(qPrintable(address), types, values));
    QCOMPARE(message.address, address);
    QCOMPARE(message.error, error);
    if (message.ok())
        QCOMPARE(Described(message.request), request);
}

// "no type tag" is an address padded to 24 bytes with nothing after it. "cut short" drops two
// bytes of the int argument. "bundle" is an OSC bundle, not a message. "too long" carries a string
// of OscMessageLimit characters.
void TestOscProtocol::refusesWhatIsNotOsc_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray("mute channel 2\n");
    QTest::newRow("no type tag") << QByteArray("/sorvane/group/1/online\0", 24);
    QTest::newRow("cut short") << Datagram("/sorvane/group/1/recall", "i", {"1"}).chopped(2);
    QTest::newRow("bundle") << QByteArray("#bundle\0\0\0\0\0\0\0\0\1", 16);
    QTest::newRow("too long") << Datagram("/sorvane/group/1/recall", "s",
                                          {QString(OscMessageLimit, QLatin1Char('x'))});
}

// Either of the two refusal texts passes; the rows do not fix which one each datagram gets.
void TestOscProtocol::refusesWhatIsNotOsc()
{
    QFETCH(QByteArray, datagram);
    const OscMessage message = ParseOscMessage(datagram);
    QVERIFY(!message.ok());
    QVERIFY(message.error == QLatin1String("Not an OSC message") ||
            message.error == QLatin1String("The message is too long"));
}

QTEST_MAIN(TestOscProtocol)
#include "tst_oscprotocol.moc"
