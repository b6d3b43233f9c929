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

    // On Windows the system's COMn. Elsewhere an alias PORTS/COMn in the
    // settings, else COM1..32 = /dev/ttyS0..31, COM33..64 = /dev/ttyUSB0..31,
    // COM65..96 = /dev/ttyACM0..31; empty when the number names nothing.
    QString devicePath(int number) const;
    bool isAvailable(int number) const;
    QList<int> availablePorts() const; // among COM1..COM120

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
