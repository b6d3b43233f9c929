// SPDX-License-Identifier: GPL-3.0-or-later
// sorvane-ctl through a serial device server: ser2net, raw and with Telnet
// COM-port control, in front of the simulated bus gives what the bus's own
// line gives; the server going away mid-backup is told once.

#include "CtlOnBus.h"
#include "Ser2Net.h"

#include <QJsonArray>
#include <QTest>

using namespace sorvane;
using namespace sorvane::ctltest;
using sorvane::test::Ser2Net;

namespace
{
// Two devices with programs in several slots, so that a backup takes a while.
QStringList RigArguments(const SimulatedRig& rig)
{
    QStringList arguments{"--ids", "4,9", "--current-program", "4:2"};
    for (int slot : {0, 2, 5, 8, 11, 14})
        arguments += rig.program(4, slot, DistinctImage("Four", slot));
    for (int slot : {0, 1, 16})
        arguments += rig.program(9, slot, DistinctImage("Nine", slot + 20));
    return arguments;
}

// The files of a backup folder, each with its bytes; the manifest without its times.
QMap<QString, QByteArray> Backup(const QString& folder)
{
    QMap<QString, QByteArray> files;
    for (const auto& name : FilesUnder(folder)) {
        if (name != QLatin1String("manifest.json"))
            files.insert(name, FileBytes(folder + "/" + name));
    }
    QJsonArray listed;
    const auto manifest = QJsonDocument::fromJson(FileBytes(folder + "/manifest.json")).object();
    for (const auto& entry : manifest.value("files").toArray())
        listed.append(entry.toObject().value("file").toString() + " " +
                      entry.toObject().value("sha256").toString());
    files.insert("manifest.json", QJsonDocument(listed).toJson());
    return files;
}
} // namespace

class TestCtlOnSer2Net : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void scanAndBackupAsOnTheLineItself_data();
    void scanAndBackupAsOnTheLineItself();
    void serverGoneMidBackupIsToldOnceAndTheNextRunWorks_data();
    void serverGoneMidBackupIsToldOnceAndTheNextRunWorks();
};

void TestCtlOnSer2Net::init()
{
    if (Ser2Net::program().isEmpty())
        QSKIP("ser2net is not installed (Debian package ser2net): no serial device server to "
              "test against");
}

void TestCtlOnSer2Net::scanAndBackupAsOnTheLineItself_data()
{
    QTest::addColumn<Ser2Net::Mode>("mode");
    QTest::newRow("raw TCP") << Ser2Net::Mode::Raw;
    QTest::newRow("RFC 2217") << Ser2Net::Mode::Rfc2217;
}

void TestCtlOnSer2Net::scanAndBackupAsOnTheLineItself()
{
    QFETCH(Ser2Net::Mode, mode);
    SimulatedRig rig;
    QVERIFY(rig.start(RigArguments(rig)));
    Ser2Net server;
    QVERIFY2(server.start(rig.link, mode), qPrintable(server.output()));

    const CtlRun local = RunCtlInProcess({"scan", "--port", rig.link, "--range", "1-12", "--json"});
    const CtlRun remote =
        RunCtlInProcess({"scan", "--port", server.address(), "--range", "1-12", "--json"});
    QCOMPARE(local.exitCode, 0);
    QVERIFY2(remote.exitCode == 0, qPrintable(remote.err));
    QCOMPARE(remote.json(), local.json());
    QCOMPARE(remote.json().value("done").toArray().size(), 2);

    const CtlRun localBackup =
        RunCtlInProcess({"backup", "--port", rig.link, "--ids", "4,9", rig.file("local")});
    const CtlRun remoteBackup =
        RunCtlInProcess({"backup", "--port", server.address(), "--ids", "4,9", rig.file("remote")});
    QCOMPARE(localBackup.exitCode, 0);
    QVERIFY2(remoteBackup.exitCode == 0, qPrintable(remoteBackup.err));
    const auto files = Backup(rig.file("remote"));
    QCOMPARE(files.size(), 1 + 6 + 3); // the manifest and every slot in use
    QCOMPARE(files, Backup(rig.file("local")));
}

void TestCtlOnSer2Net::serverGoneMidBackupIsToldOnceAndTheNextRunWorks_data()
{
    scanAndBackupAsOnTheLineItself_data();
}

void TestCtlOnSer2Net::serverGoneMidBackupIsToldOnceAndTheNextRunWorks()
{
    QFETCH(Ser2Net::Mode, mode);
    SimulatedRig rig;
    QVERIFY(rig.start(RigArguments(rig)));
    Ser2Net server;
    QVERIFY2(server.start(rig.link, mode), qPrintable(server.output()));

    QProcess ctl;
    ctl.start(QStringLiteral(SORVANE_CTL),
              {"backup", "--port", server.address(), "--ids", "4,9", "--json", rig.file("cut")});
    QVERIFY(ctl.waitForStarted());
    // Once some blocks are read, the server ends and stays away.
    QTRY_VERIFY_WITH_TIMEOUT(rig.framesWith(Cmd::ReadProgramBlock).size() >= 20, 60000);
    server.stop();
    QVERIFY(ctl.waitForFinished(5 * 60 * 1000));
    QCOMPARE(ctl.exitStatus(), QProcess::NormalExit);
    QCOMPARE(ctl.exitCode(), 1);
    const QString err = QString::fromUtf8(ctl.readAllStandardError());
    // Told once, though the link may get a connection through while the
    // server is still going away.
    QVERIFY2(err.count(QStringLiteral("closed the connection")) == 1, qPrintable(err));
    QVERIFY2(err.contains(QStringLiteral("sorvane-ctl: The serial device server at %1 closed the "
                                         "connection.")
                              .arg(server.address())),
             qPrintable(err));

    // Back on the same address, the next run has everything.
    QVERIFY2(server.start(rig.link, mode, server.port()), qPrintable(server.output()));
    const CtlRun again =
        RunCtlInProcess({"backup", "--port", server.address(), "--ids", "4,9", rig.file("again")});
    QVERIFY2(again.exitCode == 0, qPrintable(again.err));
    QCOMPARE(Backup(rig.file("again")).size(), 1 + 6 + 3);
}

QTEST_GUILESS_MAIN(TestCtlOnSer2Net)
#include "tst_ctlonser2net.moc"
