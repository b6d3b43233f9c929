#include "session/Addressing.h"

namespace sorvane
{

void AddressCurrentGroup(AppState& state, std::optional<int> activeWindowTag)
{
    auto& groups = state.groups;
    if (activeWindowTag)
        groups.current = GroupFromTag(*activeWindowTag);
    if (groups.current == 0)
        return;

    const int group = groups.current;
    const IdRange range = GroupIdRange(group);
    state.packet.SubAddress1 = range.low;
    state.packet.SubAddress2 = range.high;

    const auto& slot = groups.slot(group);
    if (groups.listAddressMode == FlagOn) {
        state.packet.DeviceId = group == SingleDeviceGroup
                                    ? static_cast<std::uint8_t>(slot.deviceIdBox)
                                    : groups.memberAt(group, groups.listIndex);
    }
    if (slot.windowOnline == FlagOn) {
        state.link.linkConnected = 1;
        state.transmitEnabled = FlagOn;
    }
}

} // namespace sorvane
