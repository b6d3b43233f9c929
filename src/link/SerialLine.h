// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The serial line as the link thread uses it. The real ones wrap QSerialPort
// and a TCP connection to a serial device server; tests put an in-process
// fake in their place.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace sorvane
{

class SerialLine : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Opens at 57600 baud, 8N1, no flow control, RTS off. On failure returns
    // false and describes the reason in *error.
    virtual bool open(const QString& devicePath, QString* error) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Writes one byte and waits until it has left (or failed).
    virtual bool writeByte(std::uint8_t byte) = 0;
    // Hands one byte to the line and returns at once; waitSent tells when it
    // has left. Lines that cannot tell write and wait here.
    virtual bool putByte(std::uint8_t byte) { return writeByte(byte); }
    // Waits until every byte handed over has left this computer; returns at
    // once when they have.
    virtual bool waitSent() { return true; }
    // How long one byte takes on the wire; nothing for a line without one.
    virtual std::chrono::microseconds byteTime() const { return {}; }
    virtual QByteArray readAvailable(qint64 maxBytes) = 0;
    // While paused the line does not announce bytes as they come: they wait
    // for fetchPending. A line that cannot pause keeps announcing.
    virtual void pauseReadyRead(bool paused) { Q_UNUSED(paused) }
    // Makes bytes that have reached the line but not been announced yet
    // readable at once, without waiting and without emitting readyRead.
    virtual void fetchPending() {}

    // Whether frames go out whole, their bytes paced by the far end's own
    // UART (a serial device server): no pause between bytes then, and the
    // hold after a frame counts from when its last byte can have left there.
    virtual bool takesWholeFrames() const { return false; }
    // Writes the bytes and waits until they have left this computer.
    virtual bool writeBlock(const QByteArray& bytes)
    {
        for (char byte : bytes) {
            if (!writeByte(static_cast<std::uint8_t>(byte)))
                return false;
        }
        return true;
    }

    // The name the user knows the port by ("COM3"), for the reasons open
    // gives; the device path when none is set.
    void setPortName(const QString& name) { portName_ = name; }
    QString portName(const QString& devicePath) const
    {
        return portName_.isEmpty() ? devicePath : portName_;
    }

signals:
    void readyRead();
    // The line broke or reported an error; emitted once, then the line is closed.
    void lineError(const QString& description);

private:
    QString portName_;
};

// How long bytes take on the 57600 baud wire, 10 bits each, rounded up.
inline std::chrono::microseconds WireTime(qsizetype bytes)
{
    return std::chrono::microseconds{(bytes * 10 * 1000000 + 57599) / 57600};
}

using SerialLineFactory = std::function<std::unique_ptr<SerialLine>()>;

} // namespace sorvane
