// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The link sorvane-ctl talks through: the program's own state, link and
// session, addressed one device at a time as the single-device group. Each
// step runs as an operation on the session's bus, as a window's would.

#include "session/Session.h"

#include <atomic>
#include <memory>
#include <optional>

namespace sorvane::ctl
{

class CtlBus
{
public:
    // `portName` is the port as the user named it ("COM3"), for the reason
    // an open failure gives.
    CtlBus(const QString& devicePath, SerialLineFactory factory,
           std::unique_ptr<OperationClock> clock = std::make_unique<PumpingClock>(),
           const QString& portName = {});
    CtlBus(const CtlBus&) = delete;
    CtlBus& operator=(const CtlBus&) = delete;

    bool open(QString* reason);
    Session& session() { return session_; }
    DeviceLink& link() { return link_; }
    AppState& state() { return state_; }

    // Runs the step as an operation on the bus.
    void operate(const std::function<void(Operation&)>& step);

    // Every command after this goes to the one device.
    void addressDevice(int id);
    // The device's current program number from its status, asked up to three
    // times; nothing when it never answered.
    std::optional<int> currentProgram(int id);
    // Lets the frames handed over reach the wire before the program ends.
    void finish();

    // Set from the signal handler; reads end before their next block.
    static void requestStop() { stop_.store(true); }
    static bool stopRequested() { return stop_.load(); }
    static void clearStop() { stop_.store(false); }

private:
    AppState state_;
    DeviceLink link_;
    Session session_;
    static inline std::atomic<bool> stop_{false};
};

} // namespace sorvane::ctl
