// SPDX-License-Identifier: GPL-3.0-or-later
// The page's messages: valid ones read with the editors' limits and steps,
// every kind of malformed or out-of-range one refused with a text.

#include "remote/RemoteProtocol.h"

#include <QTest>

using namespace sorvane;

class TestRemoteProtocol : public QObject
{
    Q_OBJECT
private slots:
    void valid_data();
    void valid();
    void refused_data();
    void refused();
};

void TestRemoteProtocol::valid_data()
{
    QTest::addColumn<QString>("text");
    // number is the value in the page's units after rounding, and step is the whole-number step
    // stored for level, delay and limiter; other parameters leave it at 0.
    QTest::addColumn<int>("param"); // -1: not a set
    QTest::addColumn<double>("number");
    QTest::addColumn<int>("step");

    // extra must end with a comma and value is pasted raw, so rows can send null, true or quoted
    // text as the value.
    const auto set = [](const char* param, const char* value, const char* extra = "") {
        return QStringLiteral(R"({"type":"set","id":7,"group":1,"channel":3,"param":"%1",%2"value":%3})")
            .arg(QLatin1String(param), QLatin1String(extra), QLatin1String(value));
    };
    // Group 10 is accepted and group 11 refused, and channel 2 is accepted and channel 4 refused;
    // recall takes slots 1 to 16.
    QTest::newRow("watch") << QStringLiteral(R"({"type":"watch","id":1,"group":10,"channel":2})")
                           << -1 << 0.0 << 0;
    QTest::newRow("programs") << QStringLiteral(R"({"type":"programs","id":1,"group":2})") << -1
                              << 0.0 << 0;
    QTest::newRow("recall slot 16")
        << QStringLiteral(R"({"type":"recall","id":1,"group":2,"slot":16})") << -1 << 0.0 << 0;
    // Level is kept in tenths of a dB: -12.54 becomes -12.5 and step -125, and the range is -60 to
    // 6, steps -600 to 60.
    QTest::newRow("level rounded to tenths") << set("level", "-12.54") << int(RemoteParam::Level)
                                             << -12.5 << -125;
    QTest::newRow("level lowest") << set("level", "-60") << int(RemoteParam::Level) << -60.0 << -600;
    QTest::newRow("level highest") << set("level", "6") << int(RemoteParam::Level) << 6.0 << 60;
    // One delay step is about 0.0208333: 1.25 is 60 steps, and 7.08 is about 339.84 steps, which
    // rounds to the longest, 340; 7.1 is about 340.8, which rounds to 341 and is refused.
    QTest::newRow("delay to the nearest step")
        << set("delay", "1.25") << int(RemoteParam::Delay) << 60 * 0.020833333 << 60;
    QTest::newRow("delay longest") << set("delay", "7.08") << int(RemoteParam::Delay)
                                   << 340 * 0.020833333 << 340;
    // Limiter takes whole dB from -60 to 3, and -10.5 becomes -11; null turns it off and reads as
    // 0.
    QTest::newRow("limiter whole dB") << set("limiter", "-10.5") << int(RemoteParam::Limiter)
                                      << -11.0 << -11;
    QTest::newRow("limiter highest") << set("limiter", "3") << int(RemoteParam::Limiter) << 3.0
                                     << 3;
    QTest::newRow("limiter off") << set("limiter", "null") << int(RemoteParam::Limiter) << 0.0 << 0;
    // 1001 goes up to the grid point 1020, and Q 2.51 goes up to 2.6, not down to the nearer 2.5.
    QTest::newRow("peq frequency up to the grid")
        << set("peqFrequency", "1001", R"("band":5,)") << int(RemoteParam::PeqFrequency) << 1020.0
        << 0;
    QTest::newRow("peq gain in tenths") << set("peqGain", "-3.04", R"("band":1,)")
                                        << int(RemoteParam::PeqGain) << -3.0 << 0;
    QTest::newRow("peq Q in tenths") << set("peqQ", "2.51", R"("band":2,)")
                                     << int(RemoteParam::PeqQ) << 2.6 << 0;
    QTest::newRow("peq Q highest") << set("peqQ", "128", R"("band":2,)") << int(RemoteParam::PeqQ)
                                   << 128.0 << 0;
    // A low pass is accepted on channel 3 but refused on channel 2, as the refused rows show.
    QTest::newRow("low pass on the low output")
        << set("lowPass", "2000") << int(RemoteParam::LowPass) << 2000.0 << 0;
    QTest::newRow("mute") << set("mute", "true") << int(RemoteParam::Mute) << 0.0 << 0;
}

