#pragma once

#include "session/AppState.h"

#include <optional>

namespace sorvane
{

// Addresses the packet to the current group: takes the group from the active
// group window's tag (keeping the last one when no window is active), sets the
// range bytes, in list-address mode the device ID, and connects the link when
// the group's window is online. Does nothing while no group was ever active.
void AddressCurrentGroup(AppState& state, std::optional<int> activeWindowTag);

} // namespace sorvane
