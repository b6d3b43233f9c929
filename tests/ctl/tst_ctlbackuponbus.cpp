// SPDX-License-Identifier: GPL-3.0-or-later
// Backups of a rig on the simulated bus and their restore into fresh
// devices, on a clean and on a lossy bus, and Ctrl-C in the middle.

#include "CtlOnBus.h"
#include "CtlOptions.h"
#include "Manifest.h"

#include <QJsonArray>
#include <QTest>
#include <csignal>

using namespace sorvane;
using namespace sorvane::ctl;
using namespace sorvane::ctltest;

namespace
{
// One program the simulated rig starts with: the device ID, the slot it is loaded into, its image,
// and the path relative to the backup folder where a backup is expected to save it.
struct HeldProgram {
    int device;
    int slot;
    ProgramImage image;
    QString file; // where a backup keeps it
};

// Device 4 runs its current program 2 unchanged; device 9 runs program 16
// edited since, so its working settings differ from every slot.
QList<HeldProgram> Rig()
{
    // Rebuilt on every call, but DistinctImage depends only on its name and seed, so every call
    // yields equal images. The slot-0 entry of device 4 uses the same image as its slot 2 (seed
    // 2), matching "--current-program 4:2". Device 9's slot-0 image (seed 4) equals none of its
    // slots.
    return {
        {4, 0, DistinctImage("Verse", 2), "4/0-Verse.Pr2"},
        {4, 2, DistinctImage("Verse", 2), "4/2-Verse.Pr2"},
        {4, 5, DistinctImage("Chorus", 3), "4/5-Chorus.Pr2"},
        {9, 0, DistinctImage("Edited", 4), "9/0-Edited.Pr2"},
        {9, 1, DistinctImage("Intro", 5), "9/1-Intro.Pr2"},
        {9, 16, DistinctImage("Encore", 6), "9/16-Encore.Pr2"},
    };
}

// Writes each held image into the rig's temporary folder and adds "--program ID:SLOT:FILE" for it.
// rig.file depends only on the folder, so this can run before start() and its result can be passed
// to it.
QStringList RigArguments(const SimulatedRig& rig)
{
    // The two current programs are the ones the comment on Rig describes: 4 runs 2, 9 runs 16.
    QStringList arguments{"--ids", "4,9", "--current-program", "4:2", "--current-program", "9:16"};
    for (const auto& held : Rig())
        arguments += rig.program(held.device, held.slot, held.image);
    return arguments;
}

// The manifest without its times, for comparing two backups.
QJsonObject Timeless(const QString& folder)
{
    // A missing or unparsable manifest becomes an empty object, so the comparison then fails
    // instead of crashing.
    QJsonObject manifest = QJsonDocument::fromJson(FileBytes(folder + "/manifest.json")).object();
    QJsonArray files;
    for (const auto& value : manifest.value("files").toArray()) {
        QJsonObject entry = value.toObject();
        // Every entry carries its time; only its value may differ.
        entry.insert("time", !entry.value("time").toString().isEmpty());
        files.append(entry);
    }
    manifest.insert("files", files);
    return manifest;
}

// Every file in the folder is the manifest or a complete file it lists with
// the right checksum; what it lists is what the rig holds there. The files
// listed, relative to the folder.
QStringList CheckListedFilesOnly(const QString& folder)
{
    // The QVERIFY and QCOMPARE calls sit in lambdas that are run at once. Those macros return from
    // the function they are in, and this function returns a list. A failure therefore marks the
    // test failed but still returns, so callers must check QTest::currentTestFailed().
    QStringList listed;
    const QJsonObject manifest =
        QJsonDocument::fromJson(FileBytes(folder + "/manifest.json")).object();
    [&] { QVERIFY(!manifest.isEmpty()); }();
    const QList<HeldProgram> rig = Rig();
    for (const auto& value : manifest.value("files").toArray()) {
        const QJsonObject entry = value.toObject();
        const QString file = entry.value("file").toString();
        const QByteArray bytes = FileBytes(folder + "/" + file);
        [&] {
            // The size is checked first, so a truncated file fails here. Its checksum is then
            // compared with the manifest's sha256.
            QCOMPARE(bytes.size(), ProgramImageSize);
            QCOMPARE(Sha256Hex(ProgramImageFromBytes(bytes)), entry.value("sha256").toString());
            for (const auto& held : rig) {
                // Only a file whose path matches a rig entry is compared byte for byte. Any other
                // listed file only has to pass the size and checksum checks.
                if (held.file == file)
                    QCOMPARE(bytes, ProgramImageBytes(held.image));
            }
        }();
        listed.append(file);
    }
    listed.sort();
    // The folder must hold exactly the listed files plus manifest.json. FilesUnder also finds
    // hidden files and files in subfolders, so a leftover partial or temporary file fails the
    // check.
    [&] { QCOMPARE(FilesUnder(folder), QStringList(listed) << "manifest.json"); }();
    return listed;
}

// The sorted listing of a complete backup of devices 4 and 9, in the same order as
// CheckListedFilesOnly returns.
QStringList RigFiles()
{
    QStringList files;
    for (const auto& held : Rig())
        files.append(held.file);
    files.sort();
    return files;
}
} // namespace

