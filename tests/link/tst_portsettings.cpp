// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/NetworkAddress.h"
#include "link/PortSettings.h"

#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

using namespace sorvane;

namespace
{
// A pseudo-terminal stands in for a serial adapter.
struct Pty {
    // Opens a pseudo-terminal master and unlocks it so that ptsname gives the path of a slave side
    // that exists as a real terminal device, which the catalog can then probe as a port alias.
    Pty()
    {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(master);
        unlockpt(master);
        path = QString::fromLatin1(ptsname(master));
    }
    // Closing the master ends the pseudo-terminal, so path names a live terminal only while this
    // object is in scope; a test must keep it alive until it has asked the catalog.
    ~Pty() { ::close(master); }
    int master;
    QString path;
};
} // namespace

class TestPortSettings : public QObject
{
    Q_OBJECT
private slots:
    // The temporary directory is a member, so every test function in this object shares it and the
    // settings file inside it; init only confirms that it was created.
    void init() { QVERIFY(dir_.isValid()); }
    void loadPortNumber_data();
    void loadPortNumber();
    void saveAndLoad();
    void devicePaths_data();
    void devicePaths();
    void availableIsExactlyWhatExists();
    void openFailureText();
    void deviceServersKeepANumberOfTheirOwn();

private:
    // All tests use this one INI file, so a test that needs an empty start calls clear() before
    // writing.
    QString iniPath() const { return dir_.filePath("settings.ini"); }
    QTemporaryDir dir_;
};

// The rows show how a stored value becomes a port number. A missing key, text, or 0 falls back to
// 1. A value above a byte keeps only its low byte: 300 is 0x12C, which gives 0x2C = 44. 255 is
// kept as it is.
void TestPortSettings::loadPortNumber_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("number");
    QTest::newRow("missing") << QVariant() << 1;
    QTest::newRow("7") << QVariant(7) << 7;
    QTest::newRow("text") << QVariant("abc") << 1;
    QTest::newRow("0") << QVariant(0) << 1;
    QTest::newRow("low byte of 300") << QVariant(300) << 44;
    QTest::newRow("255") << QVariant(255) << 255;
}

void TestPortSettings::loadPortNumber()
{
    QFETCH(QVariant, stored);
    QFETCH(int, number);
    QSettings settings(iniPath(), QSettings::IniFormat);
    // Clearing removes keys that other test functions left in the shared file, so the "missing"
    // row really finds no value.
    settings.clear();
    if (stored.isValid())
        settings.setValue("PATH/RS232", stored);
    QCOMPARE(LoadPortNumber(settings), number);
}

// The inner scope destroys the first QSettings, which writes the value to disk before a fresh
// object reads the file back.
void TestPortSettings::saveAndLoad()
{
    {
        QSettings settings(iniPath(), QSettings::IniFormat);
        SavePortNumber(settings, 12);
    }
    QSettings settings(iniPath(), QSettings::IniFormat);
    QCOMPARE(LoadPortNumber(settings), 12);
    QCOMPARE(PortName(12), QString("COM12"));
}

// Numbers map onto device names in blocks of 32. 1 is ttyS0 and 32 is ttyS31, 33 is ttyUSB0, and
// 65 to 96 are ttyACM0 to ttyACM31. 97 has no conventional name. An alias under PORTS/COMn wins,
// even for a number the convention already covers, as with 2.
void TestPortSettings::devicePaths_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("path");
    QTest::newRow("COM1") << 1 << "/dev/ttyS0";
    QTest::newRow("COM32") << 32 << "/dev/ttyS31";
    QTest::newRow("COM33") << 33 << "/dev/ttyUSB0";
    QTest::newRow("COM65") << 65 << "/dev/ttyACM0";
    QTest::newRow("COM96") << 96 << "/dev/ttyACM31";
    QTest::newRow("COM97 names nothing") << 97 << "";
    QTest::newRow("alias") << 100 << "/tmp/bus";
    QTest::newRow("alias over the convention") << 2 << "/dev/serial/by-id/x";
}

void TestPortSettings::devicePaths()
{
    QFETCH(int, number);
    QFETCH(QString, path);
    QSettings settings(iniPath(), QSettings::IniFormat);
    // The aliases are written again before each row without clearing; COM100 lies past 96, so it
    // has a path only through its alias.
    settings.setValue("PORTS/COM100", "/tmp/bus");
    settings.setValue("PORTS/COM2", "/dev/serial/by-id/x");
    QCOMPARE(PortCatalog(settings).devicePath(number), path);
}

