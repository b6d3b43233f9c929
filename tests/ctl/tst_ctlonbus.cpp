// SPDX-License-Identifier: GPL-3.0-or-later
// sorvane-ctl on the simulated bus: scans of a range, and one slot read into
// a file or written from one.

#include "CtlOnBus.h"

#include <QJsonArray>
#include <QSet>
#include <QTest>

using namespace sorvane;
using namespace sorvane::ctltest;

// Every test starts its own SimulatedRig, so no bus state carries over between tests. The tests
// judge what one run of the tool sent by reading the rig's frames through framesWith, counting
// before and after that run.
class TestCtlOnBus : public QObject
{
    Q_OBJECT
private slots:
    void scanListsTheDevicesInTheRange_data();
    void scanListsTheDevicesInTheRange();
    void scanBarCountsTheIds_data();
    void scanBarCountsTheIds();
    void readGivesTheSlotByteForByte_data();
    void readGivesTheSlotByteForByte();
    void writeStoresThenRecalls();
};

// Each row gives the --range text together with its numeric bounds. The test can then check both
// the listing and exactly which IDs were asked.
void TestCtlOnBus::scanListsTheDevicesInTheRange_data()
{
    QTest::addColumn<QString>("range");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    // The expected listing has one line per answering device: the ID, a tab and "program N". A tab
    // and the quoted name follow only when the device reports one.
    QTest::addColumn<QString>("listing"); // the plain output
    // Device 3 runs program 4, an empty slot; device 7 the working settings it
    // started with; device 12 its stored program 16.
    QTest::newRow("two of three")
        << "1-10" << 1 << 10 << "3\tprogram 4\n7\tprogram 0\t\"  Preset  \"\n";
    // Devices 7 and 12 sit on the two ends of 7-12, so both bounds must count as inside; device 3
    // lies outside and must not show.
    QTest::newRow("edges of the range")
        << "7-12" << 7 << 12 << "7\tprogram 0\t\"  Preset  \"\n12\tprogram 16\t\"Encore    \"\n";
    // No device answers in 20-40, so the listing is empty. The run must still exit 0, and all 21
    // IDs must still be asked.
    QTest::newRow("nobody there") << "20-40" << 20 << 40 << "";
}

void TestCtlOnBus::scanListsTheDevicesInTheRange()
{
    QFETCH(QString, range);
    QFETCH(int, low);
    QFETCH(int, high);
    QFETCH(QString, listing);
    SimulatedRig rig;
    // Device 7 is given no program, so it keeps the defaults that show as program 0 named "
    // Preset  ". Device 12 runs slot 16, whose stored name is "Encore".
    QVERIFY(rig.start({"--ids", "3,7,12", "--current-program", "3:4", "--current-program", "12:16",
                       "--preset", "12:16:Encore"}));

    // The first run answers in JSON, the second in lines; both list the same.
    for (int run = 1; run <= 2; ++run) {
        // Presence frames are counted before the run, so the probe check below sees only this
        // run's frames. On run 2, the frames left by run 1 are skipped.
        const qsizetype before = rig.framesWith(Cmd::Presence).size();
        QStringList arguments{"scan", "--port", rig.link, "--range", range};
        if (run == 1)
            arguments << "--json";
        const CtlRun result = RunCtl(arguments);
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        if (run == 1) {
            QString fromJson;
            // The plain listing is rebuilt from the JSON "done" array, so both output forms are
            // held to one expected string. A missing programName key reads as Undefined and fails
            // the check; a device without a name must carry null instead.
            for (const auto& value : result.json().value("done").toArray()) {
                const QJsonObject device = value.toObject();
                fromJson += QStringLiteral("%1\tprogram %2")
                                .arg(device.value("device").toInt())
                                .arg(device.value("currentProgram").toInt());
                const QJsonValue name = device.value("programName");
                QVERIFY(name.isString() || name.isNull());
                if (name.isString())
                    fromJson += QStringLiteral("\t\"%1\"").arg(name.toString());
                fromJson += '\n';
            }
            QCOMPARE(fromJson, listing);
            QVERIFY(result.json().value("ok").toBool());
        } else {
            QCOMPARE(QString::fromUtf8(result.out), listing);
        }

        // Every ID of the range is asked, none outside it.
        QSet<int> asked;
        // The IDs that must be asked, both ends included: for "7-12" this is {7, 8, 9, 10, 11,
        // 12}.
        for (int id = low; id <= high; ++id)
            asked.insert(id);
        // The lambda collects the device of every Presence frame from index `before` on. A set is
        // used, so an ID asked more than once counts once.
        const auto probed = [&rig, before] {
            QSet<int> ids;
            const auto frames = rig.framesWith(Cmd::Presence);
            for (qsizetype i = before; i < frames.size(); ++i)
                ids.insert(frames[i].device);
            return ids;
        };
        // QTRY_COMPARE polls until the sets match or its timeout ends. The check therefore does
        // not rest on when the rig has recorded the last frame.
        QTRY_COMPARE(probed(), asked);
    }
}

