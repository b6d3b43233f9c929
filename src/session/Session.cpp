// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/Session.h"

namespace sorvane
{

// bus_ is declared last, so it is built after the state, link and clock it may use.
Session::Session(AppState& appState, DeviceLink& deviceLink, std::unique_ptr<OperationClock> clock)
    : state(appState), link(deviceLink), clock_(std::move(clock)), bus_(*this)
{
}

} // namespace sorvane