// The catalog joins two sources. Names from the system provider are mapped back to numbers: ttyS1
// is 2, ttyUSB2 is 35, and an unknown name is dropped. Aliases count only when their path is an
// existing terminal, so the plain file and the missing path are left out.
void TestPortSettings::availableIsExactlyWhatExists()
{
    Pty pty;
    QFile plain(dir_.filePath("not-a-tty"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();

    QSettings settings(iniPath(), QSettings::IniFormat);
    settings.clear();
    settings.setValue("PORTS/COM3", pty.path);
    settings.setValue("PORTS/COM4", plain.fileName());
    settings.setValue("PORTS/COM5", dir_.filePath("missing"));
    settings.setValue("PORTS/COM121", pty.path); // beyond the list
    PortCatalog catalog(settings);
    catalog.setSystemPortsProvider([] {
        return QStringList{"/dev/ttyS1", "/dev/ttyUSB2", "/dev/other"};
    });

    // 2 and 35 come from the provider's names and 3 from the pseudo-terminal alias. 4 and 5 fail
    // the terminal check. 121 is left out of the list even though isAvailable accepts it.
    QCOMPARE(catalog.availablePorts(), (QList<int>{2, 3, 35}));
    QVERIFY(catalog.isAvailable(121));
    QVERIFY(!catalog.isAvailable(1));
    // 0 is never an available port, while 1 is refused here only because nothing names ttyS0.
    QVERIFY(!catalog.isAvailable(0));
}

void TestPortSettings::openFailureText()
{
    QCOMPARE(OpenFailureText(3),
             QString("COM3 connection failed.\n\nPlease select another COM port."));
    // A reason, when given, ends the text after a blank line.
    QVERIFY(OpenFailureText(3, "why").endsWith("\n\nwhy"));
    QCOMPARE(OpenFailureCaption(), QString("Open COM error"));
}

// Network addresses are given numbers after the alias at 121. Each mode, host and port triple
// keeps the number it got, and the address is stored under PORTS/COMn with a scheme chosen by the
// mode. It is listed by availablePorts even when the system reports no ports at all.
void TestPortSettings::deviceServersKeepANumberOfTheirOwn()
{
    QSettings settings(iniPath(), QSettings::IniFormat);
    settings.setValue("PORTS/COM121", "/dev/ttyUSB7");       // a local alias stays
    settings.setValue("PORTS/COM7", "tcp://10.0.0.9:4001"); // kept by hand, listed too
    PortCatalog catalog(settings);
    catalog.setSystemPortsProvider([] { return QStringList{}; });

    const NetworkAddress first{NetworkAddress::Mode::Rfc2217, "server.local", 2217};
    const NetworkAddress second{NetworkAddress::Mode::Raw, "server.local", 2217};
    QCOMPARE(catalog.networkPort(first), 122);
    QCOMPARE(catalog.networkPort(second), 123); // another mode is another port
    QCOMPARE(catalog.networkPort(first), 122);  // named already: the same number
    QCOMPARE(catalog.devicePath(122), QString("rfc2217://server.local:2217"));
    QCOMPARE(catalog.availablePorts(), (QList<int>{7, 122, 123}));

    // Stored for the next start; a malformed address is listed nowhere.
    QSettings again(iniPath(), QSettings::IniFormat);
    QCOMPARE(again.value("PORTS/COM123").toString(), QString("tcp://server.local:2217"));
    // A tcp address without a port is malformed, so this hand-written alias makes 200 unavailable.
    settings.setValue("PORTS/COM200", "tcp://no-port");
    QVERIFY(!catalog.isAvailable(200));

    // Filling 124 to 255 with aliases leaves no free number up to 255, and networkPort then
    // returns 0 to say that none could be assigned.
    for (int n = 124; n <= 255; ++n)
        settings.setValue(QStringLiteral("PORTS/COM%1").arg(n), "/dev/null");
    QCOMPARE(catalog.networkPort({NetworkAddress::Mode::Raw, "other", 1}), 0);
}

QTEST_APPLESS_MAIN(TestPortSettings)
#include "tst_portsettings.moc"
