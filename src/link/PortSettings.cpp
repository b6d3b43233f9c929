// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/PortSettings.h"

#include "link/NetworkAddress.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSerialPortInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace sorvane
{

namespace
{
// Shared by LoadPortNumber, PortNumberStored and SavePortNumber; all three keep only the low byte,
// so a stored 259 reads as COM3.
const char* const PortKey = "PATH/RS232";

// Lists the device path of each port QSerialPortInfo reports. It is the default provider for
// PortCatalog: Windows compares these against "COMn", other systems against devicePath.
QStringList SystemSerialPorts()
{
    QStringList ports;
    for (const auto& info : QSerialPortInfo::availablePorts())
        ports << info.systemLocation();
    return ports;
}

#ifdef Q_OS_UNIX
// Pseudo-terminals and other aliases are not listed by the system: probe them.
bool OpensAsSerialLine(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    // Opened non-blocking and with O_NOCTTY, so the probe neither waits on the line nor makes the
    // device this process's controlling terminal.
    const int fd = ::open(native.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        // A device we may not open is still there; using it explains why.
        struct stat info {
        };
        // A character device that exists but refuses (EACCES) or is busy (EBUSY) still counts. It
        // gets listed, and opening it later reports the real reason.
        return (errno == EACCES || errno == EBUSY) && ::stat(native.constData(), &info) == 0 &&
               S_ISCHR(info.st_mode);
    }
    // A path that opens counts only when it is a terminal, so a plain file or pipe named as an
    // alias is not offered.
    const bool tty = ::isatty(fd) == 1;
    ::close(fd);
    return tty;
}
#endif
} // namespace

int LoadPortNumber(QSettings& settings)
{
    bool ok = false;
    const int value = settings.value(PortKey, 1).toInt(&ok);
    // Stored 0x105 gives 5; stored 256 gives low byte 0, which the next line turns into 1.
    const int number = ok ? (value & 0xFF) : 1;
    return number == 0 ? 1 : number;
}

bool PortNumberStored(QSettings& settings)
{
    bool ok = false;
    // There is no default here, so a missing key fails toInt and yields false, as does a value
    // whose low byte is 0.
    const int value = settings.value(PortKey).toInt(&ok);
    return ok && (value & 0xFF) != 0;
}

void SavePortNumber(QSettings& settings, int number)
{
    settings.setValue(PortKey, number & 0xFF);
    // Written to storage at once rather than whenever QSettings would flush.
    settings.sync();
}

QString PortName(int number)
{
    return QStringLiteral("COM%1").arg(number);
}

PortCatalog::PortCatalog(QSettings& settings) : settings_(settings), systemPorts_(SystemSerialPorts)
{
}

void PortCatalog::setSystemPortsProvider(std::function<QStringList()> provider)
{
    systemPorts_ = std::move(provider);
}

QString PortCatalog::aliasPath(int number) const
{
    return settings_.value(QStringLiteral("PORTS/COM%1").arg(number)).toString();
}

QString PortCatalog::devicePath(int number) const
{
    const QString alias = aliasPath(number);
    // A network alias wins on every platform, ahead of the Windows branch.
    if (LooksLikeNetworkAddress(alias))
        return alias;
#ifdef Q_OS_WIN
    return PortName(number);
#else
    if (!alias.isEmpty())
        return alias;
    struct Family {
        int first;
        const char* prefix;
    };
    // Each family spans 32 numbers. For example, COM40 gives 40 - 33 = 7, which is /dev/ttyUSB7;
    // COM97 and above give an empty path unless an alias exists.
    static const Family families[] = {{1, "/dev/ttyS"}, {33, "/dev/ttyUSB"}, {65, "/dev/ttyACM"}};
    for (const auto& family : families) {
        if (number >= family.first && number < family.first + 32)
            return QString::fromLatin1(family.prefix) + QString::number(number - family.first);
    }
    return {};
#endif
}

bool PortCatalog::isAvailable(int number) const
{
    return isAvailableIn(number, systemPorts_());
}

bool PortCatalog::isAvailableIn(int number, const QStringList& systemPorts) const
{
    // Only 1..255 can be available, the range the low-byte storage can hold.
    if (number < 1 || number > 255)
        return false;
    if (const QString alias = aliasPath(number); LooksLikeNetworkAddress(alias))
        return ParseNetworkAddress(alias).has_value(); // whether it answers shows on opening
#ifdef Q_OS_WIN
    // On Windows a non-network alias is ignored; only the system's own COMn counts.
    return systemPorts.contains(PortName(number), Qt::CaseInsensitive);
#else
    const QString alias = aliasPath(number);
    if (!alias.isEmpty())
        return OpensAsSerialLine(alias);
    const QString path = devicePath(number);
    return !path.isEmpty() && systemPorts.contains(path);
#endif
}

QList<int> PortCatalog::availablePorts() const
{
    // The system's list is fetched once and reused for every number checked below.
    const QStringList systemPorts = systemPorts_(); // ask the system once
    QList<int> ports;
    for (int n = 1; n <= LastListedPort; ++n) {
        if (isAvailableIn(n, systemPorts))
            ports << n;
    }
    // Device servers are kept under any number; they are listed wherever they are.
    for (int n = LastListedPort + 1; n <= 255; ++n) {
        // Above COM120 only network aliases count; a device alias kept at, say, COM150 is not
        // listed.
        if (LooksLikeNetworkAddress(aliasPath(n)) && isAvailableIn(n, systemPorts))
            ports << n;
    }
    return ports;
}

int PortCatalog::networkPort(const NetworkAddress& address)
{
    int firstFree = 0;
    // The scan runs downward, so firstFree ends as the lowest empty number above 120. An alias
    // that already parses to this address is returned at once, and nothing is written.
    for (int n = 255; n > LastListedPort; --n) {
        const QString alias = aliasPath(n);
        if (ParseNetworkAddress(alias) == address)
            return n;
        if (alias.isEmpty())
            firstFree = n;
    }
    // Every number from 121 to 255 holds some alias.
    if (firstFree == 0)
        return 0;
    // Stored as the address's text, so devicePath and isAvailable later see it as a network alias.
    settings_.setValue(QStringLiteral("PORTS/COM%1").arg(firstFree), address.text());
    settings_.sync();
    return firstFree;
}

QString OpenFailureText(int number, const QString& reason)
{
    QString text = QCoreApplication::translate("PortSettings", "COM%1 connection failed.\n\n"
                                                               "Please select another COM port.")
                       .arg(number);
    // The reason follows after a blank line, and only when one is given.
    if (!reason.isEmpty())
        text += QStringLiteral("\n\n") + reason;
    return text;
}

QString OpenFailureCaption()
{
    return QCoreApplication::translate("PortSettings", "Open COM error");
}

} // namespace sorvane
