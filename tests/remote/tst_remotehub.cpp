// SPDX-License-Identifier: GPL-3.0-or-later
// The remote hub on the fake line: a page's change goes to the wire as the
// editor's own control sends it, pages see every change of the set on the next
// watch tick, and whatever cannot be done now is answered and changes nothing.

#include "FakeLinkSession.h"
#include "editors/PeqEditor.h"
#include "model/ValueScales.h"
#include "remote/RemoteHub.h"
#include "remote/RemoteSnapshot.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace sorvane;
using namespace sorvane::test;

namespace
{
// A hub on the fake line with its timers stopped: the test serves the ticks.
struct HubOnLine {
    // bus is declared before hub so it is built first and hub's reference to *bus.session is valid
    // for hub's whole life; it is also destroyed after hub.
    FakeLinkSession bus;
    RemoteHub hub{*bus.session};
    // Each send is stored as the client id and the parsed JSON object; text that is not a JSON
    // object would be stored as an empty object.
    QList<std::pair<int, QJsonObject>> received;

    HubOnLine()
    {
        // Only FakeLinkSession::Group is marked as existing; the "group not open" row sends group
        // 2 and expects an error.
        bus.state.groups.slot(FakeLinkSession::Group).exists = FlagOn;
        // Connected before any client joins, so every reply to addClient and receive is recorded.
        QObject::connect(&hub, &RemoteHub::send, [this](int client, const QString& text) {
            received.append({client, QJsonDocument::fromJson(text.toUtf8()).object()});
        });
        // Changes are allowed by default here; refusedChangesNothing switches them off for its own
        // rows after construction.
        hub.setAllowChanges(true);
    }

    int join()
    {
        const int client = hub.addClient(QStringLiteral("192.0.2.1"));
        // The timers are stopped after each join, because the tests call watchTick and editorTick
        // themselves and real timer ticks would add packets at unpredictable points.
        hub.watchTimer().stop();
        for (int kind = 0; kind < RemoteHub::EditorKindCount; ++kind)
            hub.editorTimer(RemoteHub::EditorKind(kind)).stop();
        return client;
    }

    // The last message of the type the client got.
    QJsonObject last(int client, const char* type) const
    {
        // Searching from the end makes the latest message of that type win; the empty object on no
        // match lets tests check that nothing of a type was sent.
        for (auto it = received.rbegin(); it != received.rend(); ++it)
            if (it->first == client && it->second.value("type").toString() == QLatin1String(type))
                return it->second;
        return {};
    }

    void set(int client, int id, const char* param, const QString& value, int channel = 2,
             const char* extra = "")
    {
        // extra is pasted just before "value" and must end with a comma, so R"("band":3,)" yields
        // ..."param":"peqGain","band":3,"value":4.5}; the value is pasted raw, unquoted.
        hub.receive(client,
                    QStringLiteral(R"({"type":"set","id":%1,"group":1,"channel":%2,"param":"%3",%4"value":%5})")
                        .arg(id)
                        .arg(channel)
                        .arg(QLatin1String(param), QLatin1String(extra), value));
    }
};

// Packets become text of the form command:index:type:hex, each followed by a space, so two
// sessions' wire output can be compared with QCOMPARE, failures print readably, and the number of
// spaces is the number of packets.
QByteArray Wire(const QList<WirePacket>& packets)
{
    QByteArray all;
    for (const WirePacket& p : packets)
        all += QByteArray::number(p.command) + ':' + QByteArray::number(p.index) + ':' +
               QByteArray::number(p.type) + ':' + p.data.toHex() + ' ';
    return all;
}
} // namespace

class TestRemoteHub : public QObject
{
    Q_OBJECT
private slots:
    void peqGainGoesOutAsTheSliderSendsIt();
    void twoPagesOnOneControlEndOnTheLastValue();
    void changeInTheSetReachesWatchingPage();
    void refusedChangesNothing_data();
    void refusedChangesNothing();
    void secondRecallWhileTheFirstRunsIsRefused();
};

