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
    slot.online = FlagOn;
    slot.windowOnline = FlagOn;
    state.groups.listAddressMode = FlagOn;
    state.link.linkConnected = 1;
    state.transmitEnabled = FlagOn;
}

} // namespace sorvane::test