void TestRemoteProtocol::valid()
{
    QFETCH(QString, text);
    QFETCH(int, param);
    QFETCH(double, number);
    QFETCH(int, step);

    const RemoteMessage message = ParseRemoteMessage(text);
    QVERIFY2(message.ok(), qPrintable(message.error));
    // Every valid message keeps its id as a number.
    QVERIFY(message.id.isDouble());
    if (param < 0) {
        // Watch, programs and recall rows only need to parse as something other than a set.
        QVERIFY(!std::holds_alternative<SetRequest>(message.request));
        return;
    }
    const auto* set = std::get_if<SetRequest>(&message.request);
    QVERIFY(set);
    QCOMPARE(int(set->param), param);
    QCOMPARE(set->group, 1);
    QCOMPARE(set->channel, 3);
    // A tolerance is used because the delay numbers are products of the step size and not exact
    // decimals.
    QVERIFY(qAbs(set->number - number) < 1e-9);
    QCOMPARE(set->step, step);
}

void TestRemoteProtocol::refused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("idKept");

    const auto set = [](const char* param, const char* value, const char* extra = "") {
        return QStringLiteral(R"({"type":"set","id":7,"group":1,"channel":2,"param":"%1",%2"value":%3})")
            .arg(QLatin1String(param), QLatin1String(extra), QLatin1String(value));
    };
    // idKept is false when the text cannot be read as one JSON object: broken text, an array, or
    // text longer than RemoteMessageLimit even if otherwise valid; in every other case the id
    // survives so the refusal can name the request.
    QTest::newRow("not JSON") << QStringLiteral("{type:set") << false;
    QTest::newRow("an array") << QStringLiteral(R"([{"type":"watch"}])") << false;
    QTest::newRow("too long") << QStringLiteral(R"({"type":"watch","id":1,"group":1,"channel":1,"pad":"%1"})")
                                     .arg(QString(RemoteMessageLimit, QLatin1Char('x')))
                              << false;
    QTest::newRow("unknown type") << QStringLiteral(R"({"type":"reboot","id":3})") << true;
    QTest::newRow("no type") << QStringLiteral(R"({"id":3,"group":1})") << true;
    QTest::newRow("group missing") << QStringLiteral(R"({"type":"watch","id":3,"channel":1})") << true;
    QTest::newRow("group as text") << QStringLiteral(R"({"type":"watch","id":3,"group":"1","channel":1})")
                                   << true;
    QTest::newRow("group 11") << QStringLiteral(R"({"type":"watch","id":3,"group":11,"channel":1})")
                              << true;
    QTest::newRow("group 1.5") << QStringLiteral(R"({"type":"watch","id":3,"group":1.5,"channel":1})")
                               << true;
    QTest::newRow("channel 4") << QStringLiteral(R"({"type":"watch","id":3,"group":1,"channel":4})")
                               << true;
    QTest::newRow("slot 0") << QStringLiteral(R"({"type":"recall","id":3,"group":1,"slot":0})") << true;
    QTest::newRow("slot 17") << QStringLiteral(R"({"type":"recall","id":3,"group":1,"slot":17})") << true;
    // Bands run from 1 to 5 and must be given for PEQ parameters; mute must be a boolean and level
    // a number, not text.
    QTest::newRow("unknown param") << set("volume", "1") << true;
    QTest::newRow("value missing")
        << QStringLiteral(R"({"type":"set","id":7,"group":1,"channel":2,"param":"level"})") << true;
    QTest::newRow("level too high") << set("level", "6.06") << true;
    QTest::newRow("level too low") << set("level", "-60.06") << true;
    QTest::newRow("level as text") << set("level", "\"-3\"") << true;
    QTest::newRow("mute as number") << set("mute", "1") << true;
    QTest::newRow("delay negative") << set("delay", "-0.02") << true;
    QTest::newRow("delay too long") << set("delay", "7.1") << true;
    QTest::newRow("limiter too high") << set("limiter", "4") << true;
    QTest::newRow("limiter too low") << set("limiter", "-61") << true;
    QTest::newRow("peq band missing") << set("peqGain", "1") << true;
    QTest::newRow("peq band 6") << set("peqGain", "1", R"("band":6,)") << true;
    QTest::newRow("peq gain too high") << set("peqGain", "12.1", R"("band":1,)") << true;
    QTest::newRow("peq Q too low") << set("peqQ", "0.3", R"("band":1,)") << true;
    QTest::newRow("peq Q too high") << set("peqQ", "128.1", R"("band":1,)") << true;
    QTest::newRow("peq frequency too low") << set("peqFrequency", "19", R"("band":1,)") << true;
    QTest::newRow("peq flat as text") << set("peqFlat", "\"yes\"", R"("band":1,)") << true;
    QTest::newRow("high pass too high") << set("highPass", "30000") << true;
    QTest::newRow("low pass on the high output") << set("lowPass", "2000") << true;
}

void TestRemoteProtocol::refused()
{
    QFETCH(QString, text);
    QFETCH(bool, idKept);

    const RemoteMessage message = ParseRemoteMessage(text);
    QVERIFY(!message.ok());
    // Every refusal must come with a non-empty error text.
    QVERIFY(!message.error.isEmpty());
    QCOMPARE(message.id.isDouble(), idKept);
}

QTEST_GUILESS_MAIN(TestRemoteProtocol)
#include "tst_remoteprotocol.moc"
