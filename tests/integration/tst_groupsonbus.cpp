// SPDX-License-Identifier: GPL-3.0-or-later
// Scans, going online and offline, connect attempts and device IDs against
// the simulated bus.

#include "BusSession.h"
#include "discovery/ConnectSequences.h"
#include "groups/GroupOperations.h"
#include "link/WaitPumping.h"

#include <QSet>

using namespace sorvane;
using namespace sorvane::test;

namespace
{
// Starts from the defaults and changes one level, one PEQ band, one crossover, one delay and one
// limiter, so a whole-struct comparison can tell settings read back from the device apart from
// settings left at their defaults.
GroupParams ShowParams()
{
    GroupParams p = DefaultGroupParams();
    p.levels[2].level = -55;
    p.peq[1][2] = {2520.0, -4.5, 7.0, 0};
    p.crossover[2] = {300, 90, 13, 12};
    p.delay[1] = 125;
    p.limiter[1] = {40, 20, 300, 200, 0x80 | 12};
    return p;
}

// Each call writes to the same file name, show.Pr2, in the given directory and returns that path
// for a --program argument, so a second call replaces the first file.
QString WriteProgramFile(const QTemporaryDir& dir, const GroupParams& params,
                         const QByteArray& name)
{
    ProgramImage image = PackProgramImage(params);
    SetProgramName(image, name);
    const QString path = dir.filePath("show.Pr2");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(ProgramImageBytes(image));
    return path;
}

// Keeps only which devices appear, so frame order and repeated retries do not affect the
// comparison; an empty list gives an empty set.
QSet<int> Devices(const QList<LoggedFrame>& frames)
{
    QSet<int> ids;
    for (const auto& frame : frames)
        ids.insert(frame.device);
    return ids;
}

// Both ends are included, so IdsFrom(1, 32) holds 32 ids; low above high gives an empty set.
QSet<int> IdsFrom(int low, int high)
{
    QSet<int> ids;
    for (int id = low; id <= high; ++id)
        ids.insert(id);
    return ids;
}

// Counts Connection frames logged at or after frame number `from` whose index matches; the
// comparison adds 1 for a match and 0 otherwise.
int ConnectionFrames(const BusSession& bus, int index, qsizetype from = 0)
{
    int count = 0;
    for (const auto& frame : bus.framesWith(Cmd::Connection, from))
        count += frame.index == index;
    return count;
}

// The blocks of program 0 read from a device from frame number `from` on.
QSet<int> WorkingSettingsBlocksRead(const BusSession& bus, int device, qsizetype from)
{
    QSet<int> blocks;
    for (const auto& frame : bus.framesWith(Cmd::ReadProgramBlock, from)) {
        // Only two-byte requests for program 0 count, and the second byte is the block number; a
        // block read twice is stored once in the set.
        if (frame.device == device && frame.data.size() == 2 && frame.data[0] == 0)
            blocks.insert(frame.data[1]);
    }
    return blocks;
}
} // namespace

// Each slot builds its own BusSession, so no bus state carries over from one test to the next.
class TestGroupsOnBus : public QObject
{
    Q_OBJECT
private slots:
    void scanFindsMembersAndLightsLamps();
    void group8ProbesItsRange();
    void lateAnswerStillFindsTheDevice_data();
    void lateAnswerStillFindsTheDevice();
    void goingOnlineAppliesTheWorkingSettings();
    void goingOnlineDespiteDroppedReplies();
    void offlineEndsTheConnectionThreeTimes();
    void singleDeviceThatNeverCompletesEndsOffline();
    void singleDeviceOnlineAndDisconnect();
    void newDeviceId();
};

