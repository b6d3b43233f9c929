// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/NetworkSerialLine.h"

#include <QCoreApplication>
#include <QScopedValueRollback>

namespace sorvane
{

namespace
{
// Written bytes still in this computer after this long: the connection is stuck.
constexpr int WriteTimeoutMs = 3000;

// Messages are translated under the "NetworkSerialLine" context.
QString Tr(const char* text)
{
    return QCoreApplication::translate("NetworkSerialLine", text);
}
} // namespace

// The socket and its handlers are set up once and reused for every open; the timeout bounds how
// long open blocks while connecting.
NetworkSerialLine::NetworkSerialLine(std::chrono::milliseconds connectTimeout)
    : connectTimeout_(connectTimeout)
{
    // Bytes go out as written, not gathered into fewer packets.
    socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // Wire bytes are moved into received_ (Telnet-unwrapped in Rfc2217 mode), and readyRead is
    // emitted only when data bytes grew, so negotiation alone announces nothing; during
    // fetchPending the caller reads right after, so no signal is sent.
    connect(&socket_, &QTcpSocket::readyRead, this, [this] {
        const qsizetype before = received_.size();
        takeIncoming();
        if (!fetching_ && received_.size() > before)
            emit readyRead();
    });
    connect(&socket_, &QTcpSocket::disconnected, this, &NetworkSerialLine::onBroken);
    connect(&socket_, &QTcpSocket::errorOccurred, this, &NetworkSerialLine::onBroken);
}

bool NetworkSerialLine::open(const QString& devicePath, QString* error)
{
    // An open line reports success without looking at the new path; a different path takes effect
    // only after close.
    if (open_)
        return true;
    address_ = ParseNetworkAddress(devicePath);
    const QString name = portName(devicePath);
    if (!address_) {
        if (error)
            *error = Tr("%1 is not a network address such as tcp://192.168.1.50:4001.")
                         .arg(devicePath);
        return false;
    }
    // Unread bytes and Telnet negotiation state from an earlier connection must not carry over.
    received_.clear();
    telnet_ = {};
    {
        // A failed connect would also fire errorOccurred; with signals blocked it is reported only
        // through `error`, not through onBroken as a lineError.
        const QSignalBlocker quiet(socket_); // a refused connection is reported here
        socket_.abort();
        socket_.connectToHost(address_->host, address_->port);
        if (!socket_.waitForConnected(int(connectTimeout_.count()))) {
            const bool timedOut = socket_.error() == QAbstractSocket::SocketTimeoutError;
            // Seconds are rounded up for the message: a 2500 ms timeout reads as 3 seconds.
            if (error) {
                *error = timedOut ? Tr("The serial device server at %1 did not answer within "
                                       "%2 seconds.")
                                        .arg(name)
                                        .arg((connectTimeout_.count() + 999) / 1000)
                                  : Tr("The serial device server at %1 cannot be reached: %2")
                                        .arg(name, socket_.errorString());
            }
            socket_.abort();
            return false;
        }
    }
    // With nobody listening, a local connection can meet itself on the port
    // it was given: that is no server.
    if (socket_.localPort() == socket_.peerPort() &&
        socket_.localAddress() == socket_.peerAddress()) {
        socket_.abort();
        if (error)
            *error = Tr("The serial device server at %1 cannot be reached: %2")
                         .arg(name, Tr("Connection refused"));
        return false;
    }
    socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // open_ is set before the Telnet start is sent because send returns open_ and would otherwise
    // report failure.
    open_ = true;
    if (address_->mode == NetworkAddress::Mode::Rfc2217 && !send(telnet_.start())) {
        if (error)
            *error = Tr("The serial device server at %1 closed the connection.").arg(name);
        close();
        return false;
    }
    return true;
}

// open_ goes false first and the abort runs with signals blocked, so no disconnected signal turns
// a deliberate close into a lineError.
void NetworkSerialLine::close()
{
    open_ = false;
    const QSignalBlocker quiet(socket_);
    socket_.abort();
    received_.clear();
}

bool NetworkSerialLine::isOpen() const
{
    return open_;
}

bool NetworkSerialLine::writeByte(std::uint8_t byte)
{
    // Each single byte is its own socket write, flushed before the call returns.
    return writeBlock(QByteArray(1, char(byte)));
}

bool NetworkSerialLine::writeBlock(const QByteArray& bytes)
{
    if (!open_)
        return false;
    const bool telnet = address_->mode == NetworkAddress::Mode::Rfc2217;
    // In Rfc2217 mode data bytes are escaped for Telnet; in raw mode they go out unchanged.
    return send(telnet ? TelnetComPort::escape(bytes) : bytes);
}

bool NetworkSerialLine::send(const QByteArray& wireBytes)
{
    if (socket_.write(wireBytes) != wireBytes.size())
        return false;
    // Hand the bytes to the system now: the hold after a frame counts from here.
    while (open_ && socket_.bytesToWrite() > 0) {
        // Each wait allows up to 3 s; if the connection breaks meanwhile, onBroken clears open_,
        // which ends the loop and makes send fail.
        if (!socket_.waitForBytesWritten(WriteTimeoutMs))
            return false;
    }
    return open_;
}

QByteArray NetworkSerialLine::readAvailable(qint64 maxBytes)
{
    // At most maxBytes come from the front; the rest stays for the next call.
    const QByteArray bytes = received_.left(maxBytes);
    received_.remove(0, bytes.size());
    return bytes;
}

void NetworkSerialLine::fetchPending()
{
    // fetching_ is restored on every return; the zero wait only polls, and its timeout error is
    // ignored by onBroken while connected.
    const QScopedValueRollback quiet(fetching_, true);
    if (open_ && socket_.waitForReadyRead(0))
        takeIncoming();
}

void NetworkSerialLine::takeIncoming()
{
    const QByteArray wire = socket_.readAll();
    // Without a parsed address the bytes are dropped.
    if (wire.isEmpty() || !address_)
        return;
    if (address_->mode == NetworkAddress::Mode::Raw) {
        received_ += wire;
        return;
    }
    QByteArray replies;
    received_ += telnet_.receive(wire, &replies);
    if (!replies.isEmpty())
        socket_.write(replies); // goes out with the next write or event
}

// Handles both disconnected and errorOccurred; a remote close or a lost connection gives the
// "closed" message, any other error the socket's own text.
void NetworkSerialLine::onBroken()
{
    // A wait that found nothing reports a timeout; the connection is fine.
    if (!open_ || (socket_.error() == QAbstractSocket::SocketTimeoutError &&
                   socket_.state() == QAbstractSocket::ConnectedState))
        return;
    const QString description =
        socket_.error() == QAbstractSocket::RemoteHostClosedError ||
                socket_.state() != QAbstractSocket::ConnectedState
            ? Tr("The serial device server at %1 closed the connection.").arg(portName(address_->text()))
            : Tr("The connection to the serial device server at %1 failed: %2")
                  .arg(portName(address_->text()), socket_.errorString());
    // The line reads as closed before lineError reaches its handlers; close then aborts with
    // signals blocked, so no second report follows.
    open_ = false;
    emit lineError(description);
    close();
}

} // namespace sorvane
