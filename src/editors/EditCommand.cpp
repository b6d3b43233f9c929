// SPDX-License-Identifier: GPL-3.0-or-later
#include "editors/EditCommand.h"

#include "session/Session.h"

namespace sorvane
{

void SendEdit(Session& session, int group, std::uint8_t command, std::uint8_t index, int channel,
              std::span<const std::uint8_t> data)
{
    CommandPacket edit = MakeCommand(command, index, data);
    // The packet's Type carries the channel counted from 0: channel 1 goes as Type 0, channel 3 as
    // Type 2.
    edit.Type = static_cast<std::uint8_t>(channel - 1);
    session.bus().SendCommand(edit, group);
}

} // namespace sorvane