// Device 40 is outside group 1's probed range of 1 to 32, so only 3 and 7 become members; the
// second run checks that a new scan rebuilds the member list and the lamps rather than adding to
// them.
void TestGroupsOnBus::scanFindsMembersAndLightsLamps()
{
    BusSession bus;
    QVERIFY(bus.start({"--ids", "3,7,40"}));
    bus.state.groups.current = 1;
    QList<int> lamps;
    GroupView view;
    view.lampOn = [&lamps](int position) { lamps.append(position); };
    GroupOperations ops(*bus.session, 1, view);
    for (int run = 1; run <= 2; ++run) {
        lamps.clear();
        QVERIFY(ops.Scan(ScanKind::SearchButton));
        QCOMPARE(bus.state.groups.slot(1).members, (std::vector<std::uint8_t>{3, 7}));
        QCOMPARE(lamps, (QList<int>{3, 7}));
        // A scan fills the member list but leaves the group's online flag at 0.
        QCOMPARE(bus.state.groups.slot(1).online, 0); // a scan leaves it
        QCOMPARE(bus.progress.last(), 0);
    }

    // Both runs probed the whole range.
    QTRY_COMPARE(bus.probeRuns().size(), 2);
    // Probes can still be logged after Scan returns, so the test waits until the second run's last
    // probe, to device 32, has arrived.
    QTRY_COMPARE(bus.probeRuns().last().last().device, 32);
    for (const auto& run : bus.probeRuns()) {
        QCOMPARE(Devices(run), IdsFrom(1, 32));
        for (const auto& frame : run) {
            QCOMPARE(frame.sub1, 1);
            QCOMPARE(frame.sub2, 32);
            QCOMPARE(frame.data, QByteArray(1, char(110)));
        }
    }
}

// Lamp positions count from the group's first id, here 225: device 230 is at position 230 - 225 +
// 1 = 6, and device 255 is at 31.
void TestGroupsOnBus::group8ProbesItsRange()
{
    BusSession bus;
    QVERIFY(bus.start({"--ids", "230,255"}));
    bus.state.groups.current = 8;
    QList<int> lamps;
    GroupView view;
    view.lampOn = [&lamps](int position) { lamps.append(position); };
    GroupOperations(*bus.session, 8, view).Scan(ScanKind::SearchButton);

    // Group 8's probed range is 225 to 255, which is 31 ids.
    QTRY_COMPARE(Devices(bus.framesWith(Cmd::Presence)), IdsFrom(225, 255));
    QCOMPARE(lamps, (QList<int>{6, 31}));
    QCOMPARE(bus.state.groups.slot(8).members, (std::vector<std::uint8_t>{230, 255}));
}

void TestGroupsOnBus::lateAnswerStillFindsTheDevice_data()
{
    // Devices so slow that each answer comes in the pause before the probe is
    // sent again: the answer counts for the probe whenever it comes.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("latencyMs");
    QTest::newRow("Search button") << int(ScanKind::SearchButton) << 17;
    QTest::newRow("going online") << int(ScanKind::GoingOnline) << 36;
}

void TestGroupsOnBus::lateAnswerStillFindsTheDevice()
{
    QFETCH(int, kind);
    QFETCH(int, latencyMs);
    BusSession bus;
    QVERIFY(bus.start({"--ids", "3", "--latency", QString::number(latencyMs)}));
    bus.state.groups.current = 1;
    // An empty GroupView has no lamp callback; Scan still has to report success when the only
    // answer arrives late.
    QVERIFY(GroupOperations(*bus.session, 1, {}).Scan(ScanKind(kind)));
    QCOMPARE(bus.state.groups.slot(1).members, (std::vector<std::uint8_t>{3}));
}