class TestCtlBackupOnBus : public QObject
{
    Q_OBJECT
private slots:
    void backupRestoresIntoFreshDevices();
    void lossyBusBackupIsVerifiedOrNamesWhatFailed_data();
    void lossyBusBackupIsVerifiedOrNamesWhatFailed();
    void absentDeviceIsOneLineAndTheFolderStaysUsable_data();
    void absentDeviceIsOneLineAndTheFolderStaysUsable();
    void folderThatCannotBeMadeGivesTheReason();
    void stopLeavesOnlyCompleteFiles_data();
    void stopLeavesOnlyCompleteFiles();
};

// The backup runs the real binary. Both restores run in process, into a rig started with IDs only.
void TestCtlBackupOnBus::backupRestoresIntoFreshDevices()
{
    SimulatedRig source;
    QVERIFY(source.start(RigArguments(source)));
    const QString first = source.file("first");
    const CtlRun backup = RunCtl({"backup", "--port", source.link, "--ids", "4,9", first});
    QVERIFY2(backup.exitCode == 0, qPrintable(backup.err));
    QCOMPARE(CheckListedFilesOnly(first), RigFiles());
    // CheckListedFilesOnly cannot stop this function itself, so a bad first backup ends the test
    // here before restoring from it.
    if (QTest::currentTestFailed())
        return;

    SimulatedRig fresh;
    QVERIFY(fresh.start({"--ids", "4,9"}));
    // The second restore finds the devices as the first left them. The first
    // draws its bar: one for the whole run, never running back, ending full.
    for (int run = 1; run <= 2; ++run) {
        // The first run draws a bar, and the bar's frames are parsed from err. The second uses
        // plain lines.
        const CtlRun restore =
            RunCtlInProcess({"restore", "--port", fresh.link, "--json", first},
                            run == 1 ? ProgressStyle::Bar : ProgressStyle::Lines);
        QVERIFY2(restore.exitCode == 0, qPrintable(restore.err));
        QVERIFY(restore.json().value("ok").toBool());
        if (run == 1) {
            const QList<BarFrame> frames = BarFrames(restore.err);
            QVERIFY(!frames.isEmpty());
            for (qsizetype i = 1; i < frames.size(); ++i)
                QVERIFY2(frames[i].filled >= frames[i - 1].filled,
                         qPrintable(QStringLiteral("the bar falls from %1 to %2 at %3")
                                        .arg(frames[i - 1].filled)
                                        .arg(frames[i].filled)
                                        .arg(frames[i].count)));
            QCOMPARE(frames.last().filled, frames.last().width);
            // Rig has six entries, so the last frame must read "6/6".
            QCOMPARE(frames.last().count, QStringLiteral("%1/%1").arg(Rig().size()));
        }

        const QString again = fresh.file(QStringLiteral("again-%1").arg(run));
        // The check finds the devices through "--range 1-12" rather than "--ids". Its manifest
        // must still equal the first backup's, times aside.
        const CtlRun check =
            RunCtlInProcess({"backup", "--port", fresh.link, "--range", "1-12", again});
        QVERIFY2(check.exitCode == 0, qPrintable(check.err));
        QCOMPARE(Timeless(again), Timeless(first));
        QCOMPARE(CheckListedFilesOnly(again), RigFiles());
    }
}