// The count is the number of IDs in the range, not the number of devices that answer. For "1-10",
// only 3 and 7 exist, yet the bar must count to 10.
void TestCtlOnBus::scanBarCountsTheIds_data()
{
    QTest::addColumn<QString>("range");
    QTest::addColumn<int>("count");
    QTest::newRow("ten IDs, two answer") << "1-10" << 10;
    QTest::newRow("one ID") << "7-7" << 1;
}

void TestCtlOnBus::scanBarCountsTheIds()
{
    QFETCH(QString, range);
    QFETCH(int, count);
    SimulatedRig rig;
    QVERIFY(rig.start({"--ids", "3,7"}));
    // The tool runs in process with the Bar style forced, so stderr holds bar frames even though
    // it is not a terminal.
    const CtlRun result = RunCtlInProcess({"scan", "--port", rig.link, "--range", range},
                                          ctl::ProgressStyle::Bar);
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    // The IDs asked so far out of those to ask, one by one up to all of them.
    QStringList counts;
    // Runs of equal counts collapse into one entry, since a bar may be redrawn several times for
    // the same ID. For "7-7", the result must be exactly "0/1", "1/1": no gaps, no repeats and no
    // step back.
    for (const BarFrame& frame : BarFrames(result.err)) {
        if (counts.isEmpty() || counts.last() != frame.count)
            counts.append(frame.count);
    }
    QStringList expected;
    for (int asked = 0; asked <= count; ++asked)
        expected.append(QStringLiteral("%1/%2").arg(asked).arg(count));
    QCOMPARE(counts, expected);
    // The last frame must be completely filled.
    QCOMPARE(BarFrames(result.err).last().filled, BarFrames(result.err).last().width);
}

// Slots 0, 3 and 16 hold programs on device 5, while slot 9 is never filled. Slot 16 is the top of
// the accepted slot range.
void TestCtlOnBus::readGivesTheSlotByteForByte_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<bool>("inUse");
    QTest::newRow("stored program") << 3 << true;
    QTest::newRow("working settings") << 0 << true;
    QTest::newRow("last slot") << 16 << true;
    QTest::newRow("empty slot") << 9 << false;
}