void TestGroupsOnBus::goingOnlineAppliesTheWorkingSettings()
{
    BusSession bus;
    // Device 3 holds this file as program 0 and also reports current program 4 and an array gain,
    // so going online has three kinds of data to read back.
    const QString file = WriteProgramFile(bus.dir, ShowParams(), "Show A");
    QVERIFY(bus.start({"--ids", "3,7", "--program", "3:0:" + file, "--current-program", "3:4",
                       "--array-gain", "3:12.5"}));
    bus.state.groups.current = 1;
    GroupOperations ops(*bus.session, 1, {});
    const auto& slot = bus.state.groups.slot(1);

    // Online, Offline, Online: the second run must scan, connect and read the
    // settings again, not live on what the first one left behind.
    for (int run = 1; run <= 2; ++run) {
        qsizetype from = 0;
        // Before the second run, everything the first run read is reset, so the checks after
        // GoOnline pass only if the values are read from the device again.
        if (run == 2) {
            ops.GoOffline();
            QCOMPARE(slot.windowOnline, 0);
            // GoOffline ends the connection with three frames; the test waits for all three before
            // it records where run 2's frames begin.
            QTRY_COMPARE(ConnectionFrames(bus, ConnectionIndex::End), 3);
            from = bus.framesAfterLast(Cmd::Connection, ConnectionIndex::End);
            bus.state.params.ResetGroupParams(1);
            bus.state.currentProgram = 0;
            bus.programName.clear();
            bus.arrayGain.clear();
        }
        ops.GoOnline();

        QCOMPARE(slot.windowOnline, FlagOn);
        QCOMPARE(slot.online, FlagOn);
        QCOMPARE(slot.members, (std::vector<std::uint8_t>{3, 7}));
        // Only the group going online receives the read settings; group 2 must stay at its
        // defaults.
        QVERIFY(bus.state.params.group(1) == ShowParams());
        QVERIFY(bus.state.params.group(2) == DefaultGroupParams());
        // The program name comes back padded with spaces to ten characters.
        QCOMPARE(bus.programName, QString("Show A    "));
        QCOMPARE(bus.state.currentProgram, 4);
        QCOMPARE(bus.arrayGain, (QList<std::pair<int, int>>{{1, 575}}));

        // This run's block reads and connects went to the first member, with
        // the range; the run ends with three connects of its own.
        QTRY_COMPARE(WorkingSettingsBlocksRead(bus, 3, from), IdsFrom(1, ProgramBlockCount));
        for (const auto& frame : bus.framesWith(Cmd::ReadProgramBlock, from))
            QCOMPARE(frame.device, 3);
        // Each Connection frame in this run, including the three at its end, must go to member 3
        // with group 1's range of 1 to 32.
        QTRY_VERIFY(bus.framesWith(Cmd::Connection, from).size() >= 5);
        for (const auto& frame : bus.framesWith(Cmd::Connection, from)) {
            QCOMPARE(frame.device, 3);
            QCOMPARE(frame.index, 100);
            QCOMPARE(frame.sub1, 1);
            QCOMPARE(frame.sub2, 32);
        }
    }
}

void TestGroupsOnBus::goingOnlineDespiteDroppedReplies()
{
    BusSession bus;
    const QString file = WriteProgramFile(bus.dir, ShowParams(), "Dropped");
    // Replies are dropped at random at a rate of 0.3, and the fixed seed makes the same replies
    // drop on every run; on failure, the log lines for device 4 are printed.
    QVERIFY(bus.start({"--ids", "4", "--program", "4:0:" + file, "--drop", "0.3", "--seed", "3"}));
    bus.state.groups.current = 1;
    GroupOperations(*bus.session, 1, {}).GoOnline();
    QVERIFY2(bus.state.groups.slot(1).windowOnline == FlagOn,
             qPrintable(bus.log->lines().filter("dev=4 ").join("\n")));
    QVERIFY(bus.state.params.group(1) == ShowParams());
    // Once GoOnline has returned, no frames may be left in flight on the link.
    QTRY_COMPARE(bus.state.link.framesPending.load(), 0);
}

void TestGroupsOnBus::offlineEndsTheConnectionThreeTimes()
{
    BusSession bus;
    // The slot is marked online by hand, without a scan, so GoOffline alone decides what gets
    // sent.
    QVERIFY(bus.start({"--ids", "70"}));
    bus.state.groups.current = 3;
    auto& slot = bus.state.groups.slot(3);
    slot.members = {70};
    slot.online = FlagOn;
    slot.windowOnline = FlagOn;
    GroupOperations ops(*bus.session, 3, {});
    ops.GoOffline();
    QVERIFY(bus.log->waitForFrames(3));
    QCOMPARE(slot.online, 0);
    QCOMPARE(slot.windowOnline, 0);
    const auto frames = bus.framesWith(Cmd::Connection);
    QCOMPARE(frames.size(), 3);
    for (const auto& frame : frames) {
        QCOMPARE(frame.index, 0);
        QCOMPARE(frame.device, 70);
        // Group 3's range is 65 to 96, and each of the three frames carries it.
        QCOMPARE(frame.sub1, 65);
        QCOMPARE(frame.sub2, 96);
    }

    // Offline again: the group is offline now, so nothing is sent.
    ops.GoOffline();
    QCOMPARE(slot.online, 0);
    QCOMPARE(slot.windowOnline, 0);
    // The whole log stays at three frames, so the second GoOffline sent nothing.
    QCOMPARE(bus.log->frames().size(), 3);
}

