// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Puts a group in the state going online leaves it in, with one member, so
// that tests and benchmarks can send to it without scanning first.

#include "session/AppState.h"

namespace sorvane::test
{

inline void MarkGroupOnline(AppState& state, int group, std::uint8_t member)
{
    auto& slot = state.groups.slot(group);
    slot.members = {member};
    if (group == SingleDeviceGroup)
        slot.deviceIdBox = member;
    slot.online = FlagOn;
    slot.windowOnline = FlagOn;
    state.groups.current = group;
    state.mode.goOnline();
}

} // namespace sorvane::test
