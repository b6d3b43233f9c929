// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where a group's commands go. Every command names its device and carries its
// group's ID range in the two sub-address bytes (both 0 for the single-device
// group).

#include "link/CommandPacket.h"
#include "model/GroupTable.h"

namespace sorvane
{

// The device a group's edits and single commands go to: the first member of
// a range group, the ID box of the single-device group; 0 when there is none.
std::uint8_t EditDevice(const GroupTable& groups, int group);

// The command to the device, with the group's range.
CommandPacket Addressed(CommandPacket command, int group, std::uint8_t device);

// The command to the group's edit device.
CommandPacket AddressedToGroup(const GroupTable& groups, CommandPacket command, int group);

} // namespace sorvane
