// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The line for whatever a port names: a serial device on this computer, or a
// serial device server when the path is a network address.

#include "link/SerialLine.h"

namespace sorvane
{

class PortLine final : public SerialLine
{
    Q_OBJECT
public:
    using SerialLine::SerialLine;

    bool open(const QString& devicePath, QString* error) override;
    void close() override;
    bool isOpen() const override;
    bool writeByte(std::uint8_t byte) override;
    bool putByte(std::uint8_t byte) override;
    bool waitSent() override;
    std::chrono::microseconds byteTime() const override;
    QByteArray readAvailable(qint64 maxBytes) override;
    void fetchPending() override;
    void pauseReadyRead(bool paused) override;
    bool takesWholeFrames() const override;
    bool writeBlock(const QByteArray& bytes) override;

private:
    std::unique_ptr<SerialLine> line_;
    bool network_ = false;
};

} // namespace sorvane
