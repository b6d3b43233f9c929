// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Runs the simulated bus: reads frames from the line, lets the addressed devices act on
// them, queues their replies, logs, and carries out hang-ups and control commands.
// Everything is driven by notifiers and timers, so an idle simulator uses no CPU.

#include "BusLog.h"
#include "ControlInput.h"
#include "FrameReader.h"
#include "Options.h"
#include "PseudoTerminal.h"
#include "ReplyWriter.h"
#include "SimulatedBus.h"

#include <QObject>
#include <QTimer>

class QSocketNotifier;

namespace sorvane::bussim
{

class BusSimulator : public QObject
{
    Q_OBJECT
public:
    BusSimulator(BusOptions options, SimulatedBus bus, BusLog& log, QObject* parent = nullptr);
    ~BusSimulator() override;

    // Opens the line, places the symlink and prints the line's path as the first line on
    // stdout. On failure returns false with a one-line error.
    bool start(QString* error);
    // Closes the line and removes the symlink.
    void stop();

    void execute(const sorvane::bussim::ControlCommand& command);

private:
    bool openLine(QString* error);
    void closeLine();
    // Reads what the line holds; the number of bytes taken.
    qsizetype readLine();
    void handleEvents(const std::vector<ReaderEvent>& events);
    void hangUp(int ms);
    void reopen();
    void logReply(const QByteArray& frame, ReplyWriter::Fate fate);

    BusOptions options_;
    SimulatedBus bus_;
    BusLog& log_;
    PseudoTerminal line_;
    QSocketNotifier* readable_ = nullptr;
    FrameReader reader_;
    ReplyWriter writer_;
    QTimer stallTimer_;
    QTimer reopenTimer_;
    long long framesReceived_ = 0;
    bool hungUp_ = false;
};

} // namespace sorvane::bussim
