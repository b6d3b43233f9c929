// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the windows and the device operations work with: the state, the
// sender, the bus that runs one operation at a time, the clock of the
// operations' fixed waits, and the few things operations show in windows
// they do not own. Windows fill in the hooks; tests leave them empty or
// record what they receive.

#include "session/Bus.h"
#include "session/DeviceLink.h"
#include "session/OperationClock.h"
#include "session/ParameterNotice.h"

#include <functional>
#include <memory>

namespace sorvane
{

struct ShellHooks {
    std::function<void(int)> setProgress;                // the main progress gauge, 0..100
    std::function<void(int)> setOnlineLed;               // the status bar's online gauge
    std::function<void(const QString&)> showProgramName; // the toolbar's "Program:" label
    // Sets a group window's array gain slider without sending anything.
    std::function<void(int group, int position)> setArrayGainPosition;
    // When this holds, a program read ends before its next block (the
    // command-line tool's Ctrl-C); the read then counts as failed.
    std::function<bool()> stopRequested;
};

struct Session {
    Session(AppState& appState, DeviceLink& deviceLink,
            std::unique_ptr<OperationClock> clock = std::make_unique<PumpingClock>());
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    AppState& state;
    DeviceLink& link;
    ShellHooks hooks;
    ParameterNotice notice;

    Bus& bus() { return bus_; }
    OperationClock& clock() { return *clock_; }
    void setClock(std::unique_ptr<OperationClock> clock) { clock_ = std::move(clock); }

    void progress(int value) const
    {
        if (hooks.setProgress)
            hooks.setProgress(value);
    }

private:
    std::unique_ptr<OperationClock> clock_;
    Bus bus_;
};

} // namespace sorvane
