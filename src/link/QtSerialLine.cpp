// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/QtSerialLine.h"

#include "link/PortRefusal.h"

#include <QScopedValueRollback>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace sorvane
{

namespace
{
// Reads in one fetch at most: a line that never stops delivering must not
// hold the link thread.
constexpr int FetchRounds = 8;

#ifdef Q_OS_UNIX
// Whether a read would find bytes or a hang-up now.
bool Readable(int descriptor)
{
    pollfd entry{descriptor, POLLIN, 0};
    return ::poll(&entry, 1, 0) != 0;
}
#endif
} // namespace

QtSerialLine::QtSerialLine()
{
    connect(&port_, &QSerialPort::readyRead, this, [this] {
        if (!fetching_)
            emit readyRead();
    });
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
            // The same error for a port another program holds and for one
            // the user may not open: tell them apart.
            if (port_.error() == QSerialPort::PermissionError)
                *error = PortRefusalText(portName(devicePath),
                                         ExplainRefusedOpen(devicePath, port_.errorString()));
        }
        port_.clearError();
        return false;
    }
    port_.setRequestToSend(false);
    // Replies to an earlier opening are of no use to anyone now.
    port_.clear(QSerialPort::Input);
    watchReadNotifier();
    return true;
}

void QtSerialLine::watchReadNotifier()
{
#ifdef Q_OS_UNIX
    for (auto* notifier : port_.findChildren<QSocketNotifier*>()) {
        if (notifier->type() == QSocketNotifier::Read) {
            notifier->installEventFilter(this);
            readNotifier_ = notifier;
        }
    }
#endif
}

bool QtSerialLine::eventFilter(QObject* watched, QEvent* event)
{
#ifdef Q_OS_UNIX
    // QSerialPort takes a read notification that finds nothing for a vanished
    // device and gives the line up. Such a notification is stale, not a fault,
    // when fetchPending or a write's wait took the bytes in since the event
    // loop looked: drop it.
    if (event->type() == QEvent::SockAct && port_.isOpen() && !Readable(port_.handle()))
        return true;
#endif
    return SerialLine::eventFilter(watched, event);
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
    return putByte(byte) && waitSent();
}

bool QtSerialLine::putByte(std::uint8_t byte)
{
    if (!port_.isOpen())
        return false;
    const char c = static_cast<char>(byte);
#ifdef Q_OS_UNIX
    // Straight to the driver: the port's own buffer would wait for its
    // notifier or for a wait on this thread. Nothing else writes to it.
    for (;;) {
        const ssize_t written = ::write(static_cast<int>(port_.handle()), &c, 1);
        if (written == 1)
            return true;
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The driver's buffer is full: wait a little for room.
            pollfd entry{static_cast<int>(port_.handle()), POLLOUT, 0};
            if (::poll(&entry, 1, 100) > 0 && (entry.revents & POLLOUT))
                continue;
        }
        return false;
    }
#else
    if (port_.write(&c, 1) != 1)
        return false;
    while (port_.isOpen() && port_.bytesToWrite() > 0) {
        if (!port_.waitForBytesWritten(100))
            return false;
    }
    return port_.isOpen();
#endif
}

bool QtSerialLine::waitSent()
{
    if (!port_.isOpen())
        return false;
    // Until the bytes have left the UART, so that pacing holds on the wire,
    // not just in buffers.
#ifdef Q_OS_UNIX
    while (tcdrain(static_cast<int>(port_.handle())) != 0 && errno == EINTR) {
    }
#endif
#ifdef Q_OS_WIN
    FlushFileBuffers(port_.handle());
#endif
    return true;
}

std::chrono::microseconds QtSerialLine::byteTime() const
{
    return WireTime(1);
}

QByteArray QtSerialLine::readAvailable(qint64 maxBytes)
{
    return port_.isOpen() ? port_.read(maxBytes) : QByteArray();
}

void QtSerialLine::pauseReadyRead(bool paused)
{
    // The port's own notifier: the port turns it on again whenever it is read.
    if (readNotifier_)
        readNotifier_->setEnabled(!paused);
}

void QtSerialLine::fetchPending()
{
    // QSerialPort reads the operating system's buffer only when its event
    // loop gets round to it; this reads it now. The caller reads what came.
    const QScopedValueRollback quiet(fetching_, true);
    for (int round = 0; round < FetchRounds; ++round) {
        if (!port_.isOpen() || !port_.waitForReadyRead(0))
            return;
    }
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
