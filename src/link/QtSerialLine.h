// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/SerialLine.h"

#include <QPointer>
#include <QSerialPort>
#include <QSocketNotifier>

namespace sorvane
{

// Drives QSerialPort at 57600 8N1. On Unix, bytes go straight to the descriptor and tcdrain waits
// for them to leave. eventFilter watches the port's read notifier and drops stale notifications.
class QtSerialLine final : public SerialLine
{
    Q_OBJECT
public:
    QtSerialLine();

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onError(QSerialPort::SerialPortError error);
    void watchReadNotifier();

    QSerialPort port_;
    QPointer<QSocketNotifier> readNotifier_;
    // Set while fetchPending pulls bytes in, so the port's readyRead is not passed on.
    bool fetching_ = false;
};

} // namespace sorvane