void TestCtlOnBus::readGivesTheSlotByteForByte()
{
    QFETCH(int, slot);
    QFETCH(bool, inUse);
    SimulatedRig rig;
    // `held` both seeds device 5 and serves as the expected bytes. Looking up held[slot] for the
    // empty slot 9 is never reached.
    QMap<int, ProgramImage> held{{0, DistinctImage("Live", 1)},
                                 {3, DistinctImage("Verse", 2)},
                                 {16, DistinctImage("Encore", 3)}};
    QStringList arguments{"--ids", "5,6"};
    // Each rig.program call adds the arguments that preload one slot; its first argument is the
    // device.
    for (auto it = held.cbegin(); it != held.cend(); ++it)
        arguments += rig.program(5, it.key(), it.value());
    // The neighbour holds other programs in the same slots.
    for (auto it = held.cbegin(); it != held.cend(); ++it)
        arguments += rig.program(6, it.key(), DistinctImage("Other", 10 + it.key()));
    QVERIFY(rig.start(arguments));

    // Each run writes to its own file, so the second run also catches anything left behind by the
    // first. In a used slot, the count of out-* files grows by one per run.
    for (int run = 1; run <= 2; ++run) {
        const QString out = rig.file(QStringLiteral("out-%1.Pr2").arg(run));
        const CtlRun result = RunCtlInProcess(
            {"read", "--port", rig.link, "--id", "5", "--slot", QString::number(slot), out});
        if (inUse) {
            QVERIFY2(result.exitCode == 0, qPrintable(result.err));
            // The file must equal the serialized image exactly, which means device 6's programs in
            // the same slots must not leak in.
            QCOMPARE(FileBytes(out), ProgramImageBytes(held[slot]));
        } else {
            // An empty slot is a failure with exit code 1: no output file, and an error that names
            // the device and the slot.
            QCOMPARE(result.exitCode, 1);
            QVERIFY(!QFile::exists(out));
            QVERIFY(result.err.contains(QStringLiteral("device 5 slot %1").arg(slot)));
        }
        // Nothing but the file named: no temporary left beside it.
        const QStringList outputs = QDir(rig.dir.path()).entryList({"out-*"}, QDir::Files);
        // For a used slot on run 2, only out-1 and out-2 may exist (2 files); for the empty slot
        // there must be none.
        QCOMPARE(outputs.size(), inUse ? run : 0);
    }
}

void TestCtlOnBus::writeStoresThenRecalls()
{
    SimulatedRig rig;
    QVERIFY(rig.start({"--ids", "5,6"}));
    // Device 5 starts with nothing stored, so slot 6 holds only what these runs write.
    constexpr int Slot = 6;

    // The second run overwrites the first with the file's own name.
    for (int run = 1; run <= 2; ++run) {
        const ProgramImage source = DistinctImage(run == 1 ? "From file" : "Second", run);
        const QString path = rig.file(QStringLiteral("source-%1.Pr2").arg(run));
        QVERIFY(WriteImage(path, source));
        QStringList arguments{
            "write", "--port", rig.link, "--id", "5", "--slot", QString::number(Slot), path};
        // Only run 1 passes --name, which replaces the file's own name. Run 2 keeps the name
        // "Second" that comes from its image.
        if (run == 1)
            arguments << "--name"
                      << "Stage L";
        const qsizetype recallsBefore = rig.framesWith(Cmd::RecallProgram).size();
        const CtlRun result = RunCtlInProcess(arguments);
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));

        ProgramImage expected = source;
        // The stored name is padded with spaces to ten characters. Writing also sets the in-use
        // byte, which the source image may lack.
        SetProgramName(expected, run == 1 ? "Stage L   " : "Second    ");
        expected[ImageLayout::InUse] = ProgramInUse;
        // The slot is compared as assembled from the writes the rig received. The wait polls,
        // because the rig may still be recording.
        QTRY_VERIFY(rig.slotFromWrites(5, Slot) == expected);

        // The recall follows the store, to that device and slot only.
        QTRY_VERIFY(rig.framesWith(Cmd::RecallProgram).size() > recallsBefore);
        const auto recalls = rig.framesWith(Cmd::RecallProgram).mid(recallsBefore);
        for (const auto& recall : recalls) {
            QCOMPARE(recall.device, 5);
            QCOMPARE(recall.data, QByteArray(1, char(Slot)));
        }
        const auto writes = rig.framesWith(Cmd::WriteProgramBlock);
        // The store must be complete before the recall: the last write frame precedes the first
        // new recall. Every write of the test goes to device 5.
        QVERIFY(writes.last().time < recalls.first().time);
        for (const auto& write : writes)
            QCOMPARE(write.device, 5);

        // Read back through the tool: the slot, and the working settings it loaded.
        for (const int slot : {Slot, 0}) {
            const QString back = rig.file(QStringLiteral("back-%1-%2.Pr2").arg(run).arg(slot));
            const CtlRun read = RunCtlInProcess(
                {"read", "--port", rig.link, "--id", "5", "--slot", QString::number(slot), back});
            QVERIFY2(read.exitCode == 0, qPrintable(read.err));
            QCOMPARE(FileBytes(back), ProgramImageBytes(expected));
        }
    }
}

QTEST_GUILESS_MAIN(TestCtlOnBus)
#include "tst_ctlonbus.moc"