void TestCtlBackupOnBus::lossyBusBackupIsVerifiedOrNamesWhatFailed_data()
{
    // Each seed fixes the simulator's pattern of dropped frames, so every row replays the same
    // losses.
    QTest::addColumn<int>("seed");
    QTest::newRow("seed 1") << 1;
    QTest::newRow("seed 2") << 2;
    QTest::newRow("seed 5") << 5;
}

void TestCtlBackupOnBus::lossyBusBackupIsVerifiedOrNamesWhatFailed()
{
    QFETCH(int, seed);
    SimulatedRig rig;
    QVERIFY(rig.start(RigArguments(rig) +
                      QStringList{"--drop", "0.3", "--seed", QString::number(seed)}));
    for (int run = 1; run <= 2; ++run) {
        const QString folder = rig.file(QStringLiteral("backup-%1").arg(run));
        const CtlRun result =
            RunCtlInProcess({"backup", "--port", rig.link, "--ids", "4,9", "--json", folder});
        // Exit 0 means everything was saved and 1 means some programs failed. In both cases the
        // folder must hold only complete, verified files.
        QVERIFY2(result.exitCode == 0 || result.exitCode == 1, qPrintable(result.err));
        const QStringList listed = CheckListedFilesOnly(folder);
        const QJsonArray failures = result.json().value("failures").toArray();
        if (result.exitCode == 0) {
            QCOMPARE(listed, RigFiles());
            QVERIFY(failures.isEmpty());
        } else {
            QVERIFY(!failures.isEmpty());
            // Each failure names its device and is also printed to stderr after the "sorvane-ctl:
            // " prefix.
            for (const auto& failure : failures) {
                const QString line = failure.toString();
                QVERIFY2(line.startsWith(QLatin1String("device ")), qPrintable(line));
                QVERIFY(result.err.contains(QLatin1String("sorvane-ctl: ") + line));
            }
        }
    }
}

void TestCtlBackupOnBus::absentDeviceIsOneLineAndTheFolderStaysUsable_data()
{
    QTest::addColumn<QString>("ids");
    QTest::addColumn<QStringList>("saved"); // what the backup lists
    // Device 4's three files, sorted: what a backup saves when ID 12 does not answer. ID 12 is not
    // in the rig.
    QStringList four;
    for (const auto& held : Rig()) {
        if (held.device == 4)
            four.append(held.file);
    }
    four.sort();
    QTest::newRow("only an absent ID") << "12" << QStringList{};
    QTest::newRow("one there, one absent") << "4,12" << four;
}

void TestCtlBackupOnBus::absentDeviceIsOneLineAndTheFolderStaysUsable()
{
    QFETCH(QString, ids);
    QFETCH(QStringList, saved);
    SimulatedRig rig;
    QVERIFY(rig.start(RigArguments(rig)));
    const QString folder = rig.file("backup");
    // The same command again: refused only when the first saved something.
    for (int run = 1; run <= 2; ++run) {
        const CtlRun result =
            RunCtlInProcess({"backup", "--port", rig.link, "--ids", ids, "--json", folder});
        // On the second run into the same folder, a folder the first run wrote into is refused as
        // a usage error. An empty folder instead gets the same failure as the first run.
        if (run == 2 && !saved.isEmpty()) {
            QCOMPARE(result.exitCode, int(ExitUsage));
            QVERIFY(result.err.contains("must be new or empty"));
            break;
        }
        QCOMPARE(result.exitCode, int(ExitFailed));
        QCOMPARE(result.json().value("failures").toArray(),
                 QJsonArray{"device 12: did not answer"});
        // The absent device is reported exactly once in stderr, even with --json.
        QCOMPARE(result.err.count("device 12"), 1);
        if (saved.isEmpty())
            QCOMPARE(FilesUnder(folder), QStringList{});
        else
            QCOMPARE(CheckListedFilesOnly(folder), saved);
    }
}

