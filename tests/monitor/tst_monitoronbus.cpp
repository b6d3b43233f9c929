// SPDX-License-Identifier: GPL-3.0-or-later
// The bus monitor against the simulated bus: going online, twice in a row,
// shows exactly the frames the simulator saw and the replies it sent, in line
// order and under the program's names.

#include "BusSession.h"
#include "groups/GroupOperations.h"
#include "monitor/BusMonitorModel.h"

#include <QRegularExpression>

using namespace sorvane;
using namespace sorvane::test;

namespace
{
// The raw bytes of every reply the simulator put on the line, in order.
QList<QByteArray> RepliesSent(const BusLogReader& log)
{
    static const QRegularExpression pattern(QStringLiteral("^REPLY .* fate=sent raw=(.*)$"));
    QList<QByteArray> replies;
    for (const QString& line : log.lines()) {
        const auto m = pattern.match(line);
        if (m.hasMatch())
            replies << QByteArray::fromHex(m.captured(1).toLatin1());
    }
    return replies;
}

struct Shown {
    QList<int> sentRows;     // row numbers
    QList<int> receivedRows; // row numbers
};

Shown Split(const BusMonitorModel& model)
{
    Shown shown;
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.frameAt(row).direction == TapDirection::Sent)
            shown.sentRows << row;
        else
            shown.receivedRows << row;
    }
    return shown;
}

// The first row after `after` showing a reply from this device in this slot
// (any slot for -1).
int ReplyRow(const BusMonitorModel& model, int after, int device, int slot)
{
    for (int row = after + 1; row < model.rowCount(); ++row) {
        const MonitorFrame& f = model.frameAt(row);
        if (f.kind == MonitorKind::Reply && f.device == device && (slot < 0 || f.slot == slot))
            return row;
    }
    return -1;
}
} // namespace

class TestMonitorOnBus : public QObject
{
    Q_OBJECT
private slots:
    void goingOnlineShowsEveryFrameInOrder();
};

void TestMonitorOnBus::goingOnlineShowsEveryFrameInOrder()
{
    BusSession bus;
    QVERIFY(bus.start({"--ids", "3,7", "--current-program", "3:4", "--log-replies"}));
    bus.state.groups.current = 1;
    BusMonitorModel monitor(bus.state.link.tap);
    monitor.setCapturing(true);
    GroupOperations ops(*bus.session, 1, {});

    // Online, Offline, Online: the monitor keeps every row; each run is
    // checked from where the one before ended.
    const auto frames = [&](qsizetype from) { return bus.log->frames().mid(from); };
    const auto replies = [&](qsizetype from) { return RepliesSent(*bus.log).mid(from); };
    qsizetype fromFrame = 0;
    qsizetype fromReply = 0;
    for (int run = 1; run <= 2; ++run) {
        if (run == 2) {
            ops.GoOffline();
            QTRY_COMPARE(bus.state.link.framesPending.load(), 0);
            QTRY_COMPARE_WITH_TIMEOUT(Split(monitor).sentRows.size(), frames(0).size(), 10000);
            QTRY_COMPARE_WITH_TIMEOUT(Split(monitor).receivedRows.size(), replies(0).size(), 10000);
            fromFrame = frames(0).size();
            fromReply = replies(0).size();
        }

        ops.GoOnline();
        QCOMPARE(bus.state.groups.slot(1).windowOnline, FlagOn);
        QTRY_COMPARE(bus.state.link.framesPending.load(), 0);

        // Every frame the simulator received and every reply it sent is shown,
        // byte for byte, in the same order.
        QTRY_COMPARE_WITH_TIMEOUT(Split(monitor).sentRows.size(), frames(0).size(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(Split(monitor).receivedRows.size(), replies(0).size(), 10000);
        Shown shown = Split(monitor);
        shown.sentRows = shown.sentRows.mid(fromFrame);
        shown.receivedRows = shown.receivedRows.mid(fromReply);
        const auto runFrames = frames(fromFrame);
        const auto runReplies = replies(fromReply);
        QVERIFY(!runFrames.isEmpty());
        for (int i = 0; i < runFrames.size(); ++i) {
            const MonitorFrame& row = monitor.frameAt(shown.sentRows[i]);
            QCOMPARE(row.raw, runFrames[i].raw);
            QCOMPARE(row.verdict, Verdict::ChecksumGood);
        }
        for (int i = 0; i < runReplies.size(); ++i) {
            const MonitorFrame& row = monitor.frameAt(shown.receivedRows[i]);
            QCOMPARE(row.raw, runReplies[i]);
            QCOMPARE(row.kind, MonitorKind::Reply);
            QCOMPARE(row.verdict, Verdict::NoChecksum);
        }

        // Under the program's names: the scan's presence queries to 1..32,
        // answered by 3 and 7; the connect; the 18 blocks of the working
        // settings read from 3, each answered in its slot; and three connects
        // at the end.
        QStringList names;
        for (int row : shown.sentRows) {
            const QString name = monitor.cellText(row, BusMonitorModel::CommandColumn);
            if (names.isEmpty() || names.last() != name)
                names << name;
        }
        QCOMPARE(names.first(), QString("Presence query"));
        QCOMPARE(names.mid(names.indexOf("Connect")),
                 (QStringList{"Connect", "Read program block", "Connect"}));
        QVERIFY(names.indexOf("Connect") > 0);

        for (int device : {3, 7}) {
            int query = -1;
            for (int row : shown.sentRows) {
                const MonitorFrame& f = monitor.frameAt(row);
                if (f.command == Cmd::Presence && f.device == device) {
                    query = row;
                    break;
                }
            }
            QVERIFY(query >= 0);
            QVERIFY2(ReplyRow(monitor, query, device, -1) > query,
                     qPrintable(QString("no answer to the presence query to %1").arg(device)));
        }
        for (int block = 1; block <= ProgramBlockCount; ++block) {
            int request = -1;
            for (int row : shown.sentRows) {
                const MonitorFrame& f = monitor.frameAt(row);
                if (f.command == Cmd::ReadProgramBlock &&
                    f.data() == QByteArray(1, char(0)) + char(block))
                    request = row;
            }
            QVERIFY(request >= 0);
            QCOMPARE(monitor.cellText(request, BusMonitorModel::CommandColumn),
                     QString("Read program block"));
            QCOMPARE(monitor.cellText(request, BusMonitorModel::DeviceColumn), QString("3"));
            QVERIFY2(ReplyRow(monitor, request, 3, block) > request,
                     qPrintable(QString("block %1 has no reply after its request").arg(block)));
        }
    }
}

QTEST_GUILESS_MAIN(TestMonitorOnBus)
#include "tst_monitoronbus.moc"
