// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Line commands on standard input, for tests that drive the simulator as a child
// process:  hangup [MS] | silence ID on|off | drop RATE | quit
// End of input just stops the watching.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>

class QSocketNotifier;

namespace sorvane::bussim
{

struct ControlCommand {
    enum class Kind { Hangup, Silence, Drop, Quit, Invalid };
    Kind kind = Kind::Invalid;
    std::optional<int> hangupMs;
    std::uint8_t deviceId = 0;
    bool silenced = false;
    double dropRate = 0.0;
    QString text;  // the command as given, whitespace tidied
    QString error; // Kind::Invalid
};

ControlCommand ParseControlLine(const QString& line);

class ControlInput : public QObject
{
    Q_OBJECT
public:
    explicit ControlInput(int fd, QObject* parent = nullptr);

signals:
    void commandReceived(const sorvane::bussim::ControlCommand& command);

private:
    void readAvailable();

    int fd_;
    QSocketNotifier* notifier_ = nullptr;
    QByteArray partialLine_;
};

} // namespace sorvane::bussim