void TestGroupsOnBus::singleDeviceThatNeverCompletesEndsOffline()
{
    BusSession bus;
    QVERIFY(bus.start({"--ids", "3"}));
    bus.state.groups.current = 10;
    // Device 3 is on the bus, but the box asks for 9, so no connect can ever complete.
    bus.state.groups.slot(10).deviceIdBox = 9; // nobody answers to 9
    GroupOperations(*bus.session, 10, {}).GoOnlineSingle();

    QCOMPARE(bus.state.groups.slot(10).windowOnline, 0);
    QVERIFY(!bus.state.mode.connected());
    QCOMPARE(bus.onlineLed.last(), 0);
    // Ten connects plus two disconnects gives the twelve frames this wait requires.
    QVERIFY2(bus.log->waitForFrames(12), qPrintable(bus.log->lines().join("\n")));
    const auto frames = bus.framesWith(Cmd::Connection);
    int connects = 0;
    int disconnects = 0;
    for (const auto& frame : frames) {
        QCOMPARE(frame.device, 9);
        connects += frame.index == 100;
        disconnects += frame.index == 80;
    }
    QCOMPARE(connects, 10);
    QCOMPARE(disconnects, 2);
}

void TestGroupsOnBus::singleDeviceOnlineAndDisconnect()
{
    BusSession bus;
    QVERIFY(bus.start({"--ids", "12", "--current-program", "12:2"}));
    bus.state.groups.current = 10;
    bus.state.groups.slot(10).deviceIdBox = 12;
    GroupOperations ops(*bus.session, 10, {});
    for (int run = 1; run <= 2; ++run) {
        // Only frames after the last disconnect count, so run 2 cannot pass on block reads left
        // over from run 1.
        const qsizetype from = bus.framesAfterLast(Cmd::Connection, ConnectionIndex::Disconnect);
        // Clearing the current program means the value 2 checked below must be read from device 12
        // again.
        bus.state.currentProgram = 0;
        ops.GoOnlineSingle();
        QCOMPARE(bus.state.groups.slot(10).windowOnline, FlagOn);
        QVERIFY(bus.state.mode.transmitEnabled());
        QCOMPARE(bus.onlineLed.last(), 100);
        QCOMPARE(bus.state.currentProgram, 2);
        QTRY_COMPARE(WorkingSettingsBlocksRead(bus, 12, from), IdsFrom(1, ProgramBlockCount));

        ops.GoOfflineSingle();
        QCOMPARE(bus.state.groups.slot(10).windowOnline, 0);
        QVERIFY(!bus.state.mode.connected());
        // The status text pads the device id to five characters, followed by ": Disconnect".
        QCOMPARE(bus.state.statusText, QString("   12: Disconnect"));
        // The count starts at frame 0, so it grows by three disconnect frames with each run.
        QTRY_COMPARE(ConnectionFrames(bus, ConnectionIndex::Disconnect), 3 * run);
    }
}

void TestGroupsOnBus::newDeviceId()
{
    BusSession bus;
    QVERIFY(bus.start({"--ids", "5"}));
    bus.state.groups.current = 10;
    // SetupDeviceId works from the id in the box, even when the group has not gone online.
    bus.state.groups.slot(10).deviceIdBox = 5; // the group need not be online
    const auto setupId = [&bus](int newId) {
        bool confirmed = false;
        // Operate runs the lambda with an Operation on the session, and the result is passed out
        // through the captured flag.
        Operate(*bus.session, [&](Operation& operation) {
            confirmed = ConnectSequences(operation).SetupDeviceId(10, newId);
        });
        return confirmed;
    };
    // A repeated new ID to the old ID is confirmed again from the new one.
    for (int run = 1; run <= 2; ++run) {
        QVERIFY2(setupId(9), qPrintable(bus.log->lines().join("\n")));
        // Each confirmed setup logs two SetDeviceId frames, so the total grows by two with each
        // run.
        QTRY_COMPARE(bus.framesWith(Cmd::SetDeviceId).size(), 2 * run);
        QVERIFY(!bus.state.mode.connected());
    }
    for (const auto& frame : bus.framesWith(Cmd::SetDeviceId)) {
        QCOMPARE(frame.device, 5);
        QCOMPARE(frame.index, 1);
        QCOMPARE(frame.data, QByteArray(1, char(9)));
    }
    // Asking for an ID that nobody takes up is not confirmed.
    bus.state.groups.slot(10).deviceIdBox = 77;
    // No device answers to 77, so the change to 78 cannot be confirmed and setupId returns false.
    QVERIFY(!setupId(78));
}

// The tests create no widgets, so a GUI-less test main is enough; the moc include supplies the
// meta-object code for the class declared in this file.
QTEST_GUILESS_MAIN(TestGroupsOnBus)
#include "tst_groupsonbus.moc"
