// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/Link.h"
#include "link/PortRefusal.h"
#include "link/QtSerialLine.h"

#include <QFile>
#include <QLockFile>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

using namespace sorvane;

// Lets PortRefusal be stored in a QTest data column.
Q_DECLARE_METATYPE(sorvane::PortRefusal)

namespace
{
// /proc/self/comm holds this process's name followed by a newline, hence the trim; empty if it
// can't be read.
QString OwnProcessName()
{
    QFile comm(QStringLiteral("/proc/self/comm"));
    return comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed()
                                          : QString();
}

// A pseudo-terminal that stands for a serial port; closed with the object.
struct PseudoTerminal {
    // posix_openpt gives the master side; grantpt and unlockpt must succeed before the slave,
    // whose path ptsname returns, can be opened.
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    PseudoTerminal()
    {
        grantpt(master);
        unlockpt(master);
    }
    ~PseudoTerminal() { ::close(master); }
    QString path() const { return QString::fromLatin1(ptsname(master)); }
};
} // namespace

class TestPortRefusal : public QObject
{
    Q_OBJECT
private slots:
    void texts_data();
    void texts();
    void lockFileNames_data();
    void lockFileNames();
    void lockHolderFromTheLockFile();
    void refusalWithoutALiveLock();
    void portHeldByAnotherOpenerIsNamedInUse();
};

// The text names the port by the label given, not the device path; missing parts of the holder or
// group simply drop out of the sentence, and Other passes the system's detail through unchanged.
void TestPortRefusal::texts_data()
{
    QTest::addColumn<PortRefusal>("refusal");
    QTest::addColumn<QString>("text");
    using Kind = PortRefusal::Kind;
    QTest::newRow("held, holder known")
        << PortRefusal{Kind::InUse, PortHolder{1234, "sorvane-ctl"}, {}, {}}
        << "COM120 is in use by another program (sorvane-ctl, process 1234).";
    QTest::newRow("held, only the process number known")
        << PortRefusal{Kind::InUse, PortHolder{77, {}}, {}, {}}
        << "COM120 is in use by another program (process 77).";
    QTest::newRow("held, holder unknown")
        << PortRefusal{Kind::InUse, std::nullopt, {}, {}} << "COM120 is in use by another program.";
    QTest::newRow("permission, group known")
        << PortRefusal{Kind::NoPermission, std::nullopt, "dialout", {}}
        << "Access to COM120 was refused. Add your user to the group \"dialout\" and log in "
           "again.";
    QTest::newRow("permission, group unknown")
        << PortRefusal{Kind::NoPermission, std::nullopt, {}, {}} << "Access to COM120 was refused.";
    QTest::newRow("anything else: the system's words")
        << PortRefusal{Kind::Other, std::nullopt, {}, "No such file or directory"}
        << "No such file or directory";
}

void TestPortRefusal::texts()
{
    QFETCH(PortRefusal, refusal);
    QFETCH(QString, text);
    QCOMPARE(PortRefusalText("COM120", refusal), text);
}

// A leading /dev/ is dropped and each remaining slash becomes an underscore, so /dev/pts/5 gives
// LCK..pts_5 and /tmp/bus gives LCK.._tmp_bus.
void TestPortRefusal::lockFileNames_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("lockFile");
    QTest::newRow("serial adapter") << "/dev/ttyUSB0"
                                    << "LCK..ttyUSB0";
    QTest::newRow("pseudo-terminal") << "/dev/pts/5"
                                     << "LCK..pts_5";
    QTest::newRow("outside /dev") << "/tmp/bus"
                                  << "LCK.._tmp_bus";
}

void TestPortRefusal::lockFileNames()
{
    QFETCH(QString, device);
    QFETCH(QString, lockFile);
    QCOMPARE(SerialLockFileName(device), lockFile);
}

// LockHolder looks in the given directories for the device's lock file: none means no holder.
void TestPortRefusal::lockHolderFromTheLockFile()
{
    QTemporaryDir locks;
    const QString device = "/dev/ttyUSB7";
    QVERIFY(!LockHolder(device, {locks.path()}));

    QLockFile lock(locks.filePath("LCK..ttyUSB7"));
    // QLockFile writes this process's id and name into the file, which LockHolder reads back as
    // pid and program.
    QVERIFY(lock.tryLock());
    const auto holder = LockHolder(device, {locks.path()});
    QVERIFY(holder);
    QCOMPARE(holder->pid, QCoreApplication::applicationPid());
    QCOMPARE(holder->program, OwnProcessName());
    lock.unlock();

    // A lock file whose process has ended holds nothing.
    QFile stale(locks.filePath("LCK..ttyUSB7"));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    // The file claims a process id that is not running, so LockHolder reports no holder.
    stale.write("2147483646\nghost\nlocalhost\n");
    stale.close();
    QVERIFY(!LockHolder(device, {locks.path()}));
}

// An existing device with no live lock is reported as in use with no holder; a path that doesn't
// exist is Other with the caller's message as detail.
void TestPortRefusal::refusalWithoutALiveLock()
{
    QTemporaryDir dir;
    // A device that may be opened but was refused all the same: another
    // program has it without a lock file.
    QFile device(dir.filePath("device"));
    QVERIFY(device.open(QIODevice::WriteOnly));
    device.close();
    const PortRefusal busy = ExplainRefusedOpen(device.fileName(), "refused", {dir.path()});
    QCOMPARE(busy.kind, PortRefusal::Kind::InUse);
    QVERIFY(!busy.holder);

    const PortRefusal gone = ExplainRefusedOpen(dir.filePath("gone"), "refused", {dir.path()});
    QCOMPARE(gone.kind, PortRefusal::Kind::Other);
    QCOMPARE(gone.detail, QString("refused"));
}

// The program's own way in: the link thread opening the line, while a
// QSerialPort holds the port as sorvane-ctl or a second Sorvane would.
void TestPortRefusal::portHeldByAnotherOpenerIsNamedInUse()
{
    PseudoTerminal pty;
    // The QSerialPort holds the pseudo-terminal from this same process, so the expected holder is
    // this program's own name and id.
    QSerialPort holder(pty.path());
    QVERIFY2(holder.open(QIODevice::ReadWrite), qPrintable(holder.errorString()));

    LinkShared shared;
    // The factory makes a real QtSerialLine, so the refusal goes through the same open path the
    // program uses.
    Link link(shared, [] { return std::make_unique<QtSerialLine>(); });
    link.setDevicePath(pty.path(), "COM120");
    QString reason;
    QVERIFY(!link.open(&reason));
    // The reason uses the label COM120 given to setDevicePath, not the pseudo-terminal's path.
    QCOMPARE(reason, QString("COM120 is in use by another program (%1, process %2).")
                         .arg(OwnProcessName())
                         .arg(QCoreApplication::applicationPid()));

    holder.close();
    // Once the holder lets go the same Link opens, so the earlier refusal left nothing behind.
    QVERIFY2(link.open(&reason), qPrintable(reason));
    link.close();
}

QTEST_GUILESS_MAIN(TestPortRefusal)
#include "tst_portrefusal.moc"