// The expected bytes come from a real PeqEditor moving band 3's gain to 4.5 on channel 2: what it
// sends at once, then what it sends on one tick; the hub must produce the same bytes, split the
// same way.
void TestRemoteHub::peqGainGoesOutAsTheSliderSendsIt()
{
    // The PEQ window's own editor, on a session of its own.
    FakeLinkSession window;
    PeqEditor editor(*window.session);
    editor.load(FakeLinkSession::Group, 2);
    editor.selectBand(3);
    editor.sliderMoved(PeqEditor::Gain, PeqGainPosition(4.5));
    QByteArray expected = Wire(window.sent());
    editor.tick();
    expected += Wire(window.sent());

    HubOnLine remote;
    // A PEQ window is open on another channel: its working copy stays.
    remote.bus.state.params.LoadPeqWorkingCopy(FakeLinkSession::Group, 1);
    remote.bus.state.params.peq.selectedBand = 2;
    const PeqWorkingCopy windowCopy = remote.bus.state.params.peq;
    QSignalSpy notices(&remote.bus.session->notice, &ParameterNotice::changed);
    const int client = remote.join();
    // Band 3 on channel 2 ends up in peq[1][2], so both the channel and the band are stored
    // zero-based.
    remote.set(client, 1, "peqGain", QStringLiteral("4.5"), 2, R"("band":3,)");
    QByteArray actual = Wire(remote.bus.sent());
    // The hub's PEQ tick stands for the editor's tick above and must send the same follow-up
    // packets.
    remote.hub.editorTick(RemoteHub::Peq);
    actual += Wire(remote.bus.sent());

    // This guards against both sides being empty and comparing equal trivially.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(actual, expected);
    QCOMPARE(remote.last(client, "ack").value("id").toInt(), 1);
    QCOMPARE(remote.bus.state.params.group(FakeLinkSession::Group).peq[1][2].gain, 4.5);
    QCOMPARE(remote.bus.state.params.peq.channel, windowCopy.channel);
    QCOMPARE(remote.bus.state.params.peq.selectedBand, windowCopy.selectedBand);
    QVERIFY(remote.bus.state.params.peq.bands == windowCopy.bands);
    QCOMPARE(notices.size(), 1);
    // The one change notice carries the group and the channel 2 that was set.
    QCOMPARE(notices[0], (QList<QVariant>{FakeLinkSession::Group, 2}));
}

void TestRemoteHub::twoPagesOnOneControlEndOnTheLastValue()
{
    // What the window's editor sends for the same two moves, ticks between.
    FakeLinkSession window;
    PeqEditor editor(*window.session);
    editor.load(FakeLinkSession::Group, 2);
    editor.selectBand(1);
    editor.sliderMoved(PeqEditor::Gain, PeqGainPosition(3.0));
    QByteArray expected = Wire(window.sent());
    editor.sliderMoved(PeqEditor::Gain, PeqGainPosition(-2.0));
    // Taking sent() before each tick and once more after gives the same split as the hub loop
    // below, so both byte arrays are gathered in the same order.
    for (int tick = 0; tick < 3; ++tick) {
        expected += Wire(window.sent());
        editor.tick();
    }
    expected += Wire(window.sent());

    HubOnLine remote;
    const int first = remote.join();
    const int second = remote.join();
    for (const int client : {first, second})
        remote.hub.receive(client, QStringLiteral(R"({"type":"watch","id":0,"group":1,"channel":2})"));
    remote.set(first, 1, "peqGain", QStringLiteral("3"), 2, R"("band":1,)");
    QByteArray actual = Wire(remote.bus.sent());
    // The second page's -2 arrives before any tick, as the editor's second slider move does, so
    // the pacer must end on -2 and not on the first page's 3.
    remote.set(second, 2, "peqGain", QStringLiteral("-2"), 2, R"("band":1,)");
    for (int tick = 0; tick < 3; ++tick) {
        actual += Wire(remote.bus.sent());
        remote.hub.editorTick(RemoteHub::Peq);
    }
    actual += Wire(remote.bus.sent());

    QVERIFY(expected.count(' ') >= 3); // at once, then the pacer's repeats
    QCOMPARE(actual, expected);
    for (const int client : {first, second}) {
        const QJsonObject channel = remote.last(client, "channel");
        // Band 1 is index 0 of the peq array, and both pages must end on -2.
        QCOMPARE(channel.value("peq").toArray()[0].toObject().value("gain").toDouble(), -2.0);
    }
}

void TestRemoteHub::changeInTheSetReachesWatchingPage()
{
    HubOnLine remote;
    const int client = remote.join();
    remote.hub.receive(client, QStringLiteral(R"({"type":"watch","id":4,"group":1,"channel":3})"));
    // A watch is answered at once with the watched channel, before any tick.
    QCOMPARE(remote.last(client, "channel").value("channel").toInt(), 3);
    remote.received.clear();

    // As the delay and level windows store them.
    auto& params = remote.bus.state.params.group(FakeLinkSession::Group);
    // Index 2 is channel 3; the page must get level -125 as -12.5 and delay 250 as 2.5, with a
    // curve of RemoteCurvePoints points.
    params.levels[2].level = -125;
    params.delay[2] = 250;
    remote.hub.watchTick();

    const QJsonObject channel = remote.last(client, "channel");
    QCOMPARE(channel.value("level").toDouble(), -12.5);
    QCOMPARE(channel.value("delay").toDouble(), 2.5);
    QCOMPARE(channel.value("curve").toObject().value("peq").toArray().size(), RemoteCurvePoints);
    // Nothing new: nothing sent again.
    remote.received.clear();
    // With nothing changed since the last tick, the second watchTick must send nothing at all.
    remote.hub.watchTick();
    QVERIFY(remote.received.isEmpty());
}

