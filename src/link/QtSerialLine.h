// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/SerialLine.h"

#include <QSerialPort>

namespace sorvane
{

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onError(QSerialPort::SerialPortError error);
    void watchReadNotifier();

    QSerialPort port_;
    bool fetching_ = false;
};

} // namespace sorvane
