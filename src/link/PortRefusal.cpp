// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/PortRefusal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace sorvane
{

namespace
{
QString Tr(const char* text)
{
    return QCoreApplication::translate("PortRefusal", text);
}

#ifdef Q_OS_UNIX
// Signal 0 only tests that the process exists; EPERM means it exists under another user, so it
// counts as alive; pids of 0 or below are rejected because kill would address process groups.
bool ProcessAlive(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

QString ProcessName(qint64 pid)
{
    // Without a readable /proc entry the name is empty, and the caller falls back to the lock
    // file's application.
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(comm.readAll()).trimmed();
}

// The device's owning group by name, its number when the group database has no entry, and empty
// when stat fails.
QString GroupOf(const QByteArray& path)
{
    struct stat info {
    };
    if (::stat(path.constData(), &info) != 0)
        return {};
    if (const group* entry = ::getgrgid(info.st_gid))
        return QString::fromLocal8Bit(entry->gr_name);
    return QString::number(info.st_gid);
}
#endif
} // namespace

// InUse is worded as far as the holder is known, NoPermission names the group when there is one,
// and Other gives the system's own text.
QString PortRefusalText(const QString& portName, const PortRefusal& refusal)
{
    switch (refusal.kind) {
    case PortRefusal::Kind::InUse:
        if (!refusal.holder)
            return Tr("%1 is in use by another program.").arg(portName);
        if (refusal.holder->program.isEmpty())
            return Tr("%1 is in use by another program (process %2).")
                .arg(portName)
                .arg(refusal.holder->pid);
        return Tr("%1 is in use by another program (%2, process %3).")
            .arg(portName, refusal.holder->program)
            .arg(refusal.holder->pid);
    case PortRefusal::Kind::NoPermission:
        if (refusal.group.isEmpty())
            return Tr("Access to %1 was refused.").arg(portName);
        return Tr("Access to %1 was refused. Add your user to the group \"%2\" and log in again.")
            .arg(portName, refusal.group);
    case PortRefusal::Kind::Other:
        break;
    }
    return refusal.detail;
}

// Searched in this order; the first live lock found names the holder.
QStringList SerialLockFolders()
{
    return {QStringLiteral("/var/lock"),
            QStringLiteral("/etc/locks"),
            QStringLiteral("/var/spool/locks"),
            QStringLiteral("/var/spool/uucp"),
            QStringLiteral("/tmp"),
            QStringLiteral("/var/tmp"),
            QStringLiteral("/var/lock/lockdev"),
            QStringLiteral("/run/lock")};
}

QString SerialLockFileName(const QString& devicePath)
{
    // "/dev/ttyUSB0" gives "LCK..ttyUSB0", and "/dev/serial/by-id/x" gives "LCK..serial_by-id_x".
    QString name = devicePath.startsWith(QLatin1String("/dev/")) ? devicePath.mid(5) : devicePath;
    return QStringLiteral("LCK..") + name.replace(QLatin1Char('/'), QLatin1Char('_'));
}

std::optional<PortHolder> LockHolder(const QString& devicePath, const QStringList& lockFolders)
{
#ifdef Q_OS_UNIX
    const QString fileName = SerialLockFileName(devicePath);
    for (const QString& folder : lockFolders) {
        const QString path = QDir(folder).filePath(fileName);
        if (!QFile::exists(path))
            continue;
        qint64 pid = 0;
        QString host, application;
        // A lock left by a process that has ended holds nothing.
        if (!QLockFile(path).getLockInfo(&pid, &host, &application) || !ProcessAlive(pid))
            continue;
        // The name from /proc comes first; the application recorded in the lock file is used only
        // when that is empty.
        PortHolder holder{pid, ProcessName(pid)};
        if (holder.program.isEmpty())
            holder.program = application;
        return holder;
    }
#else
    // On other systems no lock files are looked at, so no holder is ever found.
    Q_UNUSED(devicePath);
    Q_UNUSED(lockFolders);
#endif
    return std::nullopt;
}

// Decided in order: a live lock makes InUse with its holder; a permission failure of the access
// check makes NoPermission with the device's group; any other access failure keeps the kind as
// constructed with the system's text; a device that could be opened makes InUse with no holder
// known.
PortRefusal ExplainRefusedOpen(const QString& devicePath, const QString& systemText,
                               const QStringList& lockFolders)
{
    PortRefusal refusal;
    refusal.detail = systemText;
#ifdef Q_OS_UNIX
    if (auto holder = LockHolder(devicePath, lockFolders)) {
        refusal.kind = PortRefusal::Kind::InUse;
        refusal.holder = std::move(holder);
        return refusal;
    }
    // No live lock: either the user may not open the device, or a program
    // opened it exclusively without a lock file. Asked without opening it,
    // which could change the lines of a real port.
    const QByteArray native = QFile::encodeName(devicePath);
    if (::access(native.constData(), R_OK | W_OK) != 0) {
        // A failure such as a missing device is not a permission matter and keeps the system's
        // text.
        if (errno == EACCES || errno == EPERM) {
            refusal.kind = PortRefusal::Kind::NoPermission;
            refusal.group = GroupOf(native);
        }
        return refusal;
    }
    // The user may open the device and yet was refused: it is taken as opened exclusively by a
    // program that left no lock file.
    refusal.kind = PortRefusal::Kind::InUse;
#else
    Q_UNUSED(devicePath);
    Q_UNUSED(lockFolders);
#endif
    return refusal;
}

} // namespace sorvane
