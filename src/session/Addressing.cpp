// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/Addressing.h"

namespace sorvane
{

std::uint8_t EditDevice(const GroupTable& groups, int group)
{
    // The single-device group sends to its ID box; a range group sends to the member GroupTable
    // reports at position 1.
    if (group == SingleDeviceGroup)
        return static_cast<std::uint8_t>(groups.slot(SingleDeviceGroup).deviceIdBox);
    return groups.memberAt(group, 1);
}

CommandPacket Addressed(CommandPacket command, int group, std::uint8_t device)
{
    // The given device replaces DeviceId, and the two sub-addresses always take the group's range.
    const IdRange range = GroupIdRange(group);
    command.DeviceId = device;
    command.SubAddress1 = range.low;
    command.SubAddress2 = range.high;
    return command;
}

CommandPacket AddressedToGroup(const GroupTable& groups, CommandPacket command, int group)
{
    // Shorthand for Addressed with EditDevice.
    return Addressed(std::move(command), group, EditDevice(groups, group));
}

} // namespace sorvane
