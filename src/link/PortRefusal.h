// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Why a serial port could not be opened, in words that say what to do: held
// by another program (which one, when its lock file tells), or refused by
// the device's permissions (which group may use it).

#include <QString>
#include <QStringList>
#include <optional>

namespace sorvane
{

struct PortHolder {
    qint64 pid = 0;
    QString program; // the process's name; empty when unknown
};

struct PortRefusal {
    enum class Kind { InUse, NoPermission, Other };
    Kind kind = Kind::Other;
    std::optional<PortHolder> holder; // InUse: the lock file's process, if alive
    QString group;                    // NoPermission: the group owning the device
    QString detail;                   // Other: the system's own description
};

// The sentence for a refusal, naming the port as the user knows it ("COM120").
QString PortRefusalText(const QString& portName, const PortRefusal& refusal);

// The folders where serial-port lock files live, as QSerialPort looks for them.
QStringList SerialLockFolders();
// "LCK..ttyUSB0" for /dev/ttyUSB0, "LCK..pts_5" for /dev/pts/5: the lock
// file QSerialPort takes for a device.
QString SerialLockFileName(const QString& devicePath);
// The live process whose lock file holds the device, if any.
std::optional<PortHolder> LockHolder(const QString& devicePath,
                                     const QStringList& lockFolders = SerialLockFolders());

// Finds out why opening the device failed with a permission error, which
// QSerialPort reports alike for a port locked by another program and a
// device the user may not open: first the lock files, then the device itself.
PortRefusal ExplainRefusedOpen(const QString& devicePath, const QString& systemText,
                               const QStringList& lockFolders = SerialLockFolders());

} // namespace sorvane
