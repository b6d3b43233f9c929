#include "link/QtSerialLine.h"

#include <QCoreApplication>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <termios.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace sorvane
{

QtSerialLine::QtSerialLine()
{
    connect(&port_, &QSerialPort::readyRead, this, &SerialLine::readyRead);
    connect(&port_, &QSerialPort::errorOccurred, this, &QtSerialLine::onError);
}

bool QtSerialLine::open(const QString& devicePath, QString* error)
{
    if (port_.isOpen())
        return true;
    port_.setPortName(devicePath);
    port_.setBaudRate(QSerialPort::Baud57600);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!port_.open(QIODevice::ReadWrite)) {
        if (error) {
            *error = port_.errorString();
            if (port_.error() == QSerialPort::PermissionError) {
                const QString group = QFileInfo(devicePath).group();
                *error = QCoreApplication::translate(
                             "SerialLine", "Access to %1 was refused. Add your user to the group "
                                           "\"%2\" and log in again.")
                             .arg(devicePath, group.isEmpty() ? QStringLiteral("dialout") : group);
            }
        }
        port_.clearError();
        return false;
    }
    port_.setRequestToSend(false);
    // Replies to an earlier opening are of no use to anyone now.
    port_.clear(QSerialPort::Input);
    return true;
}

void QtSerialLine::close()
{
    if (port_.isOpen())
        port_.close();
    port_.clearError();
}

bool QtSerialLine::isOpen() const
{
    return port_.isOpen();
}

bool QtSerialLine::writeByte(std::uint8_t byte)
{
    if (!port_.isOpen())
        return false;
    const char c = static_cast<char>(byte);
    if (port_.write(&c, 1) != 1)
        return false;
    // Hand the byte to the driver now, then wait for it to leave the UART so
    // that pacing holds on the wire, not just in buffers.
    while (port_.isOpen() && port_.bytesToWrite() > 0) {
        if (!port_.waitForBytesWritten(100))
            return false;
    }
    if (!port_.isOpen())
        return false;
#ifdef Q_OS_UNIX
    tcdrain(static_cast<int>(port_.handle()));
#endif
#ifdef Q_OS_WIN
    FlushFileBuffers(port_.handle());
#endif
    return true;
}

QByteArray QtSerialLine::readAvailable(qint64 maxBytes)
{
    return port_.isOpen() ? port_.read(maxBytes) : QByteArray();
}

void QtSerialLine::onError(QSerialPort::SerialPortError error)
{
    if (error == QSerialPort::NoError)
        return;
    // Settings a line does not support (RTS on a pseudo-terminal) are no fault.
    if (error == QSerialPort::TimeoutError || error == QSerialPort::UnsupportedOperationError ||
        error == QSerialPort::NotOpenError) {
        port_.clearError(); // emits NoError, which ends here
        return;
    }
    if (!port_.isOpen())
        return; // open failures are reported by open()
    // A vanished device keeps reporting errors; close at once so that they stop.
    const QString description = port_.errorString();
    close();
    emit lineError(description);
}

} // namespace sorvane
