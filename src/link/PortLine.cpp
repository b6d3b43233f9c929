// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/PortLine.h"

#include "link/NetworkAddress.h"
#include "link/NetworkSerialLine.h"
#include "link/QtSerialLine.h"

namespace sorvane
{

// The kind of line is chosen from the path's shape on every open: a path of the same kind reuses
// the current line, while a switch between network and local closes the old line and makes a new
// one whose readyRead and lineError are passed on as this object's own.
bool PortLine::open(const QString& devicePath, QString* error)
{
    const bool network = LooksLikeNetworkAddress(devicePath);
    if (!line_ || network != network_) {
        if (line_)
            line_->close();
        network_ = network;
        if (network)
            line_ = std::make_unique<NetworkSerialLine>();
        else
            line_ = std::make_unique<QtSerialLine>();
        connect(line_.get(), &SerialLine::readyRead, this, &SerialLine::readyRead);
        connect(line_.get(), &SerialLine::lineError, this, &SerialLine::lineError);
    }
    line_->setPortName(portName(devicePath));
    return line_->open(devicePath, error);
}

void PortLine::close()
{
    if (line_)
        line_->close();
}

bool PortLine::isOpen() const
{
    // Before the first open there is no inner line: queries here and below answer false, zero or
    // empty, and writes fail.
    return line_ && line_->isOpen();
}

bool PortLine::writeByte(std::uint8_t byte)
{
    return line_ && line_->writeByte(byte);
}

bool PortLine::putByte(std::uint8_t byte)
{
    return line_ && line_->putByte(byte);
}

bool PortLine::waitSent()
{
    return line_ && line_->waitSent();
}

std::chrono::microseconds PortLine::byteTime() const
{
    return line_ ? line_->byteTime() : std::chrono::microseconds{};
}

QByteArray PortLine::readAvailable(qint64 maxBytes)
{
    return line_ ? line_->readAvailable(maxBytes) : QByteArray();
}

void PortLine::pauseReadyRead(bool paused)
{
    if (line_)
        line_->pauseReadyRead(paused);
}

void PortLine::fetchPending()
{
    if (line_)
        line_->fetchPending();
}

bool PortLine::takesWholeFrames() const
{
    return line_ && line_->takesWholeFrames();
}

bool PortLine::writeBlock(const QByteArray& bytes)
{
    return line_ && line_->writeBlock(bytes);
}

} // namespace sorvane