void TestCtlBackupOnBus::folderThatCannotBeMadeGivesTheReason()
{
    SimulatedRig rig;
    QVERIFY(rig.start(RigArguments(rig)));
    // The parent of the backup folder is a regular file, so the folder cannot be created. The
    // system's reason must follow the path verbatim.
    const QString file = rig.file("a-file");
    QVERIFY(WriteImage(file, DistinctImage("x", 1)));
    const QString folder = file + "/backup";
    const CtlRun result = RunCtlInProcess({"backup", "--port", rig.link, "--ids", "4", folder});
    QCOMPARE(result.exitCode, int(ExitFailed));
    QVERIFY2(result.err.contains(folder + ": cannot be written: Not a directory"),
             qPrintable(result.err));
}

void TestCtlBackupOnBus::stopLeavesOnlyCompleteFiles_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("Ctrl-C") << int(SIGINT);
    QTest::newRow("SIGTERM") << int(SIGTERM);
}

void TestCtlBackupOnBus::stopLeavesOnlyCompleteFiles()
{
    QFETCH(int, signal);
    SimulatedRig rig;
    QStringList arguments{"--ids", "4,9"};
    // Sixteen named presets on each of the two devices, so the backup has far more work than the
    // three files it is stopped after.
    for (int slot = 1; slot <= 16; ++slot) {
        for (const char* device : {"4", "9"})
            arguments << "--preset" << QStringLiteral("%1:%2:Show %2").arg(device).arg(slot);
    }
    QVERIFY(rig.start(arguments));

    for (int run = 1; run <= 2; ++run) {
        const QString folder = rig.file(QStringLiteral("backup-%1").arg(run));
        QProcess ctl;
        ctl.start(QStringLiteral(SORVANE_CTL),
                  {"backup", "--port", rig.link, "--ids", "4,9", "--json", folder});
        QVERIFY(ctl.waitForStarted());
        // Stopped once a few files are in, with most of the work ahead.
        const auto filesListed = [&folder] {
            const auto manifest =
                QJsonDocument::fromJson(FileBytes(folder + "/manifest.json")).object();
            return manifest.value("files").toArray().size();
        };
        QTRY_VERIFY_WITH_TIMEOUT(filesListed() >= 3, 10 * 60 * 1000);
        ::kill(static_cast<pid_t>(ctl.processId()), signal);
        QVERIFY(ctl.waitForFinished(5 * 60 * 1000));
        QCOMPARE(ctl.exitStatus(), QProcess::NormalExit);
        // Both signals are expected to end the tool normally, with code 130 and a report marked
        // "stopped".
        QCOMPARE(ctl.exitCode(), 130);
        const QJsonObject report = QJsonDocument::fromJson(ctl.readAllStandardOutput()).object();
        QVERIFY(report.value("stopped").toBool());

        const QStringList listed = CheckListedFilesOnly(folder);
        QVERIFY(listed.size() >= 3);
        // The last preset of device 9 ("Show 16", saved with an underscore for the space) must not
        // have been reached, which shows the stop came before the end of the work.
        QVERIFY(!listed.contains("9/16-Show_16.Pr2"));
    }
}

// Runs the test without a GUI application. The moc include is needed because Q_OBJECT is declared
// in this .cpp file.
QTEST_GUILESS_MAIN(TestCtlBackupOnBus)
#include "tst_ctlbackuponbus.moc"