void TestRemoteHub::refusedChangesNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("allowChanges");
    QTest::addColumn<bool>("duringOperation");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("reason");

    const QString level = QStringLiteral(R"({"type":"set","id":9,"group":1,"channel":2,"param":"level","value":-3})");
    // A "refused" answer carries a reason text and an "error" answer a non-empty message; a set is
    // refused when changes are off or an operation runs, a recall is refused when looking only,
    // and group 2, a level of 7 or text that is not JSON give errors.
    QTest::newRow("changes not allowed") << level << false << false << "refused"
                                         << "Changes are not allowed";
    QTest::newRow("an operation runs") << level << true << true << "refused" << "Busy: test";
    QTest::newRow("recall while looking only")
        << QStringLiteral(R"({"type":"recall","id":9,"group":1,"slot":2})") << false << false
        << "refused" << "Changes are not allowed";
    QTest::newRow("group not open")
        << QStringLiteral(R"({"type":"set","id":9,"group":2,"channel":2,"param":"level","value":-3})")
        << true << false << "error" << "";
    QTest::newRow("out of range")
        << QStringLiteral(R"({"type":"set","id":9,"group":1,"channel":2,"param":"level","value":7})")
        << true << false << "error" << "";
    QTest::newRow("not JSON") << QStringLiteral("set level -3") << true << false << "error" << "";
}

void TestRemoteHub::refusedChangesNothing()
{
    QFETCH(QString, text);
    QFETCH(bool, allowChanges);
    QFETCH(bool, duringOperation);
    QFETCH(QString, answer);
    QFETCH(QString, reason);

    HubOnLine remote;
    remote.hub.setAllowChanges(allowChanges);
    const int client = remote.join();
    // A copy of the group taken before is compared after, so any write through the hub would fail
    // the last check.
    const GroupParams before = remote.bus.state.params.group(FakeLinkSession::Group);
    // Operate runs the callback while an operation is in progress, so receive sees the busy state.
    if (duringOperation)
        Operate(*remote.bus.session, [&](Operation&) { remote.hub.receive(client, text); });
    else
        remote.hub.receive(client, text);
    // Every editor kind is ticked, so a change held back for pacing would have reached the wire
    // before the checks.
    for (int kind = 0; kind < RemoteHub::EditorKindCount; ++kind)
        remote.hub.editorTick(RemoteHub::EditorKind(kind));

    const QJsonObject reply = remote.last(client, qPrintable(answer));
    QVERIFY(!reply.isEmpty());
    if (answer == QLatin1String("refused"))
        QCOMPARE(reply.value("reason").toString(), reason);
    else
        QVERIFY(!reply.value("message").toString().isEmpty());
    QVERIFY(remote.last(client, "ack").isEmpty());
    QVERIFY(remote.bus.sent().isEmpty());
    QVERIFY(remote.bus.state.params.group(FakeLinkSession::Group) == before);
}

void TestRemoteHub::secondRecallWhileTheFirstRunsIsRefused()
{
    HubOnLine remote;
    const int first = remote.join();
    const int second = remote.join();
    QStringList busyTitles;
    // busyChanged(true) fires when the first recall starts; the second page's recall is queued
    // from there so that it is delivered from the event loop while that recall still holds the
    // bus.
    QObject::connect(&remote.bus.session->bus(), &Bus::busyChanged, [&](bool busy) {
        if (!busy)
            return;
        busyTitles.append(remote.bus.session->bus().runningTitle());
        // The second page asks while the first recall runs.
        QMetaObject::invokeMethod(
            &remote.hub,
            [&] {
                remote.hub.receive(second,
                                   QStringLiteral(R"({"type":"recall","id":2,"group":1,"slot":3})"));
            },
            Qt::QueuedConnection);
    });
    remote.hub.receive(first, QStringLiteral(R"({"type":"recall","id":1,"group":1,"slot":4})"));

    // One title means the second recall never started an operation of its own.
    QCOMPARE(busyTitles, QStringList{QStringLiteral("Recall")});
    const QJsonObject refused = remote.last(second, "refused");
    QCOMPARE(refused.value("id").toInt(), 2);
    QCOMPARE(refused.value("reason").toString(), QStringLiteral("Busy: Recall"));
    // The first was answered too: no device holds slot 4 on the silent line.
    QCOMPARE(remote.last(first, "refused").value("id").toInt(), 1);
    // The bus must be free again once the first recall has been answered.
    QVERIFY(!remote.bus.session->bus().busy());
}

QTEST_GUILESS_MAIN(TestRemoteHub)
#include "tst_remotehub.moc"
