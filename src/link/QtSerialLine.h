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
    QByteArray readAvailable(qint64 maxBytes) override;

private:
    void onError(QSerialPort::SerialPortError error);

    QSerialPort port_;
};

} // namespace sorvane
