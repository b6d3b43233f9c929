// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The port number setting ("COM" + n), what device each number names on this
// system, which numbers are available, and the open-failure message.

#include <QList>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <functional>

namespace sorvane
{

struct NetworkAddress;

inline constexpr int LastListedPort = 120;

// PATH/RS232: the port number, 1 when missing, unreadable or 0. Only the low
// byte counts, as the setting has always been stored.
int LoadPortNumber(QSettings& settings);
// Whether PATH/RS232 names a port, rather than LoadPortNumber falling back to 1.
bool PortNumberStored(QSettings& settings);
void SavePortNumber(QSettings& settings, int number);

QString PortName(int number); // "COM3"

class PortCatalog
{
public:
    explicit PortCatalog(QSettings& settings);

    // A serial device server's address ("tcp://host:port") kept as alias
    // PORTS/COMn. Otherwise on Windows the system's COMn; elsewhere an alias PORTS/COMn in the
    // settings, else COM1..32 = /dev/ttyS0..31, COM33..64 = /dev/ttyUSB0..31,
    // COM65..96 = /dev/ttyACM0..31; empty when the number names nothing.
    QString devicePath(int number) const;
    bool isAvailable(int number) const;
    // Among COM1..COM120, and the serial device servers kept under any number.
    QList<int> availablePorts() const;
    // The port number a serial device server is kept under: the one that
    // already names it, else the first free number from COM121 on, now
    // stored. 0 when every such number is taken.
    int networkPort(const NetworkAddress& address);

    // The serial ports the system reports (QSerialPortInfo), replaceable in tests.
    void setSystemPortsProvider(std::function<QStringList()> provider);

private:
    QString aliasPath(int number) const;
    bool isAvailableIn(int number, const QStringList& systemPorts) const;

    QSettings& settings_;
    std::function<QStringList()> systemPorts_;
};

// "COM3 connection failed.\n\nPlease select another COM port." and, when known,
// the reason (for example what to do about a refused permission).
QString OpenFailureText(int number, const QString& reason = {});
QString OpenFailureCaption();

} // namespace sorvane
