// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The serial line through a serial device server: a TCP connection, raw or
// with Telnet COM-port control (then the server's UART is set to 57600 8N1).

#include "link/NetworkAddress.h"
#include "link/SerialLine.h"
#include "link/TelnetComPort.h"

#include <QTcpSocket>
#include <chrono>
#include <optional>

namespace sorvane
{

class NetworkSerialLine final : public SerialLine
{
    Q_OBJECT
public:
    explicit NetworkSerialLine(std::chrono::milliseconds connectTimeout = std::chrono::seconds(3));

    // `devicePath` is a network address ("tcp://host:port").
    bool open(const QString& devicePath, QString* error) override;
    void close() override;
    bool isOpen() const override;
    bool writeByte(std::uint8_t byte) override;
    QByteArray readAvailable(qint64 maxBytes) override;
    void fetchPending() override;
    bool takesWholeFrames() const override { return true; }
    bool writeBlock(const QByteArray& bytes) override;

private:
    void takeIncoming();
    void onBroken();
    bool send(const QByteArray& wireBytes);

    std::chrono::milliseconds connectTimeout_;
    QTcpSocket socket_;
    std::optional<NetworkAddress> address_;
    TelnetComPort telnet_;
    QByteArray received_; // data bytes not read yet
    bool open_ = false;
    bool fetching_ = false;
};

} // namespace sorvane
